/*
 * Runs a client's SQL on SQLite so that only one read-only statement executes, within a time and
 * size budget. readRows prepares the text while a SqliteReadGuard is in place, whose authorizer
 * denies every action except selects, reads, functions and recursive queries, and
 * isSingleReadStatement then refuses any second statement. The rows are stepped with SizeBounds
 * and Deadline installed on the connection, which their destructors undo, and each row goes to a
 * callback. readOnlyQuery collects the cells into a clsRecordset; readOnlyRowsBlob writes them
 * straight into a RowsBlobWriter.
 */
#include "dictserver/engine/SqliteReadGuard.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>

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

// The authorizer is consulted while statements are prepared, so the guard needs to live only
// across preparing, not stepping.
SqliteReadGuard::SqliteReadGuard(sqlite3* db) : db_(db) { sqlite3_set_authorizer(db_, allowReadsOnly, nullptr); }

// Removing the authorizer lets the connection's own writes, such as Execute, prepare again.
SqliteReadGuard::~SqliteReadGuard() { sqlite3_set_authorizer(db_, nullptr, nullptr); }

bool isSingleReadStatement(sqlite3* db, sqlite3_stmt* stmt, const char* tail) {
    // A null stmt comes from SQL that is empty or only comments.
    if (!stmt || !sqlite3_stmt_readonly(stmt)) return false;
    while (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        // These prepares run under the caller's guard too, so a second writing statement already
        // fails here.
        if (sqlite3_prepare_v2(db, tail, -1, &next, &rest) != SQLITE_OK) return false;
        if (next) {  // a second statement: refused whatever it does
            sqlite3_finalize(next);
            return false;
        }
        // Stops when SQLite consumed none of the text, so the loop cannot keep preparing the same
        // tail.
        if (rest == tail) break;
        tail = rest;
    }
    return true;
}

namespace {

// False when a text or blob could not be had (memory ran out).
bool columnValue(sqlite3_stmt* stmt, int i, QVariant& value) {
    // NULL and any other storage class become an invalid QVariant.
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER: value = QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, i))); return true;
    case SQLITE_FLOAT: value = QVariant(sqlite3_column_double(stmt, i)); return true;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        if (!text) return false;
        value = QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
        return true;
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
        const int size = sqlite3_column_bytes(stmt, i);
        // A zero-length blob may come back as a null pointer, which is a valid empty value; null
        // with a positive size means memory ran out.
        if (!data && size > 0) return false;
        value = QVariant(QByteArray(data, size));
        return true;
    }
    default: value = QVariant(); return true;
    }
}

}  // namespace

namespace {

// The time limit, checked by SQLite while the statement runs (also between rows).
class Deadline {
public:
    Deadline(sqlite3* db, int milliseconds)
        : db_(db), end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds)) {
        // The handler runs every 10,000 virtual machine instructions; answering 1 interrupts the
        // statement, and sqlite3_step then returns SQLITE_INTERRUPT.
        sqlite3_progress_handler(db_, 10'000, &Deadline::check, this);
    }
    // Later statements on the connection run without a time limit again.
    ~Deadline() { sqlite3_progress_handler(db_, 0, nullptr, nullptr); }
    bool passed() const { return passed_; }

private:
    static int check(void* self) {
        auto* d = static_cast<Deadline*>(self);
        // Records the outcome so readRows can tell a deadline stop from other failures.
        d->passed_ = std::chrono::steady_clock::now() > d->end_;
        return d->passed_ ? 1 : 0;
    }
    sqlite3* db_;
    std::chrono::steady_clock::time_point end_;
    bool passed_ = false;
};

}  // namespace

namespace {

// SQLite's own bounds for the query under way, so that no single value, nor the row being
// made, grows past what the whole result may hold: a value longer than that is refused as it
// is made, and memory for the row runs out at that size above what SQLite held before.
class SizeBounds {
public:
    // sqlite3_limit returns the previous length limit, kept for the destructor, and the budget is
    // clamped to INT_MAX. Passing -1 to sqlite3_hard_heap_limit64 only reads the current heap
    // limit.
    SizeBounds(sqlite3* db, qint64 bytes)
        : db_(db), length_(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(std::min<qint64>(bytes, INT_MAX)))),
          heap_(sqlite3_hard_heap_limit64(-1)) {
        // Example: with 40 MiB in use and a 256 MiB budget the bound is 296 MiB. The bound is
        // applied when there is no limit (0) or when it is tighter than the existing one, so an
        // existing smaller limit stays.
        const sqlite3_int64 bound = sqlite3_memory_used() + bytes;
        if (heap_ == 0 || bound < heap_) sqlite3_hard_heap_limit64(bound);
    }
    ~SizeBounds() {
        // The heap limit belongs to the whole SQLite library, not this connection, so it must go
        // back as soon as the query ends.
        sqlite3_hard_heap_limit64(heap_);
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, length_);
    }

private:
    sqlite3* db_;
    int length_;
    sqlite3_int64 heap_;
};

