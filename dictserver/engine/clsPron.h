/*
 * Cursor over every row of table abc, giving each row's integer id and its abc text, with "-" as
 * the fallback text.
 */
#pragma once
// Phonetic transcriptions.
#include "dictserver/engine/RecordCursor.h"

class clsPron : public RecordCursor {
public:
    explicit clsPron(MapReader& db) : RecordCursor(db, 0) {}

    bool OpenData() { return open(QStringLiteral("Select * From abc")); }

    qint32 id() const { return number(u"id"); }
    QString abc() const { return text(u"abc", QStringLiteral("-")); }
};
