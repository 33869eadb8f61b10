/*
 * Represents one word occurrence on a page: its token id, its spelling, and the shared clsWord it
 * points to. It listens to that word's ChangeFirstChinese signal and re-emits each change once.
 * The meaning shown is the occurrence's own choice when that is in range, and otherwise the word's
 * pick for the occurrence's tag.
 */
#include "reader/core/clsStoryWord.h"

#include "common/TextRules.h"

void clsStoryWord::Init(qint32 tokenId, const QString& text, std::shared_ptr<clsWord> word) {
    lpsId = tokenId;
    english_ = text;
    // The old link is dropped so that a reused occurrence stops following its previous word.
    disconnect(link_);
    word_ = std::move(word);
    if (word_) link_ = connect(word_.get(), &clsWord::ChangeFirstChinese, this, &clsStoryWord::onWordChanged);
    // buildPage calls this after InitAllValue, so "the" hides its Chinese whatever the stored flag
    // says.
    if (common::lowerCase(text) == u"the") bHideChinese = true;
}

void clsStoryWord::InitAllValue(bool hideChinese, qint32 ownPosition, bool useEnglish, qint32 storyRow) {
    bHideChinese = hideChinese;
    // Position 0 means the occurrence has no choice of its own.
    FirstChineseId = quint8(ownPosition);
    bUseEnglish = useEnglish;
    StoryWordid = storyRow;
}

void clsStoryWord::setUse(const QByteArray& tag, bool properSenses) {
    tag_ = tag;
    properSenses_ = properSenses;
}

int clsStoryWord::shownMeaning() const {
    if (!word_) return 0;
    // For example, with 3 meanings, FirstChineseId 2 shows meaning 2, while 0 or 5 falls back to
    // the word's pick for this tag.
    if (FirstChineseId >= 1 && FirstChineseId <= word_->ChineseCount()) return FirstChineseId;
    return word_->meaningFor(tag_, properSenses_);
}

QString clsStoryWord::FirstChinese(bool hideCX) {
    const int shown = shownMeaning();
    return shown > 0 ? word_->FirstChinese(hideCX, shown) : QString();
}

void clsStoryWord::FillAListBox(QStringList& list) const {
    list.clear();
    if (!word_) return;
    for (int i = 1; i <= word_->ChineseCount(); ++i) {
        if (word_->Chinese(i).isEmpty()) continue;
        // User-defined meanings get a ">" prefix.
        list << (word_->bUserDefine(i) ? QStringLiteral(">") : QString()) + word_->CX(i) + word_->Chinese(i);
    }
}

void clsStoryWord::Clear() {
    english_.clear();
    disconnect(link_);
    word_.reset();
}

QString clsStoryWord::English() const { return common::trimSpaces(english_); }

// The word's choice reaches the page through shownMeaning(); an occurrence keeps its own.
void clsStoryWord::onWordChanged(qint32 chid, int position, bool allOccurrences) {
    Q_UNUSED(allOccurrences);
    // A repeat of the same chid and position is not emitted again.
    if (chid == lastChid_ && position == lastPosition_) return;
    lastChid_ = chid;
    lastPosition_ = position;
    emit ChangeFirstChinese(chid);
}
