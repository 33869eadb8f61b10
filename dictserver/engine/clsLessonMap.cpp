#include "dictserver/engine/clsLessonMap.h"

#include "common/BusyTick.h"

bool clsLessonMap::OpenDataBySql(const QString& spSql) {
    common::busyTick(1);
    return open(spSql);
}

bool clsLessonMap::OpenData(qint32 lLevID) {
    common::busyTick(1);
    return open(QStringLiteral("Select distinct * From EC_Map Where  Mid in ( select  Mid from LessMap Where Lid=") +
                QString::number(lLevID) + QStringLiteral(") Order By Eid,Cid,cxa DESC,cxb DESC"));
}
