/*
 * Reads the CXA word class table; each getter reads the named column of the current row, with "-"
 * for a missing short text.
 */
#pragma once
// Word classes: Chinese name, English abbreviation, English name.
#include "dictserver/engine/RecordCursor.h"

class clsCXA : public RecordCursor {
public:
    explicit clsCXA(MapReader& db) : RecordCursor(db, 0) {}

    bool OpenData() { return open(QStringLiteral("Select * From CXA")); }

    qint32 Aid() const { return number(u"Aid"); }
    QString Text() const { return text(u"Text", QStringLiteral("-")); }
    QString Eng() const { return text(u"Eng", QStringLiteral("-")); }
    QString English() const { return text(u"English", QString()); }
};
