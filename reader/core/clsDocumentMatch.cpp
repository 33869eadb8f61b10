// clsDocument: tying words to the dictionary and filling their meanings.
#include "reader/core/clsDocument.h"

#include "common/TextRules.h"
#include "reader/client/clsSearchWord.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {

QString percentOf(qint64 done, qint64 total) {
    return QString::number(total > 0 ? qint64(std::nearbyint(double(done) / double(total) * 100)) : 0);
}

const QString kFillProgress = QStringLiteral("正在匹配英文单词和中文解释   ");

}  // namespace

// Runs the full-match step over the document's English rows, which are numbered from 1. All
// spellings go to the library in one call, and the reply is read back by position: ids[i - 1]
// belongs to row i. Only a positive id is written to a row.
void clsDocument::MatchEnglish(bool bMatchExpand) {
    static const QString step = QStringLiteral("第三步:正在匹配原始单词,请等待.... ");
    status(step + QStringLiteral("0%"));
    LibraryObject* library = englishLibrary();
    const qint32 upper = thisEnglishCount();
    if (library && upper > 0) {
        // All distinct words in one call.
        QStringList words;
        words.reserve(upper);
        // The words are collected in row order so that reply position i - 1 maps back to row i.
        for (qint32 i = 1; i <= upper; ++i) words << getValue(t_.english[size_t(i)].value);
        const QList<qint32> ids = library->FindForFullMatchAll(words);
        for (qint32 i = 1; i <= upper; ++i) {
            // A reply shorter than the word list leaves the remaining rows unmatched: they read as
            // id 0 and are not written.
            const qint32 id = i - 1 < ids.size() ? ids[i - 1] : 0;
            if (id > 0) EnglishModifyDictEnglishId(i, id);
            // Progress is reported and control yielded every 50 rows. For example, with 120 rows
            // the updates come at row 50 (42%) and row 100 (83%); no 100% update is sent here.
            if (i % 50 == 0) {
                status(step + percentOf(i, upper) + QStringLiteral("% 已经处理:") + QString::number(i));
                yield();
            }
        }
    }
    // The expand step still runs when there is no library or no rows, but it returns at once in
    // that case.
    if (bMatchExpand) MatchEnglishExpand();
}

// Sends only the rows whose dictEnglish is still 0 after the full match. rows records their row
// numbers in ascending order, so the second loop can pair each reply entry with its row using a
// single cursor k that advances in step with i.
void clsDocument::MatchEnglishExpand() {
    static const QString step = QStringLiteral("第四步:正在使用扩展匹配原始单词,请等待....");
    status(step + QStringLiteral("0%"));
    LibraryObject* library = englishLibrary();
    const qint32 upper = thisEnglishCount();
    if (!library || upper <= 0) return;
    QStringList words;
    QList<qint32> rows;
    for (qint32 i = 1; i <= upper; ++i)
        if (t_.english[size_t(i)].dictEnglish == 0) {
            words << getValue(t_.english[size_t(i)].value);
            rows << i;
        }
    // If every row already has an id, the library is not called.
    const QList<qint32> ids = words.isEmpty() ? QList<qint32>() : library->FindWordExpandAll(words);
    qsizetype k = 0;
    for (qint32 i = 1; i <= upper; ++i) {
        // The k-th reply entry belongs to rows[k]. For example, with rows {2, 5} and ids {7, 0},
        // row 2 gets id 7 and row 5 stays 0.
        if (k < rows.size() && rows[k] == i) {
            const qint32 id = k < ids.size() ? ids[k] : 0;
            if (id > 0) EnglishModifyDictEnglishId(i, id);
            ++k;
        }
        // Progress counts every row, not just the unmatched ones, so the percentage tracks
        // position in the whole table.
        if (i % 50 == 0) {
            status(step + percentOf(i, upper) + QStringLiteral("% 已经处理:") + QString::number(i));
            yield();
        }
    }
}

