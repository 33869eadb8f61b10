#pragma once
// The values that travel on the dictionary server's private connection, between Qt's types and
// libdbus messages. Both ends speak libdbus there directly: a call is written and answered on
// the caller's own thread, with none of the hand-offs between threads that cost more than the
// lookup it carries.
#include <QVariantList>

struct DBusMessage;

namespace peerwire {
// Appends `values` (int, bool, QString, QStringList, QList<int>, QByteArray,
// QDBusUnixFileDescriptor); false for any other type, or when memory runs out.
bool append(DBusMessage* message, const QVariantList& values);
// A message's arguments as those types; nothing when it carries another.
bool arguments(DBusMessage* message, QVariantList& values);
}  // namespace peerwire
