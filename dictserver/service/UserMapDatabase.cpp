#include "UserMapDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// SQLite writes its journal beside the database: the folder must be writable too. A file
// nobody may write is the system's even for root, who could write it anyway.
bool writable(const QString& path) {
    struct stat st {};
    const QByteArray file = QFile::encodeName(path);
    if (::stat(file.constData(), &st) != 0 || (st.st_mode & 0222) == 0) return false;
    return ::access(file.constData(), W_OK) == 0 &&
           ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) == 0;
}

// Written whole or not at all: a copy cut short by a full disk never becomes the user's database.
bool copyWhole(const QString& from, const QString& to, QString& error) {
    QFile in(from);
    QSaveFile out(to);
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    QByteArray block;
    while (!(block = in.read(1 << 20)).isEmpty())
        if (out.write(block) != block.size()) {
            error = out.errorString();
            return false;
        }
    if (in.error() != QFileDevice::NoError) {
        error = in.errorString();
        return false;
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

}  // namespace

QString userMapDatabase(const QString& installed, QString& error) {
    if (writable(installed)) return installed;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tarnlow");
    const QString copy = folder + u'/' + QFileInfo(installed).fileName();
    if (QFileInfo::exists(copy)) return copy;
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot make %1").arg(folder);
        return installed;
    }
    QString why;
    if (!copyWhole(installed, copy, why)) {
        error = QStringLiteral("cannot copy %1 to %2: %3").arg(installed, copy, why);
        return installed;
    }
    return copy;
}
