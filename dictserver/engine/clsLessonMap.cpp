#include "dictserver/engine/clsLessonMap.h"

#include "common/BusyTick.h"

bool clsLessonMap::OpenDataBySql(const QString& spSql) {
    common::busyTick(1);
    return open(spSql);
}

// A word's pairings in the order every other list gives them (weight, then the order of use
// that the class ids carry), so that the lesson grid shows the meaning the report shows first.
bool clsLessonMap::OpenData(qint32 lLevID) {
    common::busyTick(1);
    return open(QStringLiteral("Select distinct * From EC_Map Where  Mid in ( select  Mid from LessMap Where Lid=") +
                QString::number(lLevID) + QStringLiteral(") Order By Eid,State DESC,cxa DESC,cxb DESC,Cid"));
}
