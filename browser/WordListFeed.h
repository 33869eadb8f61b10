#pragma once
// The word list of a result or lesson, item by item, as the grid rows and report entries
// show it: each English word once with all its meanings. It hands out a few items at a time,
// so a list of tens of thousands of words never blocks the window. A list still being read
// (clsWordCollection::LoadBatch) ends for now where its read part ends.
#include "reader/client/clsWordCollection.h"

#include <QList>
#include <QSet>
#include <QString>
#include <memory>

struct WordListRow {
    qint32 number = 0;  // the item's position in the list, from 1; 0 for an empty row
    QString english, chinese;
    QString pronHtml;   // transcription markup, its text already escaped
    bool isEmpty() const { return number == 0; }
};

class WordListFeed {
public:
    explicit WordListFeed(std::shared_ptr<clsWordCollection> list);

    qint32 total() const { return list_ ? list_->LessonEnglishWordCount() : 0; }
    bool atEnd() const { return next_ > total(); }
    // Whether the list is read whole: at its end no further items will come.
    bool complete() const { return !list_ || list_->Loaded(); }
    qint32 taken() const { return next_ - 1; }  // items handed out so far
    // Items handled so far, as a whole percentage of the list.
    int percent() const;
    // The rows of up to `items` further items: a pair seen before gives none, a new pair
    // whose English repeats the previous row's gives an empty row.
    QList<WordListRow> next(int items);
    QList<WordListRow> rest() { return next(total()); }

    // One report entry; every dictionary text escaped.
    static QString reportEntry(const WordListRow& row);

private:
    std::shared_ptr<clsWordCollection> list_;
    qint32 next_ = 1;
    QSet<QString> seen_;
    QString previousEnglish_;
};
