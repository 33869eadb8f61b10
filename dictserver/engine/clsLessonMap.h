/*
 * Cursor over pairing rows, opened either by a lesson id or by a caller's own SQL; each accessor
 * reads one integer column of the current row.
 */
#pragma once
// The pairings of one lesson.
#include "dictserver/engine/RecordCursor.h"

class clsLessonMap : public RecordCursor {
public:
    explicit clsLessonMap(MapReader& db) : RecordCursor(db, 1) {}

    bool OpenDataBySql(const QString& spSql);
    bool OpenData(qint32 lLevID);

    qint32 Eid() const { return number(u"Eid"); }
    qint32 Cid() const { return number(u"Cid"); }
    qint32 CXA() const { return number(u"CXA"); }
    qint32 CXB() const { return number(u"CXB"); }
    qint32 PronID() const { return number(u"PronID"); }
};
