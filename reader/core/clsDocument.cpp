/*
 * Keeps the document's tables and the lookups over them: each add or modify method changes a row
 * and marks the document dirty, and each getter guards its row so an out-of-range row gives 0, an
 * empty text or false. Row 0 is never read by the getters or index loops, so 0 stands for "none"
 * and counts are the table size minus one. Four indexes map a value text, a lower-case word, a
 * dictionary chid and a token to their rows. Each is built from the tables on first use, then kept
 * current by the add methods, and thrown away by clearContent and dropIndexes so that the next use
 * rebuilds it.
 */
#include "reader/core/clsDocument.h"

#include "common/Gb18030.h"
#include "common/MessageBox.h"
#include "common/TextRules.h"
#include "reader/client/clsSearchWord.h"
#include "shared/clsStatePool.h"

clsDocument::clsDocument() = default;
clsDocument::~clsDocument() = default;

void clsDocument::status(const QString& text) const {
    if (pool_) pool_->TopStateMessage(text);
}

void clsDocument::yield() const {
    if (yield_) yield_();
}

LibraryObject* clsDocument::englishLibrary() const {
    return dictionary_ ? dictionary_->dictionary().EnglishLib.get() : nullptr;
}

// Interns a text by exact match, with case and spaces counted. Calling AddValue("cat") twice
// returns the same row and grows the table once, so only a new text marks the document dirty.
qint32 clsDocument::AddValue(const QString& text) {
    QHash<QString, qint32>& index = valueIndex();
    auto it = index.constFind(text);
    if (it != index.constEnd()) return *it;
    const qint32 row = t_.values.append(text);
    index.insert(text, row);
    dirty();
    return row;
}

QString clsDocument::getValue(qint32 row) const {
    return t_.values.text(row);
}

// Both row fields of the word hold the English row. The library is null while no dictionary is
// set.
std::shared_ptr<clsWord> clsDocument::newWord(qint32 row, qint32 dictEnglish, const QString& english) const {
    auto word = std::make_shared<clsWord>();
    word->InitData(dictEnglish, english);
    word->lEnglish_sId = row;
    word->fromThisEnglishArrSid = row;
    word->setLibrary(englishLibrary());
    return word;
}

// Uses the same trimmed, lower-case key as EnglishAddWord and the word index build, so " Cat"
// finds the row added for "cat".
std::shared_ptr<clsWord> clsDocument::wordOf(const QString& word) const {
    return wordIndex().value(common::lowerCase(common::trimSpaces(word)));
}

// Deduplicates by trimmed, lower-case key: adding "Cat" and then "cat" returns one row, which
// keeps the first spelling as its value. A nonzero `value` is stored as the word's text row
// instead of interning the word.
qint32 clsDocument::EnglishAddWord(const QString& english, qint32 dictEnglish, qint32 value, bool mustModify) {
    const QString word = common::trimSpaces(english);
    const QString key = common::lowerCase(word);
    QHash<QString, std::shared_ptr<clsWord>>& words = wordIndex();
    auto it = words.constFind(key);
    if (it != words.constEnd()) {
        clsWord& w = **it;
        const qint32 row = w.fromThisEnglishArrSid;
        // Only a positive dictionary id replaces the old one. The document turns dirty only when
        // the id differs, but the word object is reinitialised either way.
        if (mustModify && dictEnglish > 0 && validEnglish(row)) {
            if (t_.english[size_t(row)].dictEnglish != dictEnglish) dirty();
            t_.english[size_t(row)].dictEnglish = dictEnglish;
            w.InitData(dictEnglish, w.English());
        }
        return row;
    }
    // The new row's number is the table size before the push, and it is also stored as the row's
    // own id.
    const qint32 row = qint32(t_.english.size());
    doc::EnglishRow r;
    r.id = row;
    r.value = value != 0 ? value : AddValue(word);
    r.dictEnglish = dictEnglish;
    t_.english.push_back(r);
    words.insert(key, newWord(row, dictEnglish, word));
    dirty();
    return row;
}

