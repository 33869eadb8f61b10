// The word card: shown under the word the mouse is on, and the choices made on it written
// back to the document.
#include "reader/view/ctlTarnlow.h"

#include "reader/core/clsDocument.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/myWordControl.h"

#include <QApplication>
#include <algorithm>

void ctlTarnlow::hovered(int rowIndex, clsStoryWord* word, qint32 left) {
    if (rowIndex >= int(rows_.size())) return;
    myWord_->oDocument = oDocument;
    if (!word) {
        myWord_->Clear();
        hideCard();
        return;
    }
    myWord_->SetWord(word, qint16(rowIndex));
    cardRow_ = rowIndex;
    cardLeft_ = left;
    myWord_->raise();
    myWord_->show();
    placeCard();
    if (rowIndex != lastHover_ && lastHover_ < int(rows_.size())) rows_[size_t(lastHover_)]->HideActive();
    lastHover_ = rowIndex;
}

void ctlTarnlow::placeCard() {
    if (cardRow_ < 0 || cardRow_ >= rowCount()) return;
    const ctlSentence* row = rows_[size_t(cardRow_)];
    const double rowTop = pageTop_ + rowTops_[size_t(cardRow_)];
    const QSize desk = picDesk_->size(), card = myWord_->size();
    const int wordTop = px(rowTop), wordBottom = px(rowTop + ctlSentence::rowHeight);
    if (wordBottom <= 0 || wordTop >= desk.height()) {
        hideCard();
        return;
    }
    // Under the word: its row's place on the page, the page's place in the desk.
    int top = px(rowTop + 0.7 * ctlSentence::rowHeight);
    if (top + card.height() > desk.height())
        top = wordTop - card.height() >= 0 ? wordTop - card.height() : std::max(0, desk.height() - card.height());
    const int left = px(pageLeft_ + rowLeft + tw(row->getViewControl()->x()) + cardLeft_);
    myWord_->move(std::clamp(left, 0, std::max(0, desk.width() - card.width())), top);
}

void ctlTarnlow::setDictionary(clsSearchWord* dictionary) { myWord_->setDictionary(dictionary); }
void ctlTarnlow::setSpeaker(clsSpeaker* speaker) { myWord_->setSpeaker(speaker); }

void ctlTarnlow::cardChose(qint32 id, qint32 position, bool forAll) {
    if (!oDocument) return;
    clsStoryWord* shown = myWord_->thisWord();
    if (forAll) {
        oDocument->EnglishModifyFirstChinese(id, position);
        // "Every occurrence" includes this one, whatever it had chosen before.
        if (shown) {
            // Where the meaning does not fit this occurrence's use, the other occurrences show
            // theirs; this one, chosen on, shows the choice as its own.
            shown->SetFirstChineseid(0);
            const int own = shown->shownMeaning() == position ? 0 : position;
            oDocument->StoryWordModify_FirstChinese(shown->StoryWordid, own);
            oDocument->StoryWordModify_iUserDefineChinese(shown->StoryWordid, own);
            shown->SetFirstChineseid(own);
            followWord(shown->Word());
        }
    } else {
        // The occurrence's own position is also what the page builder hands back to the
        // occurrence after loading; without it the choice would not survive a reload.
        oDocument->StoryWordModify_FirstChinese(id, position);
        const auto& story = oDocument->tables().story;
        if (id >= 1 && id < qint32(story.size()))
            oDocument->StoryWordModify_iUserDefineChinese(id, story[size_t(id)].firstChinese);
    }
    emit DocumentChanged();
}

void ctlTarnlow::cardDeleted(qint32 englishRow, qint32 position) {
    if (!oDocument) return;
    const int last = oDocument->tables().english.size() > size_t(englishRow) && englishRow > 0
                         ? oDocument->tables().english[size_t(englishRow)].map[0]
                         : 0;
    oDocument->EnglishDeleteChinese(englishRow, position);
    const clsStoryWord* shown = myWord_->thisWord();
    const clsWord* word = shown ? shown->Word() : nullptr;
    // Own choices on the page follow the document's compaction: the deleted meaning's are
    // dropped, the moved last meaning's take its place.
    const auto& story = oDocument->tables().story;
    for (ctlSentence* row : rows_)
        for (const clsNovelWord& cell : row->cells()) {
            clsStoryWord* o = cell.storyWord();
            const qint32 r = o ? o->StoryWordid : 0;
            if (!o || o->Word() != word || r < 1 || r >= qint32(story.size())) continue;
            const int own = story[size_t(r)].firstChinese;
            const int now = own == position ? 0 : own == last ? position : own;
            if (now == own) continue;
            oDocument->StoryWordModify_FirstChinese(r, now);
            oDocument->StoryWordModify_iUserDefineChinese(r, now);
            o->SetFirstChineseid(now);
        }
    followWord(word);
    emit DocumentChanged();
}

bool ctlTarnlow::hasOwnChoice(const clsStoryWord& occurrence) const {
    if (!oDocument) return false;
    const auto& story = oDocument->tables().story;
    const qint32 r = occurrence.StoryWordid;
    return r >= 1 && r < qint32(story.size()) && (story[size_t(r)].firstChinese != 0 || story[size_t(r)].iUserDefine != 0);
}

void ctlTarnlow::followWord(const clsWord* word) {
    if (!word) return;
    bool holds = false;
    for (ctlSentence* row : rows_)
        for (const clsNovelWord& cell : row->cells()) {
            clsStoryWord* o = cell.storyWord();
            if (!o || o->Word() != word) continue;
            holds = true;
            if (!hasOwnChoice(*o)) o->SetFirstChineseid(0);
        }
    if (holds) relayout();
}

void ctlTarnlow::hideCard() {
    const bool hadKeyboard = myWord_->isAncestorOf(QApplication::focusWidget());
    cardRow_ = -1;
    myWord_->hide();
    if (hadKeyboard) setFocus(Qt::OtherFocusReason);
    // The word's highlight goes with the card, so that resting on the same word again opens it.
    if (lastHover_ < int(rows_.size())) rows_[size_t(lastHover_)]->HideActive();
}
