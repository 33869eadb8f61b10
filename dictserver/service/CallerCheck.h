#pragma once
// Objects that a client created answer that client alone.
#include <QDBusConnection>
#include <QDBusMessage>

// True when `call` comes from `owner`; otherwise answers it with an access error and false.
bool callerOwns(const QDBusMessage& call, const QDBusConnection& bus, const QString& owner);