qint32 clsDocument::AddNewChinese(qint32 chid, const QString& cx, const QString& chinese, bool bUserDefine) {
    QHash<qint32, QList<qint32>>& meanings = meaningIndex();
    // One row per meaning and class: a meaning that two words share under different classes
    // ("不" adv. for not, n. for no) keeps each word's own.
    if (chid != 0)
        for (qint32 row : meanings.value(chid))
            if (common::trimSpaces(getValue(t_.chinese[size_t(row)].cx)) == common::trimSpaces(cx)) return row;
    // The next row of the table: a file with repeated chids indexes fewer rows than it holds.
    const qint32 row = qint32(t_.chinese.size());
    // A chid of 0 skips both the lookup and the index, so every such call appends a fresh row. An
    // empty class is stored as value 0 rather than as an interned empty text.
    doc::ChineseRow r;
    r.chid = chid;
    r.chinese = AddValue(chinese);
    r.cx = cx.isEmpty() ? 0 : AddValue(cx);
    r.bUserDefine = doc::vbBool(bUserDefine);
    r.self = row;
    t_.chinese.push_back(r);
    if (chid != 0) meanings[chid] << row;
    dirty();
    return row;
}

// map[0] holds the meaning count and map[1..n] hold Chinese rows; the method returns the meaning's
// 1-based position. With map {2, 7, 9}, adding 9 returns 2, and adding 4 gives {3, 7, 9, 4} and
// returns 3. It returns 0 for a bad row, or for a full map after a message.
int clsDocument::AddEnglishMapWordRelation(qint32 englishRow, qint32 chineseRow) {
    if (!validEnglish(englishRow)) return 0;
    doc::EnglishRow& r = t_.english[size_t(englishRow)];
    const int n = r.map[0];
    for (int i = 1; i <= n; ++i)
        if (r.map[size_t(i)] == chineseRow) return i;
    if (n >= doc::kMaxMeanings) {
        common::showMessage(QStringLiteral("当前英文[") + getValue(r.value) +
                            QStringLiteral("]的映射关系已经满了,不能再增加新的内容了"));
        return 0;
    }
    r.map[size_t(n + 1)] = chineseRow;
    r.map[0] = n + 1;
    dirty();
    return n + 1;
}

// Fills the hole with the last entry, so the order changes: deleting position 1 from {3, 7, 9, 4}
// leaves {2, 4, 9}.
void clsDocument::EnglishDeleteChinese(qint32 englishRow, int position) {
    if (!validEnglish(englishRow)) return;
    doc::EnglishRow& r = t_.english[size_t(englishRow)];
    const int n = r.map[0];
    if (position < 1 || position > n) return;
    if (position != n) r.map[size_t(position)] = r.map[size_t(n)];
    r.map[0] = n - 1;
    dirty();
}

// Only the count is reset. Old entries stay in the array but are never read past map[0].
void clsDocument::EnglishClearMap(qint32 englishRow) {
    if (!validEnglish(englishRow)) return;
    t_.english[size_t(englishRow)].map[0] = 0;
    dirty();
}

void clsDocument::EnglishModifyDictEnglishId(qint32 englishRow, qint32 dictEnglish) {
    if (!validEnglish(englishRow) || t_.english[size_t(englishRow)].dictEnglish == dictEnglish) return;
    t_.english[size_t(englishRow)].dictEnglish = dictEnglish;
    dirty();
}

// An empty class is stored as 0. A text that interns to the row already held leaves the document
// clean.
void clsDocument::EnglishModifyABC(qint32 englishRow, const QString& abc) {
    if (!validEnglish(englishRow)) return;
    doc::EnglishRow& r = t_.english[size_t(englishRow)];
    const qint32 v = abc.isEmpty() ? 0 : AddValue(abc);
    if (r.abc == v) return;
    r.abc = v;
    dirty();
}

