/*
 * Opens rows of the EC_Map pairing table by word ids. keyClause turns an id list and a key column
 * into the filter and ordering, and each open marks the process busy before querying.
 */
#include "dictserver/engine/clsEC_Map.h"

#include "common/BusyTick.h"

namespace {

// Example: ids {3,7} and key Eid give " Where Eid in (3,7) Order By Eid,State DESC,cxa desc,cxb
// desc". A null list gives no clause and no ordering; an empty list gives only the ordering, so
// every row.
QString keyClause(const QList<qint32>* ocoll, const QString& key) {
    if (!ocoll) return {};
    QString clause;
    if (!ocoll->isEmpty()) {
        QStringList ids;
        ids.reserve(ocoll->size());
        for (qint32 id : *ocoll) ids << QString::number(id);
        clause = QStringLiteral(" Where ") + key + QStringLiteral(" in (") + ids.join(u',') + u')';
    }
    return clause + QStringLiteral(" Order By ") + key + QStringLiteral(",State DESC,cxa desc,cxb desc");
}

const QString kSelect = QStringLiteral("Select distinct * From EC_Map");

}  // namespace

bool clsEC_Map::OpenDataBySql(const QString& spSql) {
    common::busyTick(1);
    return open(spSql);
}

bool clsEC_Map::OpenData(const QList<qint32>* ocoll, int enSearchLanguage) {
    common::busyTick(1);
    switch (enSearchLanguage) {
    case enEnglishQueryChinese: return open(kSelect + keyClause(ocoll, QStringLiteral("Eid")));
    case enChineseQueryEnglish: return open(kSelect + keyClause(ocoll, QStringLiteral("Cid")));
    // An unknown search language drops the current rows and fails.
    default: drop(); return false;
    }
}

bool clsEC_Map::OpenDataBySearch(const QList<qint32>* ocoll, int enSearchLanguage) {
    common::busyTick(1);
    switch (enSearchLanguage) {
    case enEnglishQueryChinese: return open(kSelect + keyClause(ocoll, QStringLiteral("Eid")));
    case enChineseQueryEnglish:
        // Finds the Eids paired with the given Cids, then opens every pair of those Eids, not only
        // the matching ones.
        return open(kSelect + QStringLiteral(" Where eid in (Select eid from EC_Map ") +
                    keyClause(ocoll, QStringLiteral("Cid")) + u')');
    default: drop(); return false;
    }
}
