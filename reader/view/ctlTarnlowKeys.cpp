// The keyboard: the word cursor that walks the page, and the keys that scroll, page and open
// the card.
#include "reader/view/ctlTarnlow.h"

#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/myWordControl.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScrollBar>
#include <algorithm>

// Moves a keyboard cursor over the page's word cells and drives scrolling, page turns and the word
// card from keys. moveCursor builds the visible word cells in reading order and steps through
// them, scrollRowIntoView keeps the chosen row on the desk, and showCursor draws a frame around
// the cell and describes it to assistive tools. openCardAtCursor hands the cursor's word to
// hovered and gives the keyboard to the card, whose list sends Left, Right and Escape back here.
// The cursor lives in cursorRow_ and cursorCell_, which are -1 when there is none.
bool ctlTarnlow::moveCursor(bool forward) {
    // Each pair is (row index, cell index), gathered row by row and left to right, so the vector's
    // order is reading order.
    std::vector<std::pair<int, int>> words;
    for (int i = 0; i < rowCount(); ++i) {
        if (rows_[size_t(i)]->isHidden()) continue;
        const auto& cells = rows_[size_t(i)]->cells();
        for (int k = 0; k < int(cells.size()); ++k)
            if (cells[size_t(k)].bIsWord) words.emplace_back(i, k);
    }
    // No word on the page leaves the cursor where it was, and the caller learns that nothing
    // moved.
    if (words.empty()) return false;
    auto at = std::find(words.begin(), words.end(), std::pair(cursorRow_, cursorCell_));
    // The cursor is not on a listed word: there is none yet, or its row was hidden or rebuilt.
    if (at == words.end()) {
        // A new cursor starts on the words the learner sees.
        const double desk = tw(picDesk_->height());
        // A word is in view only when its whole row lies between the desk's top edge and its
        // bottom edge.
        const auto inView = [&](const std::pair<int, int>& w) {
            const double top = pageTop_ + rowTops_[size_t(w.first)];
            return top >= 0 && top + ctlSentence::rowHeight <= desk;
        };
        if (forward) {
            at = std::find_if(words.begin(), words.end(), inView);
            if (at == words.end()) at = words.begin();
        } else {
            const auto last = std::find_if(words.rbegin(), words.rend(), inView);
            // Going back takes the last word in view, or the page's last word when none is in
            // view; std::prev of base() turns the reverse iterator into the element it points at.
            at = last == words.rend() ? words.end() - 1 : std::prev(last.base());
        }
    } else if (forward ? at + 1 == words.end() : at == words.begin()) {
        return false;
    } else {
        at += forward ? 1 : -1;
    }
    cursorRow_ = at->first;
    cursorCell_ = at->second;
    scrollRowIntoView(cursorRow_);
    showCursor();
    return true;
}

void ctlTarnlow::showCursor() {
    // A row of -1, a row that no longer exists or a cell past the row's end hides the frame
    // instead of drawing it.
    if (cursorRow_ < 0 || cursorRow_ >= rowCount() || cursorCell_ >= int(rows_[size_t(cursorRow_)]->cells().size())) {
        cursorFrame_->hide();
        return;
    }
    const ctlSentence* row = rows_[size_t(cursorRow_)];
    const clsNovelWord& cell = row->cells()[size_t(cursorCell_)];
    const int left = row->x() + row->getViewControl()->x() + px(cell.left);
    // The frame extends 3 pixels beyond the cell on every side; its width is the cell's width plus
    // 60 units, converted to pixels, plus 6.
    cursorFrame_->setGeometry(left - 3, row->y() - 3, px(cell.Width + 60) + 6, row->height() + 6);
    clsStoryWord* word = cell.storyWord();
    QStringList about;
    if (word && word->Word() && !word->Word()->sAbc.isEmpty()) about << word->Word()->sAbc;
    if (word) about << word->FirstChinese(settings_->bHideCX);
    cursorFrame_->setAccessibleName(word ? word->English() : QString());
    cursorFrame_->setAccessibleDescription(about.join(u' ').trimmed());
    cursorFrame_->raise();
    cursorFrame_->show();
    // The focus event is raised only while the page has the focus, so a screen reader is not
    // pulled away from another widget.
    if (hasFocus()) {
        QAccessibleEvent moved(cursorFrame_, QAccessible::Focus);
        QAccessible::updateAccessibility(&moved);
    }
}

void ctlTarnlow::openCardAtCursor() {
    // With no cursor, the first word in view is chosen first; a page without words opens nothing.
    if (cursorRow_ < 0 && !moveCursor(true)) return;
    const clsNovelWord& cell = rows_[size_t(cursorRow_)]->cells()[size_t(cursorCell_)];
    hovered(cursorRow_, cell.storyWord(), cell.left);
    myWord_->takeKeyboard();
}

int ctlTarnlow::heightForRows(int rows) const {
    // The first row is counted at full height and each further row at one row step. For rows = 1
    // the sheet is rowHeight + 100; each extra row adds rowSpacing * rowHeight.
    const double sheet = (rows - 1) * rowSpacing * ctlSentence::rowHeight + ctlSentence::rowHeight + 100;
    return px(10 + sheet) + lrsco_->sizeHint().height();
}

QPoint ctlTarnlow::keyboardMenuPoint() const {
    if (cursorFrame_->isVisible()) return cursorFrame_->mapToGlobal(QPoint(0, cursorFrame_->height()));
    // Without a visible cursor, the menu opens at a fixed point 300 units in from the desk's top
    // left corner.
    return picDesk_->mapToGlobal(QPoint(px(300), px(300)));
}

void ctlTarnlow::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    if (cursorFrame_->isVisible()) showCursor();  // tells a screen reader where the cursor is
}

void ctlTarnlow::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // A screen of rows less one, so that the last row read stays in sight.
    const double screen = std::max(tw(picDesk_->height()) - rowSpacing * ctlSentence::rowHeight, rowSpacing * ctlSentence::rowHeight);
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: scrollByRow(event->key() == Qt::Key_Down); break;
    case Qt::Key_Right:
    case Qt::Key_Left: {
        // A card that has the keyboard follows the cursor to the next word.
        const bool cardKeys = myWord_->isVisible() && myWord_->isAncestorOf(QApplication::focusWidget());
        if (moveCursor(event->key() == Qt::Key_Right) && cardKeys) openCardAtCursor();
        break;
    }
    case Qt::Key_Space:
        // Space scrolls one screen, or one screen back with Shift; when the page cannot scroll
        // that way, it turns the page in the same direction.
        if (!scrollBy(shift ? -screen : screen)) emit TurnPage(!shift);
        break;
    case Qt::Key_PageDown:
        if (!scrollBy(screen)) emit TurnPage(true);
        break;
    case Qt::Key_PageUp:
        if (!scrollBy(-screen)) emit TurnPage(false);
        break;
    case Qt::Key_Home: SetPageShow(true); break;
    case Qt::Key_End: SetPageShow(false); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: openCardAtCursor(); break;
    case Qt::Key_Escape:
        // With no card open, Escape is ignored so that a parent widget can handle it.
        if (!myWord_->isVisible()) {
            event->ignore();
            return;
        }
        hideCard();
        setFocus(Qt::OtherFocusReason);
        break;
    case Qt::Key_Menu: emit PageMenuKey(); break;
    case Qt::Key_F10:
        // A plain F10 is left to the parent; only Shift+F10 opens the page menu here.
        if (!shift) {
            event->ignore();
            return;
        }
        emit PageMenuKey();
        break;
    // Keys not handled here go to the base class and are not marked accepted.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}
