#pragma once
// Second word classes (field labels such as [医]).
#include "dictserver/engine/RecordCursor.h"

class clsCXB : public RecordCursor {
public:
    explicit clsCXB(MapReader& db) : RecordCursor(db, 0) {}

    bool OpenData() { return open(QStringLiteral("Select * From CXB")); }

    qint32 Bid() const { return number(u"Bid"); }
    QString Text() const { return text(u"Text", QStringLiteral("-")); }
};
