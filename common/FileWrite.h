#pragma once
// Writing whole files: through a new file renamed over the old one, so that a failure leaves
// the previous file whole; a device (a terminal, /dev/full) is written directly. `error`
// receives the system's reason, such as "No space left on device".
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <functional>

namespace common {

bool writeFile(const QString& path, const std::function<bool(QIODevice&)>& write, QString& error);
bool writeFile(const QString& path, QByteArrayView bytes, QString& error);
// True when all of `bytes` were written.
bool writeAll(QIODevice& out, QByteArrayView bytes);

}  // namespace common
