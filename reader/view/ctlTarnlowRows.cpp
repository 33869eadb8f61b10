// Filling the page: words and marks set into rows, rows added as they fill and kept for reuse.
#include "reader/view/ctlTarnlow.h"

#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/myWordControl.h"

#include <QFrame>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>
#include <tuple>

// Lays words and punctuation into rows of ctlSentence widgets. It adds a row when the current one
// fills and keeps rows that leave the page in spareRows_ for reuse. Every added item is also
// recorded in items_, so relayout can clear the page and replay the same sequence, then put the
// cursor and the card back on their words. rows_ always keeps its first row, and rowTops_ holds
// one top per row. A new row waits in newRow_ until placePendingRow gives it a position.
void ctlTarnlow::Clear() {
    clearRows();
    hideCard();
    myWord_->Clear();
    cursorRow_ = cursorCell_ = -1;
}

void ctlTarnlow::clearRows() {
    items_.clear();
    // The first row stays in rows_ and is emptied in place, so rows_ and rowTops_ are never left
    // empty.
    rows_[0]->Clear();
    full_ = false;
    // Rows past the first leave the page; they are kept, hidden, to be used again.
    for (size_t i = rows_.size() - 1; i >= 1; --i) {
        rows_[i]->hide();
        rows_[i]->Clear();
        spareRows_.push_back(rows_[i]);
    }
    rows_.resize(1);
    rowTops_.resize(1);
    rows_[0]->hide();
    lastHover_ = 0;
    cursorFrame_->hide();
    current_ = nullptr;
    rowWords_ = 0;
    newRow_ = false;
    surface_.ClearPage();
    const QScreen* screen = this->screen();
    // A cleared page starts 1.5 screen heights tall, using 768 pixels when no screen is known.
    setPageHeight(1.5 * twips::fromDevice(screen ? screen->geometry().height() : 768, logicalDpiY()));
}

void ctlTarnlow::startNewRow(bool forced) {
    rowTops_[0] = firstRowTop;
    rows_[0]->move(px(rowLeft), px(firstRowTop));
    // The first item on a page makes rows_[0] the current row instead of adding a row.
    if (!current_) {
        current_ = rows_[0];
        current_->show();
        return;
    }
    // A row with no words is never left for a new one, even when forced, so consecutive line
    // breaks do not stack up empty rows.
    if (rowWords_ < 1 || (!forced && !current_->IsFull())) return;
    ctlSentence* row = nullptr;
    if (!spareRows_.empty()) {
        row = spareRows_.back();
        spareRows_.pop_back();
    } else {
        row = new ctlSentence(settings_, picView_);
        // Signals are connected only when a row is created, and reused rows keep them. The handler
        // looks up the row's index when the signal fires because its place in rows_ changes
        // between uses.
        connect(row, &ctlSentence::MouseMoveWord, this,
                [this, row](clsStoryWord* w, qint32 left) { hovered(indexOf(row), w, left); });
        connect(row, &ctlSentence::WorkAreaMouseRightClick, this, &ctlTarnlow::rightClick);
        row->getViewControl()->installEventFilter(this);
        row->hide();
    }
    row->setRowWidth(rows_[0]->rowWidth());
    row->SetShowRowState(rows_[0]->showRowState());
    rows_.push_back(row);
    // The new row's top is a copy of the previous row's top until placePendingRow sets it.
    rowTops_.push_back(rowTops_.back());
    current_ = row;
    rowWords_ = 0;
    newRow_ = true;
}

int ctlTarnlow::indexOf(const ctlSentence* row) const {
    return int(std::find(rows_.begin(), rows_.end(), row) - rows_.begin());
}