void clsDocument::EnglishModifyFirstChinese(qint32 englishRow, int position) {
    if (!validEnglish(englishRow)) return;
    doc::EnglishRow& r = t_.english[size_t(englishRow)];
    // A position outside 0 to the meaning count becomes 0. The document is marked dirty even when
    // the value is unchanged.
    r.firstChinese = quint8(position > r.map[0] || position < 0 ? 0 : position);
    dirty();
}

// These occurrence setters all return 0 and ignore an invalid story row.
int clsDocument::StoryWordModify_HideChinese(qint32 occurrenceRow, bool flag) {
    if (validStory(occurrenceRow)) {
        t_.story[size_t(occurrenceRow)].bHideChinese = doc::vbBool(flag);
        dirty();
    }
    return 0;
}

int clsDocument::StoryWordModify_UseEnglishInTrans(qint32 occurrenceRow, bool flag) {
    if (validStory(occurrenceRow)) {
        t_.story[size_t(occurrenceRow)].bUseEnglish = doc::vbBool(flag);
        dirty();
    }
    return 0;
}

int clsDocument::StoryWordModify_iUserDefineChinese(qint32 occurrenceRow, qint32 value) {
    if (validStory(occurrenceRow)) {
        t_.story[size_t(occurrenceRow)].iUserDefine = value;
        dirty();
    }
    return 0;
}

// The position is checked against the meaning count of the occurrence's word, found by going from
// story row to token, to serial row, to English row. A token outside 1 to Count leaves n at 0, so
// only 0 is stored.
int clsDocument::StoryWordModify_FirstChinese(qint32 occurrenceRow, int position) {
    if (!validStory(occurrenceRow)) return 0;
    doc::StoryRow& s = t_.story[size_t(occurrenceRow)];
    const qint32 token = s.token;
    const qint32 english = token >= 1 && token <= Count() ? t_.serial[size_t(token)].english : 0;
    const int n = validEnglish(english) ? t_.english[size_t(english)].map[0] : 0;
    s.firstChinese = quint8(position > n || position < 0 ? 0 : position);
    dirty();
    return 0;
}

bool clsDocument::IsMatchChinese(const QString& word) const {
    const auto w = wordOf(word);
    return w && IsMatchChinese(w->fromThisEnglishArrSid);
}

bool clsDocument::IsMatchChinese(qint32 englishRow) const {
    return validEnglish(englishRow) && t_.english[size_t(englishRow)].map[0] > 0;
}

// The first Chinese row for the chid, or 0 for an unknown chid or for chid 0. The result is
// remembered so that the const overload returns it afterwards.
qint32 clsDocument::ChidToArrIndex(qint32 chid) {
    lastChidRow_ = chid != 0 ? meaningIndex().value(chid).value(0) : 0;
    return lastChidRow_;
}

// Chinese text comes back trimmed, while CX returns the class text as stored.
QString clsDocument::Chinese(qint32 row) const {
    return row >= 1 && row <= ChineseCount() ? common::trimSpaces(getValue(t_.chinese[size_t(row)].chinese)) : QString();
}

QString clsDocument::CX(qint32 row) const {
    return row >= 1 && row <= ChineseCount() ? getValue(t_.chinese[size_t(row)].cx) : QString();
}

// Returns the flag as the text "True" or "False", and an empty text for an out-of-range row.
QString clsDocument::bUserDefine(qint32 row) const {
    if (row < 1 || row > ChineseCount()) return {};
    return t_.chinese[size_t(row)].bUserDefine ? QStringLiteral("True") : QStringLiteral("False");
}

QString clsDocument::getChinese(qint32 chid) { return Chinese(ChidToArrIndex(chid)); }
QString clsDocument::getCx(qint32 chid) { return CX(ChidToArrIndex(chid)); }
// An unknown chid gives row 0, which reads as false.
bool clsDocument::getbUserDefine(qint32 chid) {
    const qint32 row = ChidToArrIndex(chid);
    return row != 0 && t_.chinese[size_t(row)].bUserDefine != 0;
}

