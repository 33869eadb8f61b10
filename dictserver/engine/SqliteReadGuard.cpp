#include "dictserver/engine/SqliteReadGuard.h"

#include <sqlite3.h>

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
