#include "dictserver/engine/SqliteReadGuard.h"

#include <sqlite3.h>

#include <chrono>

namespace {

int allowReadsOnly(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

}  // namespace

SqliteReadGuard::SqliteReadGuard(sqlite3* db) : db_(db) { sqlite3_set_authorizer(db_, allowReadsOnly, nullptr); }

SqliteReadGuard::~SqliteReadGuard() { sqlite3_set_authorizer(db_, nullptr, nullptr); }

bool isSingleReadStatement(sqlite3* db, sqlite3_stmt* stmt, const char* tail) {
    if (!stmt || !sqlite3_stmt_readonly(stmt)) return false;
    while (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        if (sqlite3_prepare_v2(db, tail, -1, &next, &rest) != SQLITE_OK) return false;
        if (next) {  // a second statement: refused whatever it does
            sqlite3_finalize(next);
            return false;
        }
        if (rest == tail) break;
        tail = rest;
    }
    return true;
}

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

namespace {

// The time limit, checked by SQLite while the statement runs (also between rows).
class Deadline {
public:
    Deadline(sqlite3* db, int milliseconds)
        : db_(db), end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)) {
        sqlite3_progress_handler(db_, 10'000, &Deadline::check, this);
    }
    ~Deadline() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    bool passed() const { return passed_; }

private:
    static int check(void* self) {
        auto* d = static_cast<Deadline*>(self);
        d->passed_ = std::chrono::steady_clock::now() > d->end_;
        return d->passed_ ? 1 : 0;
    }
    sqlite3* db_;
    std::chrono::steady_clock::time_point end_;
    bool passed_ = false;
};

}  // namespace

std::unique_ptr<clsRecordset> readOnlyQuery(sqlite3* db, const QString& spSql, QString& error,
                                            const QueryLimits& limits) {
    error.clear();
    const QByteArray sql = spSql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    {
        SqliteReadGuard guard(db);
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK ||
            !isSingleReadStatement(db, stmt, tail)) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
    }
    const int width = sqlite3_column_count(stmt);
    QStringList columns;
    for (int i = 0; i < width; ++i) columns << QString::fromUtf8(sqlite3_column_name(stmt, i));
    std::vector<QVariant> cells;
    qint64 bytes = 0;
    bool tooLarge = false;
    int rc = SQLITE_OK;
    {
        Deadline deadline(db, limits.milliseconds);
        while (!tooLarge && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int i = 0; i < width; ++i) {
                cells.push_back(columnValue(stmt, i));
                bytes += qint64(sizeof(QVariant)) + sqlite3_column_bytes(stmt, i);
            }
            tooLarge = bytes > limits.bytes;
        }
        if (deadline.passed())
            error = QStringLiteral("the query was stopped after %1 s").arg(limits.milliseconds / 1000.0);
    }
    sqlite3_finalize(stmt);
    if (tooLarge) error = QStringLiteral("the query's result was stopped at %1 MiB").arg(limits.bytes >> 20);
    if (!error.isEmpty() || rc != SQLITE_DONE || cells.empty()) return nullptr;
    return std::make_unique<clsRecordset>(std::move(columns), std::move(cells));
}
