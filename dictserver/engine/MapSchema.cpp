#include "dictserver/engine/MapSchema.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

// Creates a new SQLite file and runs the schema script that the build bundles as a Qt resource. On
// failure the file is removed again and `error` holds the message from SQLite.
bool createMapDatabase(const QString& path, QString& error) {
    if (QFileInfo::exists(path)) {
        error = QStringLiteral("%1 exists already.").arg(path);
        return false;
    }
    QFile script(QStringLiteral(":/mapdb/WordMapDB.sql"));
    if (!script.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("The map database schema is missing from this build.");
        return false;
    }
    const QByteArray sql = script.readAll();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    char* message = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message);
    // The message from sqlite3_exec is preferred; when opening itself failed, there is none, so
    // the connection's own error is read instead.
    if (rc != SQLITE_OK) error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close_v2(db);
    // Opening with SQLITE_OPEN_CREATE may have made the file before a later step failed. The
    // existence check above ensures that only a file created here is removed.
    if (rc != SQLITE_OK) QFile::remove(path);
    return rc == SQLITE_OK;
}
