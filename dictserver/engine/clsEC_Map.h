#pragma once
// Pairings of English words and Chinese meanings, row by row.
#include "dictserver/engine/ServerEnums.h"
#include "dictserver/engine/RecordCursor.h"

#include <QList>

class clsEC_Map : public RecordCursor {
public:
    explicit clsEC_Map(MapReader& db) : RecordCursor(db, 1) {}

    // Each open member answers whether the object now holds rows.
    bool OpenDataBySql(const QString& spSql);
    // The pairings of the given FixIDs: English ones (enEnglishQueryChinese) or Chinese ones
    // (enChineseQueryEnglish). No collection (nullptr) lists every pairing unordered; an empty
    // one lists every pairing ordered by the key column.
    bool OpenData(const QList<qint32>* ocoll, int enSearchLanguage);
    // As OpenData, except that Chinese FixIDs give every pairing of every English word that
    // has one of those meanings.
    bool OpenDataBySearch(const QList<qint32>* ocoll, int enSearchLanguage);

    qint32 Eid() const { return number(u"Eid"); }
    qint32 Cid() const { return number(u"Cid"); }
    qint32 CXA() const { return number(u"CXA"); }
    qint32 CXB() const { return number(u"CXB"); }
    qint32 PronID() const { return number(u"PronID"); }
    qint32 iState() const { return number(u"State"); }
};