// The pairing rows of many English ids from one query, each id's row numbers in the result.
struct clsDocument::Pairings {
    // Holds the ids the query asked for. cover() checks against this set, so an id that returned
    // no rows still counts as covered and simply yields no lines.
    QSet<qint32> ids;
    // Owns the query result. FillWord reads it through pairings_ only while FillEveryPage keeps it
    // alive.
    std::unique_ptr<clsWordCollection> rows;
    // Maps each id to its 1-based row numbers in rows. Each list is ascending because it is built
    // by scanning the rows in order.
    QHash<qint32, QList<qint32>> linesOf;

    // Whether the rows answer a query for `query`.
    bool cover(const QList<qint32>& query) const {
        // An empty query is always covered; linesFor then returns no lines.
        return std::all_of(query.begin(), query.end(), [this](qint32 id) { return ids.contains(id); });
    }
    // The rows a query for `query` alone gives: the same rows, in the same order.
    QList<qint32> linesFor(const QList<qint32>& query) const {
        QList<qint32> lines;
        for (qint32 id : query) lines += linesOf.value(id);
        // Merges the per-id lists into one ascending list. For example, query {9, 4} with
        // linesOf[9] = {1, 5} and linesOf[4] = {2} gives {1, 2, 5}.
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

// Makes one dictionary query for every distinct matched id in the document, groups the result rows
// by id, and exposes them through pairings_ while buildNextPage is called until it returns false.
// This lets each page's FillWord reuse the rows instead of querying again.
void clsDocument::FillEveryPage(const std::function<bool()>& buildNextPage) {
    Pairings all;
    QList<qint32> query;
    for (qint32 i = 1; i <= thisEnglishCount(); ++i) {
        const qint32 id = t_.english[size_t(i)].dictEnglish;
        // Rows for which IsMatchChinese holds are filled from the document's own map in FillWord,
        // so their ids are not asked for.
        if (id > 0 && !IsMatchChinese(i) && !all.ids.contains(id)) {
            all.ids.insert(id);
            query << id;
        }
    }
    if (dictionary_ && !query.isEmpty()) all.rows = dictionary_->EnglishIDOpenChinese(query);
    const qint32 total = all.rows ? all.rows->Count() : 0;
    for (qint32 line = 1; line <= total; ++line) all.linesOf[all.rows->EnglishGuID(line)] << line;
    // pairings_ points at a local variable, so it must be cleared before this function returns.
    pairings_ = &all;
    while (buildNextPage()) {
    }
    pairings_ = nullptr;
}

// Works through the page's occurrences in three stages. Words already matched in the document are
// filled straight from it. Words with a dictionary id but no meanings are grouped by id, and their
// meanings are added to the document and related to each word. Finally, each of those words reads
// back what was added.
void clsDocument::FillWord(PageCollection& page) {
    status(QStringLiteral("正在读取数据 ...."));
    QList<qint32> query;
    // Every word object under its id: two spellings of one entry (stop, stopped) both get filled.
    QHash<qint32, std::vector<std::shared_ptr<clsWord>>> byId;
    for (PageItem& item : page) {
        auto* occurrence = std::get_if<std::shared_ptr<clsStoryWord>>(&item);
        // Skips non-occurrence items, such as punctuation, and occurrences that have no word.
        if (!occurrence || !*occurrence || !(*occurrence)->Word()) continue;
        clsStoryWord& o = **occurrence;
        if (IsMatchChinese(o.English())) {
            FillWordFromDocument(*o.Word(), &o);
        } else if (o.Word()->ChineseCount() == 0 && o.Word()->EnglishID() > 0) {
            auto& list = byId[o.Word()->EnglishID()];
            // An id enters the query only once, the first time it is seen; later words with the
            // same id just join its list.
            if (list.empty()) query << o.Word()->EnglishID();
            // A shared word object reached from several occurrences is kept only once, so it is
            // related to each row only once.
            if (std::find(list.begin(), list.end(), o.sharedWord()) == list.end()) list.push_back(o.sharedWord());
        }
    }
    status(QStringLiteral("正在匹配英文单词和中文解释..."));
    std::unique_ptr<clsWordCollection> asked;
    clsWordCollection* rows = nullptr;
    QList<qint32> lines;
    // The prefetched rows are reused only if they cover every id this page needs; otherwise the
    // page makes a query of its own.
    if (pairings_ && pairings_->cover(query)) {
        rows = pairings_->rows.get();
        lines = pairings_->linesFor(query);
    } else if (dictionary_) {
        asked = dictionary_->EnglishIDOpenChinese(query);
        rows = asked.get();
        for (qint32 line = 1; rows && line <= rows->Count(); ++line) lines << line;
    }
    // With no prefetch and no dictionary, rows stays null and total is 0, so the loop below never
    // touches rows.
    const qint32 total = qint32(lines.size());
    std::vector<std::shared_ptr<clsWord>> filled;
    QSet<clsWord*> seen;
    for (qint32 e = 1; e <= total; ++e) {
        // blockEnd is the last line of the 50-line block that contains e, capped at total. For
        // example, with total 120, e = 51 gives blockEnd 100 (83%), and e = 101 gives 120 (100%).
        const qint32 blockEnd = std::min<qint32>(((e - 1) / 50 + 1) * 50, total);
        if ((e - 1) % 50 == 0) status(kFillProgress + percentOf(blockEnd, total) + u'%');
        const auto words = byId.constFind(rows->EnglishGuID(lines[e - 1]));
        if (words != byId.constEnd()) {
            // The meaning's row for this word's class: a meaning shared by several words keeps
            // each word's class.
            const qint32 r = AddNewChinese(rows->ChineseGuid(0), rows->CXA(), rows->Chinese(0), false);
            const QString headword = rows->English(0);
            QString pron;
            // The pronunciation is read at most once per row, and only if some word in the group
            // still lacks one.
            bool pronRead = false;
            for (const auto& word : *words) {
                // Every word in the group is related to the meaning's row, including words already
                // seen on earlier rows.
                AddEnglishMapWordRelation(word->fromThisEnglishArrSid, r);
                // seen keeps filled free of duplicates, so each word is refilled only once after
                // the loop.
                if (!seen.contains(word.get())) {
                    seen.insert(word.get());
                    filled.push_back(word);
                }
                word->SetDivEnglish(headword);
                if (word->sAbc.isEmpty()) {
                    if (!pronRead) pron = rows->getPron(nullptr, false);
                    pronRead = true;
                    word->sAbc = pron;
                    if (!word->sAbc.isEmpty()) EnglishModifyABC(word->fromThisEnglishArrSid, word->sAbc);
                }
            }
        }
        status(kFillProgress + percentOf(blockEnd, total) + u'%');
    }
    // These words started with no meanings, so each one fills from the map built above. No
    // occurrence is passed, so no occurrence's own choice is applied here.
    for (const auto& word : filled) FillWordFromDocument(*word, nullptr);
    status(common::trimSpaces(kFillProgress) + QStringLiteral("完毕."));
}

// Finds the English row through the indexed word for this spelling. map[0] holds the count n, and
// entries 1..n hold Chinese row numbers. Meanings are added only when the word holds fewer than n.
void clsDocument::FillWordFromDocument(clsWord& word, clsStoryWord* occurrence) {
    const auto indexed = wordOf(word.English());
    if (!indexed || !validEnglish(indexed->fromThisEnglishArrSid)) return;
    const qint32 rowId = indexed->fromThisEnglishArrSid;
    doc::EnglishRow& r = t_.english[size_t(rowId)];
    const int n = r.map[0];
    if (word.ChineseCount() < n) {
        for (int i = 1; i <= n; ++i) {
            const qint32 m = r.map[size_t(i)];
            if (m < 1 || m > ChineseCount()) continue;  // a damaged file may name a row it lacks
            const doc::ChineseRow& c = t_.chinese[size_t(m)];
            word.AddMap(c.chid, common::trimSpaces(getValue(c.chinese)), common::trimSpaces(getValue(c.cx)), m,
                        i == r.firstChinese, c.bUserDefine != 0);
        }
        // A stored first choice beyond the count is reset to 0 and the document is marked changed.
        // For example, with n = 2, a firstChinese of 3 becomes 0.
        if (r.firstChinese > n) {
            r.firstChinese = 0;
            dirty();
        }
        word.setFirstChinese(r.firstChinese, true);
        // An occurrence's own choice is its own: the word's first meaning stays the one
        // every other occurrence shows.
        if (occurrence && validStory(occurrence->StoryWordid)) {
            const quint8 own = t_.story[size_t(occurrence->StoryWordid)].firstChinese;
            // An own choice outside 1..n is ignored, and the occurrence keeps its current value.
            if (own >= 1 && own <= n) occurrence->SetFirstChineseid(own);
        }
    }
    // A zero abc leaves the word's pronunciation unchanged.
    if (r.abc > 0) word.sAbc = getValue(r.abc);
}

// Always returns 0; callers learn the outcome from opWord and opWordColl. The collection is walked
// with MoveFirst and MoveNext, and the index 0 reads the current row. The first row's English id
// starts the word, and rows repeating an earlier Chinese text are skipped. The row number i is
// passed to AddMap, so the numbers jump after a skipped row: rows A, A, B give 1 and 3.
int clsDocument::DictEnglishWordToChinese(const QString& spEnglish, const QString& spSouEnglish,
                                          std::shared_ptr<clsWord>& opWord, std::unique_ptr<clsWordCollection>& opWordColl,
                                          QStringList* FillObj) {
    opWord = std::make_shared<clsWord>();
    opWord->setLibrary(englishLibrary());
    opWordColl = dictionary_ ? dictionary_->Search(spEnglish, 1, 0, 0) : nullptr;
    if (!opWordColl || opWordColl->Count() == 0) return 0;
    opWordColl->MoveFirst();
    opWord->InitData(opWordColl->EnglishGuID(0), spSouEnglish);
    opWord->SetDivEnglish(spEnglish);
    QSet<QString> seen;
    const qint32 count = opWordColl->Count();
    for (qint32 i = 1; i <= count; ++i) {
        const qint32 chid = opWordColl->ChineseGuid(0);
        const QString chinese = opWordColl->Chinese(0);
        const QString cx = opWordColl->CXA();
        if (!seen.contains(chinese)) {
            seen.insert(chinese);
            opWord->AddMap(chid, chinese, cx, i, false, false);
            if (FillObj) *FillObj << cx + chinese;
            // The headword ends up as the English of the last row with a distinct meaning.
            opWord->SetDivEnglish(opWordColl->English(0));
        }
        // The pronunciation comes from the first row that gives a non-empty one.
        if (opWord->sAbc.isEmpty()) opWord->sAbc = opWordColl->getPron(nullptr, false);
        opWordColl->MoveNext();
    }
    return 0;
}

// Writes opWord into the document and returns the indexed word for its spelling. When
// bFillEnglishMap is set and an occurrence is given, that indexed word is first refilled from the
// rebuilt map.
std::shared_ptr<clsWord> clsDocument::AddANewWordForStoryWord(clsWord& opWord, clsStoryWord* osWord,
                                                               bool bFillEnglishMap) {
    const qint32 r = EnglishAddWord(opWord.English(), opWord.EnglishID(), 0, true);
    // The map is cleared first so that it holds only opWord's meanings, in opWord's order.
    EnglishClearMap(r);
    for (int i = 1; i <= opWord.ChineseCount(); ++i)
        AddEnglishMapWordRelation(r, AddNewChinese(opWord.Chineseid(i), opWord.CX(i), opWord.Chinese(i),
                                                   opWord.bUserDefine(i)));
    if (osWord && validStory(osWord->StoryWordid)) {
        doc::StoryRow& s = t_.story[size_t(osWord->StoryWordid)];
        // Resetting the occurrence's own choice makes it follow the word's first meaning again.
        s.firstChinese = 0;
        s.bHideChinese = doc::vbBool(osWord->bHideChinese);
        s.bUseEnglish = doc::vbBool(osWord->bUseEnglish);
        dirty();
    }
    std::shared_ptr<clsWord> w = wordOf(opWord.English());
    if (!osWord || !bFillEnglishMap || !w) return w;
    // FillWordFromDocument adds meanings only while the word holds fewer than the map lists, so
    // the word is cleared before it is refilled.
    w->Clear();
    FillWordFromDocument(*w, osWord);
    // The headword and pronunciation from opWord replace whatever the refill read, and the
    // pronunciation is also stored on the row.
    w->SetDivEnglish(opWord.DivEnglish());
    w->sAbc = opWord.sAbc;
    EnglishModifyABC(r, opWord.sAbc);
    return w;
}
