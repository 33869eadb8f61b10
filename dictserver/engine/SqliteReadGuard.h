#pragma once
// Makes SQLite compile only statements that read, for as long as the guard lives. Statements
// that write, attach files, change pragmas or open transactions fail to prepare.
#include "dictserver/engine/RowsBlobWriter.h"
#include "dictserver/engine/clsRecordset.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

class SqliteReadGuard {
public:
    explicit SqliteReadGuard(sqlite3* db);
    ~SqliteReadGuard();
    SqliteReadGuard(const SqliteReadGuard&) = delete;
    SqliteReadGuard& operator=(const SqliteReadGuard&) = delete;

private:
    sqlite3* db_;
};

// A prepared statement is acceptable as a client's query only when SQLite itself calls it
// read-only and nothing but comments or blanks follow it.
bool isSingleReadStatement(sqlite3* db, sqlite3_stmt* stmt, const char* tail);

// What one client query may cost the server that runs it for everyone.
struct QueryLimits {
    int milliseconds = 5'000;
    qint64 bytes = qint64(256) << 20;  // the rows as held in memory, estimated while they come
};

// Runs one client query on an open SQLite connection: all its rows, or nothing when the
// statement would write, fails, or finds no row. Both access classes read SQLite through it.
// A query past `limits` is stopped and answers nothing, with `error` saying why.
std::unique_ptr<clsRecordset> readOnlyQuery(sqlite3* db, const QString& sql, QString& error,
                                            const QueryLimits& limits = {});
// The same rows straight into the message that carries them over the bus (as rowsToBlob would
// write them from readOnlyQuery's result), without a record set between; empty for nothing.
QByteArray readOnlyRowsBlob(sqlite3* db, const QString& sql, QString& error, const QueryLimits& limits = {});
