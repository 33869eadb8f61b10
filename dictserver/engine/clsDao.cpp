#include "dictserver/engine/clsDao.h"

#include "common/MessageBox.h"
#include "dictserver/engine/SqliteReadGuard.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace {

QVariant columnValue(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                          sqlite3_column_bytes(stmt, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                   sqlite3_column_bytes(stmt, i)));
    default: return {};
    }
}

}  // namespace

clsDao::~clsDao() { Close(); }

bool clsDao::CheckConn() const { return sqlite3_libversion_number() > 0; }

void clsDao::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int clsDao::OpenFile(const QString& spFileName, const QString&) {
    if (spFileName.trimmed().isEmpty() || !QFileInfo(spFileName).isFile()) return enError;
    Close();
    const QByteArray path = spFileName.toUtf8();
    if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        common::showMessage(QStringLiteral("Open Map DataBase Error.") + QString::fromUtf8(sqlite3_errmsg(db_)));
        Close();
        return enError;
    }
    if (CheckDB()) return enOk;
    Close();
    return enCancel;
}

bool clsDao::CheckDB() {
    return GetData(QStringLiteral("Select Count(CID) as aCount From EC_Map")) &&
           GetData(QStringLiteral("Select Count(ID) as aCount From EF_Map"));
}

std::unique_ptr<clsRecordset> clsDao::GetData(const QString& spSql) {
    if (!db_) return nullptr;
    const QByteArray sql = spSql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    {
        SqliteReadGuard guard(db_);
        if (sqlite3_prepare_v2(db_, sql.constData(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK ||
            !isSingleReadStatement(db_, stmt, tail)) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
    }
    const int width = sqlite3_column_count(stmt);
    QStringList columns;
    for (int i = 0; i < width; ++i) columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
    std::vector<QVariant> cells;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        for (int i = 0; i < width; ++i) cells.push_back(columnValue(stmt, i));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE || cells.empty()) return nullptr;
    return std::make_unique<clsRecordset>(std::move(columns), std::move(cells));
}

int clsDao::Execute(const QString& spUpDateDeleteSql) {
    if (!db_) return enCancel;
    if (sqlite3_exec(db_, spUpDateDeleteSql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        common::showMessage(QStringLiteral("Run Operoate Error."));
        return enError;
    }
    return enOk;
}
