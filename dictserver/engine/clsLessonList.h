#pragma once
// The lessons, in display order, and the lesson tree built from them.
#include "dictserver/engine/LessonTreeSink.h"
#include "dictserver/engine/RecordCursor.h"

class clsLessonList : public RecordCursor {
public:
    explicit clsLessonList(MapReader& db) : RecordCursor(db, 1) {}

    bool OpenData();

    qint32 Levid() const { return number(u"Levid"); }
    QString LessonName() const;
    QString Property() const { return text(u"Property", QStringLiteral("Un Find Property")); }

    // Root "系统课程列表", a node per category, each lesson under its category.
    void FillLession(LessonTreeSink& treeWord);
};
