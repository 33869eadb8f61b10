#pragma once
// Ready-made pairing queries; each answer is a new, already opened clsEC_Map.
#include "dictserver/engine/clsEC_Map.h"

#include <memory>

class clsMapSearch {
public:
    explicit clsMapSearch(MapReader& db) : db_(&db) {}

    std::unique_ptr<clsEC_Map> EC_Lesson(qint32 lLessonId) const;
    std::unique_ptr<clsEC_Map> EC_getEnglish(qint32 lChineseID) const;
    std::unique_ptr<clsEC_Map> EC_getChinese(qint32 lEnglishID) const;

private:
    std::unique_ptr<clsEC_Map> opened(const QString& sql) const;
    MapReader* db_;
};