void ctlTarnlow::placePendingRow(bool grow) {
    if (!newRow_ || rows_.size() < 2) return;
    const size_t n = rows_.size() - 1;
    // Each row sits one row step (rowSpacing × rowHeight) below the row before it.
    rowTops_[n] = rowTops_[n - 1] + rowSpacing * ctlSentence::rowHeight;
    rows_[n]->move(px(rowLeft), px(rowTops_[n]));
    // Only words grow the page: when the new row would pass the page's bottom edge, the page gains
    // three row heights and the scroll bars are refreshed.
    if (grow && rowTops_[n] + ctlSentence::rowHeight > pageHeight_) {
        setPageHeight(pageHeight_ + 3 * ctlSentence::rowHeight);
        refshScollb();
    }
    newRow_ = false;
    rows_[n]->show();
}

void ctlTarnlow::checkFull() {
    // The page is full once its current row is full and the last row's bottom is within 500 units
    // of the page's bottom edge.
    if (current_ && current_->IsFull() && rowTops_.back() + ctlSentence::rowHeight + 500 > pageHeight_) full_ = true;
}

void ctlTarnlow::AddWord(const std::shared_ptr<clsStoryWord>& sWord) {
    // The item is recorded before it is placed, so relayout replays it even when it cannot be
    // shown.
    items_.emplace_back(sWord);
    startNewRow(false);
    if (!current_->AddWord(sWord)) {
        startNewRow(false);
        current_->AddWord(sWord);  // a word wider than an empty row is not shown
    }
    ++rowWords_;
    placePendingRow(true);
    checkFull();
}

void ctlTarnlow::AddPun(const std::shared_ptr<clsPunctuation>& mark) {
    items_.emplace_back(mark);
    // A space (code 32) is recorded but draws nothing.
    if (mark->Asc() == 32) return;
    // A carriage return or line feed forces a new row, provided the current row holds a word.
    if (mark->Asc() == 13 || mark->Asc() == 10) {
        startNewRow(true);
        return;
    }
    if (!current_) startNewRow(false);
    if (!current_->AddPunctuation(mark)) {
        startNewRow(false);
        current_->AddPunctuation(mark);
    }
    placePendingRow(false);
    checkFull();
}

void ctlTarnlow::relayout() {
    // The old items are moved out, because replaying them through AddWord and AddPun rebuilds
    // items_.
    const auto items = std::move(items_);
    const int top = tbsco_->value(), left = lrsco_->value();
    // The cursor and the card stay on their words, wherever the new rows put them.
    const clsStoryWord* cursorWord = cursorRow_ >= 0 ? rows_[size_t(cursorRow_)]->cells()[size_t(cursorCell_)].storyWord() : nullptr;
    const bool card = myWord_->isVisible();
    cardRow_ = -1;
    clearRows();
    for (const auto& item : items) {
        if (const auto* word = std::get_if<std::shared_ptr<clsStoryWord>>(&item)) AddWord(*word);
        else AddPun(std::get<std::shared_ptr<clsPunctuation>>(item));
    }
    RefshPageNum();
    // The scroll positions are restored so that the view stays where it was after the rows are
    // rebuilt.
    tbsco_->setValue(top);
    lrsco_->setValue(left);
    std::tie(cursorRow_, cursorCell_) = findCell(cursorWord);
    if (cursorRow_ >= 0) showCursor();
    if (card) {
        // The card is placed on its word's new cell, or hidden when that word no longer appears on
        // the page.
        const auto [row, cell] = findCell(myWord_->thisWord());
        if (row < 0) {
            hideCard();
            return;
        }
        cardRow_ = row;
        cardLeft_ = rows_[size_t(row)]->cells()[size_t(cell)].left;
        placeCard();
    }
}

std::pair<int, int> ctlTarnlow::findCell(const clsStoryWord* word) const {
    // The first matching cell in reading order is returned; a null word, or a word not on the
    // page, gives {-1, -1}.
    for (int i = 0; word && i < rowCount(); ++i) {
        const auto& cells = rows_[size_t(i)]->cells();
        for (int k = 0; k < int(cells.size()); ++k)
            if (cells[size_t(k)].storyWord() == word) return {i, k};
    }
    return {-1, -1};
}
