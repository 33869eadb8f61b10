#pragma once
// Makes SQLite compile only statements that read, for as long as the guard lives. Statements
// that write, attach files, change pragmas or open transactions fail to prepare.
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
