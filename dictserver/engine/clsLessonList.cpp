/*
 * Reads the Lesson table in the order of its two sort columns and turns the rows into a tree under
 * one root. Each row with a non-blank Property gives a category node keyed "Root_" plus the
 * category, and a lesson node keyed "Less_" plus Levid beneath it. OpenData must run before
 * FillLession, which walks the cursor from its first row.
 */
#include "dictserver/engine/clsLessonList.h"

#include "common/BusyTick.h"

namespace {

// Removes embedded NULs, then leading and trailing spaces only; for example "  Verbs\0 " becomes
// "Verbs".
QString cleaned(QString s) {
    s.remove(QChar(u'\0'));
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == u' ') ++from;
    while (to > from && s[to - 1] == u' ') --to;
    return s.mid(from, to - from);
}

const QString kRoot = QStringLiteral("Root");

}  // namespace

bool clsLessonList::OpenData() {
    common::busyTick(1);
    return open(QStringLiteral("Select * From Lesson Order By SortID1,Sortid2"));
}

QString clsLessonList::LessonName() const {
    common::busyTick(1);
    return text(u"LessonName", QStringLiteral("Un Find Lesson Name"));
}

void clsLessonList::FillLession(LessonTreeSink& treeWord) {
    common::busyTick(1);
    treeWord.clear();
    treeWord.addNode({kRoot, QString(), QStringLiteral("系统课程列表"), -2});
    QString firstChild;
    moveFirst();
    // Counts Count() rows down instead of testing for the end, and moveNext advances on every
    // pass, including rows skipped for a blank Property.
    for (long i = Count(); i > 0; --i) {
        const QString category = cleaned(Property());
        if (!category.isEmpty()) {
            const QString categoryKey = QStringLiteral("Root_") + category;
            // Only the first category whose node addNode reports as added becomes firstChild, the
            // node kept visible.
            if (treeWord.addNode({categoryKey, kRoot, category, -1}) && firstChild.isEmpty())
                firstChild = categoryKey;
            treeWord.addNode({QStringLiteral("Less_") + QString::number(Levid()), categoryKey,
                              cleaned(LessonName()), Levid()});
        }
        if (!firstChild.isEmpty()) treeWord.ensureVisible(firstChild);
        moveNext();
    }
}