qint32 clsDocument::Serialid(qint32 i) const { return i >= 1 && i <= Count() ? t_.serial[size_t(i)].id : 0; }
quint8 clsDocument::enType(qint32 i) const { return i >= 1 && i <= Count() ? t_.serial[size_t(i)].enType : 0; }
QString clsDocument::SearialValue(qint32 i) const {
    return i >= 1 && i <= Count() ? getValue(t_.serial[size_t(i)].value) : QString();
}

// Gets or creates the story row of a token. A token past the index's end grows the index first, so
// asking for token 5 with no row appends a row, records it under 5 and returns it.
qint32 clsDocument::storyRowOf(qint32 token) {
    std::vector<qint32>& occurrences = occurrenceIndex();
    if (size_t(token) >= occurrences.size()) occurrences.resize(size_t(token) + 1);
    qint32& indexed = occurrences[size_t(token)];
    if (indexed != 0) return indexed;
    const qint32 row = qint32(t_.story.size());
    doc::StoryRow s;
    s.id = row;
    s.token = token;
    t_.story.push_back(s);
    indexed = row;
    dirty();
    return row;
}

// Resets loadedWhole_ to true along with the tables and indexes, while the pool, yield, dictionary
// and tagger hooks are left as set.
void clsDocument::clearContent() {
    t_ = doc::Tables();
    dropIndexes();
    lastChidRow_ = 0;
    loadedWhole_ = true;
    IsDerty = false;
    IsNewFile = false;
}

void clsDocument::dropIndexes() {
    valueIndex_.reset();
    wordIndex_.reset();
    meaningIndex_.reset();
    occurrenceIndex_.reset();
    tagIndex_.reset();
}

QHash<QString, qint32>& clsDocument::valueIndex() {
    if (valueIndex_) return *valueIndex_;
    auto& index = valueIndex_.emplace();
    index.reserve(qsizetype(t_.values.size()));
    // A text or chid seen twice keeps its first row (rows start at 1, so 0 is a new entry).
    for (qint32 i = 1; i < qint32(t_.values.size()); ++i) {
        qint32& row = index[t_.values.text(i)];
        if (row == 0) row = i;
    }
    return index;
}

// Built from const methods through the mutable optional, with each entry a fresh word object. When
// two rows share a lower-case key, insert keeps the later row, unlike valueIndex, which keeps the
// first.
QHash<QString, std::shared_ptr<clsWord>>& clsDocument::wordIndex() const {
    if (wordIndex_) return *wordIndex_;
    auto& index = wordIndex_.emplace();
    index.reserve(qsizetype(t_.english.size()));
    for (qint32 i = 1; i <= thisEnglishCount(); ++i) {
        const doc::EnglishRow& r = t_.english[size_t(i)];
        const QString word = getValue(r.value);
        index.insert(common::lowerCase(common::trimSpaces(word)), newWord(i, r.dictEnglish, word));
    }
    return index;
}

QHash<qint32, QList<qint32>>& clsDocument::meaningIndex() {
    if (meaningIndex_) return *meaningIndex_;
    auto& index = meaningIndex_.emplace();
    index.reserve(qsizetype(t_.chinese.size()));
    // Lists rows per chid in table order and leaves out chid 0, so ChidToArrIndex returns the
    // lowest row.
    for (qint32 i = 1; i <= ChineseCount(); ++i)
        if (t_.chinese[size_t(i)].chid != 0) index[t_.chinese[size_t(i)].chid] << i;
    return index;
}

std::vector<qint32>& clsDocument::occurrenceIndex() {
    if (occurrenceIndex_) return *occurrenceIndex_;
    // Only the document's own tokens are ever looked up; a row naming any other is unreachable.
    auto& index = occurrenceIndex_.emplace(t_.serial.size(), 0);
    for (qint32 i = 1; i < qint32(t_.story.size()); ++i) {
        const qint32 token = t_.story[size_t(i)].token;
        // When two story rows name the same token, the later row replaces the earlier one in the
        // index.
        if (token >= 1 && token <= Count()) index[size_t(token)] = i;
    }
    return index;
}
