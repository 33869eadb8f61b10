/*
 * Reads per-word number columns through a privately inherited RecordCursor: callers get only the
 * counting, filter and row-moving members re-exposed below, and each accessor reads one named
 * column of the current row.
 */
#pragma once
// Per-word numbers of the English words. Has no GotoLine.
#include "dictserver/engine/RecordCursor.h"

class clsEF_Map : private RecordCursor {
public:
    explicit clsEF_Map(MapReader& db) : RecordCursor(db, 0) {}

    bool OpenData(const QString& spSql) { return open(spSql); }

    using RecordCursor::Count;
    using RecordCursor::CurLine;
    using RecordCursor::Eof;
    using RecordCursor::Filter;
    using RecordCursor::moveFirst;
    using RecordCursor::moveLast;
    using RecordCursor::moveNext;
    using RecordCursor::setFilter;

    qint32 Eid() const { return number(u"Eid"); }
    qint32 SysFCID() const { return number(u"SysFCID"); }
    qint32 UserFCID() const { return number(u"UserFCID"); }
    qint32 SysPron() const { return number(u"SysPronId"); }
};
