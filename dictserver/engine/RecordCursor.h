#pragma once
// What every record object shares: one result set (or none) and the moves over it.
#include "dictserver/engine/MapReader.h"

#include <QString>
#include <memory>
#include <stdexcept>

class RecordCursor {
public:
    // Reading a column of an object that holds no result set (never opened, or its query failed
    // or found nothing): a default would pass for a row's value.
    struct NoResultSet : std::runtime_error {
        NoResultSet() : std::runtime_error("the record object holds no result set") {}
    };

    virtual ~RecordCursor() = default;

    bool hasResultSet() const { return rs_ != nullptr; }
    long Count() const;  // 0 without a result set
    QString Filter() const;
    // Restricts the visible rows ("aid=3"); "" shows all again. False for a malformed
    // expression or without a result set.
    bool setFilter(const QString& expression);
    // First row, then lIndex - 1 rows on; false when either move is impossible.
    bool GotoLine(long lIndex);
    bool moveFirst();
    bool moveNext();
    bool moveLast();
    bool Eof() const;      // true past the last row, and without a result set
    long CurLine() const;  // 1-based; 0 past the end or without a result set
    // Takes the rows of `more` (read by the same statement over other keys) after these.
    void appendRows(RecordCursor& more);

protected:
    RecordCursor(MapReader& db, int filterTick) : db_(&db), filterTick_(filterTick) {}
    // Replaces the result set with the rows of `sql`; false when it found nothing.
    bool open(const QString& sql);
    void drop() { rs_.reset(); }

    // Column of the current row; `fallback` when it is null or there is no row. Throws
    // NoResultSet without a result set.
    qint32 number(QStringView column, qint32 fallback = 0) const;
    QString text(QStringView column, const QString& fallback) const;

private:
    MapReader* db_;
    int filterTick_;  // weight of the busy tick that writing Filter gives; 0 for none
    std::unique_ptr<clsRecordset> rs_;
};
