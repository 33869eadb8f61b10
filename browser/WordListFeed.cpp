/*
 * Walks a word list by 1-based index (next_), turning items into grid and report rows. Pairs
 * already met are skipped through seen_, and previousEnglish_ blanks rows whose English repeats.
 * percent reports how far the walk has gone.
 */
#include "browser/WordListFeed.h"

#include <algorithm>
#include <cmath>

WordListFeed::WordListFeed(std::shared_ptr<clsWordCollection> list) : list_(std::move(list)) {
    if (list_) list_->MoveFirst();
}

int WordListFeed::percent() const {
    const qint32 all = total();
    if (all <= 0) return 100;
    // With next_ at 51 and 200 items, 50 of 200 are handled, giving 25. The min caps the count at
    // the total, and an empty list reads as 100.
    return int(std::lround(double(std::min(next_ - 1, all)) / all * 100));
}

QList<WordListRow> WordListFeed::next(int items) {
    QList<WordListRow> rows;
    // next_ also advances over skipped pairs, so taken() and percent() count items handled, not
    // rows produced.
    for (int done = 0; done < items && !atEnd(); ++done, ++next_) {
        const QString english = list_->LessonEnglish(next_);
        const QString chinese = list_->LessonChinese(next_);
        // A separator no dictionary text holds, so that two different pairs never meet.
        const QString key = chinese + QChar(u'\x1f') + english;
        if (seen_.contains(key)) continue;
        seen_.insert(key);
        // previousEnglish_ changes only on non-empty rows, so every further meaning of the same
        // word yields an empty row.
        if (english == previousEnglish_) {
            rows << WordListRow{};
            continue;
        }
        rows << WordListRow{next_, english, chinese, list_->LessonPron(next_)};
        previousEnglish_ = english;
    }
    return rows;
}

QString WordListFeed::reportEntry(const WordListRow& row) {
    if (row.isEmpty()) return {};
    return QStringLiteral("<HR><br><Font size=5  color=blue><Strong>") + row.english.toHtmlEscaped() +
           QStringLiteral("</Strong></FONT><br>") + row.pronHtml + QStringLiteral("<br><br><Font size=4>") +
           row.chinese.toHtmlEscaped() + QStringLiteral("</Font><br><br>");
}
