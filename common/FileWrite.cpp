/*
 * Writes a whole file through a caller's callback: a special file that already exists is written
 * directly, and anything else goes through QSaveFile, which replaces the target only on commit.
 */
#include "common/FileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace common {

// The reason is taken when the failure happens: closing the file afterwards would reset it to
// "Unknown error".
bool writeFile(const QString& path, const std::function<bool(QIODevice&)>& write, QString& error) {
    const QFileInfo target(path);
    // A device or FIFO cannot be replaced by a rename, so it is opened and written in place,
    // unbuffered.
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile device(path);
        if (device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && write(device)) return true;
        error = device.errorString();
        return false;
    }
    QSaveFile file(path);
    // Flushing before commit makes a write error show here, while the old file is still untouched.
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.flush()) {
        error = file.errorString();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool writeFile(const QString& path, QByteArrayView bytes, QString& error) {
    return writeFile(path, [bytes](QIODevice& out) { return writeAll(out, bytes); }, error);
}

// A short write counts as failure.
bool writeAll(QIODevice& out, QByteArrayView bytes) { return out.write(bytes.data(), bytes.size()) == bytes.size(); }

}  // namespace common
