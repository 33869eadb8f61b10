/*
 * Map database access over the sqlite3 C API with one connection handle. OpenFile opens an
 * existing file read-write with a busy timeout and keeps it only when CheckDB passes. Reads go
 * through readOnlyQuery and readOnlyRowsBlob, which refuse anything but one reading statement;
 * Execute runs its SQL directly.
 */
#include "dictserver/engine/clsDao.h"

#include "common/MessageBox.h"
#include "dictserver/engine/SqliteReadGuard.h"

#include <QFileInfo>
#include <sqlite3.h>


clsDao::~clsDao() { Close(); }

bool clsDao::CheckConn() const { return sqlite3_libversion_number() > 0; }

void clsDao::Close() {
    // Clearing db_ afterwards makes Close safe to call twice, as OpenFile and the destructor do.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int clsDao::OpenFile(const QString& spFileName, const QString&) {
    if (spFileName.trimmed().isEmpty() || !QFileInfo(spFileName).isFile()) return enError;
    Close();
    const QByteArray path = spFileName.toUtf8();
    // Without SQLITE_OPEN_CREATE a missing file fails to open rather than being made. The handle
    // is set even on failure, so sqlite3_errmsg can read its message before Close.
    if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        common::showMessage(QStringLiteral("Open Map DataBase Error.") + QString::fromUtf8(sqlite3_errmsg(db_)));
        Close();
        return enError;
    }
    // A client's query reads through a connection of its own: a learner's change waits for it
    // (its limit ends it within seconds) instead of failing at once.
    sqlite3_busy_timeout(db_, 6'000);
    if (CheckDB()) return enOk;
    Close();
    return enCancel;
}

std::unique_ptr<clsRecordset> clsDao::GetData(const QString& spSql) {
    queryError_.clear();
    return db_ ? readOnlyQuery(db_, spSql, queryError_) : nullptr;
}

QByteArray clsDao::GetRows(const QString& spSql) {
    queryError_.clear();
    return db_ ? readOnlyRowsBlob(db_, spSql, queryError_) : QByteArray();
}

int clsDao::Execute(const QString& spUpDateDeleteSql) {
    if (!db_) return enCancel;
    if (sqlite3_exec(db_, spUpDateDeleteSql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        common::showMessage(QStringLiteral("Run Operoate Error."));
        return enError;
    }
    return enOk;
}
