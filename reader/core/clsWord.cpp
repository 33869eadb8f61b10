/*
 * Keeps one English word's meanings, each with its Chinese text, class label and document row,
 * addressed by 1-based positions. Two picks sit beside the list: first_, the meaning shown by
 * default, and chosen_, the learner's explicit choice, where 0 means none. Choosing, deleting or
 * replacing meanings emits ChangeFirstChinese with a chid and a position for listeners. meaningFor
 * turns each meaning into a wordclass use, and wordclass::fittingMeaning picks the one that suits
 * a tagged occurrence. DivEnglish asks the library for the headword only when it is first needed.
 */
#include "reader/core/clsWord.h"

#include "common/TextRules.h"
#include "dictserver/interface/LibraryObject.h"
#include "wordclass/WordUse.h"

void clsWord::InitData(qint32 dictEnglish, const QString& english) {
    englishId_ = dictEnglish;
    english_ = english;
}

QString clsWord::English() const { return common::trimSpaces(english_); }

QString clsWord::DivEnglish() {
    // The fetch runs only while the cache is empty, the id is positive and a library is set. An
    // empty answer leaves the cache empty, so the next call asks again.
    if (divEnglish_.isEmpty() && englishId_ > 0 && library_) divEnglish_ = library_->getValueByFixid(englishId_);
    return divEnglish_;
}

// at() gives null outside 1..ChineseCount, so position 0 or a position past the end yields 0, an
// empty string or false instead of failing.
qint32 clsWord::Chineseid(int i) const { return at(i) ? at(i)->chid : 0; }
QString clsWord::Chinese(int i) const { return at(i) ? at(i)->chinese : QString(); }
// The appended space lets FirstChinese join class and text directly: "[n.]" and "猫" give "[n.] 猫".
QString clsWord::CX(int i) const { return at(i) ? at(i)->cx + u' ' : QString(); }
bool clsWord::bUserDefine(int i) const { return at(i) && at(i)->userDefine; }
qint32 clsWord::iID(int i) const { return at(i) ? at(i)->row : 0; }

bool clsWord::AddMap(qint32 chid, const QString& chinese, const QString& cx, qint32 row, bool isFirst,
                     bool userDefined) {
    // Only dictionary meanings (non-zero chid, not user-defined) count as duplicates. A user
    // meaning with chid 0 is always appended.
    if (chid != 0)
        for (const Meaning& m : meanings_)
            if (m.chid == chid && !m.userDefine) return true;
    meanings_.push_back({chid, cx, chinese, userDefined, row});
    // isFirst makes the meaning just added the default; its position is the new count, so the
    // third meaning added gives first_ = 3.
    if (isFirst) first_ = ChineseCount();
    return false;
}

void clsWord::Clear() {
    meanings_.clear();
    first_ = 0;
    chosen_ = 0;
}

int clsWord::meaningFor(const QByteArray& tag, bool properSenses) const {
    // Untagged occurrences show first_ if it is set, else 1 when any meaning exists, else 0.
    if (tag.isEmpty()) return ChineseCount() > 0 ? (first_ > 0 ? first_ : 1) : 0;
    QList<wordclass::WordUse> uses;
    uses.reserve(ChineseCount());
    // One use per meaning, in list order, so fittingMeaning sees the uses in the same order as the
    // positions.
    for (const Meaning& m : meanings_) uses << wordclass::useOfMeaning(m.cx, m.chinese);
    return wordclass::fittingMeaning(tag, uses, chosen_, properSenses);
}

int clsWord::setFirstChinese(int position, bool allOccurrences) {
    // A position past the count is refused with 0 and changes nothing. With two meanings,
    // setFirstChinese(3) returns 0. Position 0 clears the choice but still shows meaning 1.
    if (position > ChineseCount()) return 0;
    first_ = position == 0 ? 1 : position;
    chosen_ = position;
    // Emitted on every accepted call, even when chid and position are unchanged.
    emit ChangeFirstChinese(Chineseid(first_), first_, allOccurrences);
    return first_;
}

QString clsWord::FirstChinese(bool hideCX, int position) {
    if (meanings_.empty()) return {};
    int i = position;
    // Position 0 means the default. Reading it also fixes first_ at 1 when it was unset, so
    // firstMeaning goes from 0 to 1.
    if (i == 0) {
        if (first_ == 0) first_ = 1;
        i = first_;
    }
    // Out-of-range positions fall back to 1; position 9 with one meaning shows meaning 1.
    if (i < 1 || i > ChineseCount()) i = 1;
    return hideCX ? Chinese(i) : CX(i) + Chinese(i);
}

bool clsWord::DeleteChinese(int i) {
    // Dictionary meanings and out-of-range positions are refused with false.
    if (!bUserDefine(i)) return false;
    // The last meaning takes the deleted one's place, as in the document's map, so that
    // positions keep naming the same meanings on both sides.
    if (i != ChineseCount()) meanings_[size_t(i - 1)] = meanings_.back();
    meanings_.pop_back();
    if (first_ > ChineseCount()) first_ = ChineseCount() > 0 ? 1 : 0;
    // A choice of the deleted meaning is cleared. A choice of the old last meaning follows it into
    // slot i: with three meanings, chosen 3 and position 1 deleted, chosen_ becomes 1.
    if (chosen_ == i) chosen_ = 0;
    else if (chosen_ > ChineseCount()) chosen_ = i;
    emit ChangeFirstChinese(Chineseid(1), 1, true);
    return true;
}

void clsWord::ChangeToANewWord(clsWord& other) {
    meanings_.clear();
    chosen_ = 0;
    // Every copied meaning is marked as a dictionary meaning, whatever flag it had in other.
    for (const Meaning& m : other.meanings_) meanings_.push_back({m.chid, m.cx, m.chinese, false, m.row});
    // This may fetch the headword through other's library.
    divEnglish_ = other.DivEnglish();
    emit ChangeFirstChinese(Chineseid(1), 1, true);
}