// What a row's cells take as a record set holds them, read before any of them is copied.
qint64 rowSize(sqlite3_stmt* stmt, int width) {
    // Example: an integer and a 10-byte text cost 2 * sizeof(QVariant) + 10.
    qint64 bytes = 0;
    for (int i = 0; i < width; ++i) {
        bytes += qint64(sizeof(QVariant));
        const int type = sqlite3_column_type(stmt, i);
        if (type == SQLITE_TEXT || type == SQLITE_BLOB) bytes += sqlite3_column_bytes(stmt, i);
    }
    return bytes;
}

// Runs the query as readOnlyQuery says, handing over the column names and then each row;
// false when it answers nothing. `row` answers false when a cell could not be had (memory).
template <typename Columns, typename Row>
bool readRows(sqlite3* db, const QString& spSql, QString& error, const QueryLimits& limits, Columns&& columns, Row&& row) {
    error.clear();
    const QByteArray sql = spSql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    {
        // Authorization happens at prepare time, so the guard covers only the prepare and the tail
        // check.
        SqliteReadGuard guard(db);
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK ||
            !isSingleReadStatement(db, stmt, tail)) {
            // Finalizing a null statement does nothing, so this also covers a failed prepare.
            sqlite3_finalize(stmt);
            return false;
        }
    }
    const int width = sqlite3_column_count(stmt);
    QStringList names;
    for (int i = 0; i < width; ++i) names << QString::fromUtf8(sqlite3_column_name(stmt, i));
    // The names go out before the first step, so the consumer is set up even when no row comes.
    columns(names);
    qint64 bytes = 0;
    bool tooLarge = false, late = false, any = false;
    int rc = SQLITE_OK;
    {
        // Declared before the Deadline, so on leaving the block the progress handler is removed
        // first and then the limits are restored.
        SizeBounds bounds(db, limits.bytes);
        Deadline deadline(db, limits.milliseconds);
        // The progress handler sees only SQLite's own work; this clock also catches time spent in
        // the row callback.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.milliseconds);
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            any = true;
            bytes += rowSize(stmt, width);
            // A running total over all rows: with the 256 MiB default the loop stops at the first
            // row that takes it past that. A callback failure (memory) counts as too large.
            tooLarge = bytes > limits.bytes || !row(stmt, width);
            late = std::chrono::steady_clock::now() > end;
            if (tooLarge || late) break;
        }
        // SQLITE_TOOBIG comes from the length limit and SQLITE_NOMEM from the heap bound.
        tooLarge = tooLarge || rc == SQLITE_TOOBIG || rc == SQLITE_NOMEM;
        if (deadline.passed() || late)
            error = QStringLiteral("the query was stopped after %1 s").arg(limits.milliseconds / 1000.0);
    }
    sqlite3_finalize(stmt);
    // Overrides a timeout message when both happen; the shift gives whole MiB, so 256 MiB reads
    // "256".
    if (tooLarge) error = QStringLiteral("the query's result was stopped at %1 MiB").arg(limits.bytes >> 20);
    // Success needs no error, a run to SQLITE_DONE, at least one row and at least one column, so
    // an empty result also answers nothing.
    return error.isEmpty() && rc == SQLITE_DONE && any && width > 0;
}

}  // namespace

std::unique_ptr<clsRecordset> readOnlyQuery(sqlite3* db, const QString& spSql, QString& error,
                                            const QueryLimits& limits) {
    QStringList columns;
    // Filled row after row, each row's cells in column order.
    std::vector<QVariant> cells;
    const bool read = readRows(
        db, spSql, error, limits, [&](const QStringList& names) { columns = names; },
        [&](sqlite3_stmt* stmt, int width) {
            for (int i = 0; i < width; ++i)
                if (!columnValue(stmt, i, cells.emplace_back())) return false;
            return true;
        });
    if (!read) return nullptr;
    return std::make_unique<clsRecordset>(std::move(columns), std::move(cells));
}

QByteArray readOnlyRowsBlob(sqlite3* db, const QString& spSql, QString& error, const QueryLimits& limits) {
    // Made in the column callback, which runs only once preparing succeeded.
    std::optional<RowsBlobWriter> out;
    const bool read = readRows(
        db, spSql, error, limits, [&](const QStringList& names) { out.emplace(names); },
        [&](sqlite3_stmt* stmt, int width) {
            for (int i = 0; i < width; ++i) {
                switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_INTEGER: out->integer(sqlite3_column_int64(stmt, i)); break;
                case SQLITE_FLOAT: out->real(sqlite3_column_double(stmt, i)); break;
                case SQLITE_TEXT: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    if (!text) return false;  // memory ran out
                    out->text(text, sqlite3_column_bytes(stmt, i));
                    break;
                }
                case SQLITE_BLOB: {
                    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, i));
                    const int size = sqlite3_column_bytes(stmt, i);
                    if (!data && size > 0) return false;
                    out->bytes(data, size);
                    break;
                }
                // SQLITE_NULL and any other type are written as null.
                default: out->null();
                }
            }
            return true;
        });
    // A true read means the column callback ran, so out holds a writer here.
    return read ? out->finish() : QByteArray();
}
