#include "dictserver/engine/clsMapSearch.h"

std::unique_ptr<clsEC_Map> clsMapSearch::opened(const QString& sql) const {
    auto map = std::make_unique<clsEC_Map>(*db_);
    map->OpenDataBySql(sql);
    return map;
}

// A lesson lists pairing numbers, so they are matched against Mid; matching them against
// Eid would pick unrelated words whose FixID happens to equal a pairing number.
std::unique_ptr<clsEC_Map> clsMapSearch::EC_Lesson(qint32 lLessonId) const {
    return opened(QStringLiteral("select * from EC_Map Where Mid in(Select Mid as Id from LessMap Where Lid=") +
                  QString::number(lLessonId) + u')');
}

std::unique_ptr<clsEC_Map> clsMapSearch::EC_getEnglish(qint32 lChineseID) const {
    return opened(QStringLiteral("select * from EC_Map Where Cid= ") + QString::number(lChineseID));
}

std::unique_ptr<clsEC_Map> clsMapSearch::EC_getChinese(qint32 lEnglishID) const {
    return opened(QStringLiteral("select * from EC_Map Where Eid= ") + QString::number(lEnglishID));
}
