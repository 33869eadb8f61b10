#include "UserMapDatabase.h"

#include "common/FileWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    if (!in.open(QIODevice::ReadOnly)) {
        error = in.errorString();
        return false;
    }
    const bool copied = common::writeFile(to, [&in](QIODevice& out) {
        for (QByteArray block; !(block = in.read(1 << 20)).isEmpty();)
            if (!common::writeAll(out, block)) return false;
        return in.error() == QFileDevice::NoError;
    }, error);
    if (!copied && error.isEmpty()) error = in.errorString();
    return copied;
}

// Which installed file a copy was made from: a new dictionary installed over it needs a new
// copy, since the copy's pairings name the old dictionary's words.
QByteArray identity(const QString& path) {
    const QFileInfo info(path);
    return QByteArray::number(info.size()) + ' ' + QByteArray::number(info.lastModified().toMSecsSinceEpoch());
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

QString userMapDatabase(const QString& installed, QString& error) {
    if (writable(installed)) return installed;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tarnlow");
    const QString copy = folder + u'/' + QFileInfo(installed).fileName();
    const QString source = copy + QStringLiteral(".source");
    if (QFileInfo::exists(copy) && readAll(source) == identity(installed)) return copy;
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot make %1").arg(folder);
        return installed;
    }
    QString why;
    if (!copyWhole(installed, copy, why) || !common::writeFile(source, identity(installed), why)) {
        error = QStringLiteral("cannot copy %1 to %2: %3").arg(installed, copy, why);
        return installed;
    }
    return copy;
}
