// Matching and page filling against a small dictionary made by the builder, in process.
#include "ReaderFixture.h"

#include "reader/client/clsWordCollection.h"
#include "reader/core/clsFileExp.h"

namespace {

// Fixture that pages through `doc_` with its own pager and pulls the word occurrences out of a
// page.
class Matching : public ReaderFixture {
protected:
    // Calls Init on every use, so each call restarts paging on `doc_` and returns its first page;
    // the page text written to `text` is thrown away.
    std::shared_ptr<PageCollection> firstPage() {
        pager_.Init(&doc_);
        QString text;
        return pager_.getTopWordList(text);
    }
    // Keeps only the clsStoryWord items, in page order. Punctuation and the page's text item are
    // skipped, so index 0 is the first word occurrence on the page.
    static std::vector<std::shared_ptr<clsStoryWord>> words(const PageCollection& page) {
        std::vector<std::shared_ptr<clsStoryWord>> out;
        for (const PageItem& item : page)
            if (auto w = std::get_if<std::shared_ptr<clsStoryWord>>(&item)) out.push_back(*w);
        return out;
    }
    clsFileExp pager_;
};

}  // namespace

// English rows are 1-based: 1 "Stop", 2 "stopped", 3 "cats", 4 "nothing". Exact matching ignores
// case, so row 1 takes "stop" on both passes. Only the expanded pass matches the inflected rows 2
// and 3. Row 4 has no entry either way. The exact pass runs first on the same document, so the
// expanded pass must fill rows that were left at 0.
TEST_F(Matching, ExactThenExpanded) {
    connectDictionary();
    tokenize(QStringLiteral("Stop stopped cats nothing."));
    for (bool expand : {false, true}) {
        doc_.MatchEnglish(expand);
        const auto& e = doc_.tables().english;
        EXPECT_EQ(e[1].dictEnglish, dictId("stop"));
        EXPECT_EQ(e[2].dictEnglish, expand ? dictId("stop") : 0);
        EXPECT_EQ(e[3].dictEnglish, expand ? dictId("cat") : 0);
        EXPECT_EQ(e[4].dictEnglish, 0);
    }
    // Each pass reports its own progress text, and each starts at 0%.
    EXPECT_TRUE(label_.texts.contains(QStringLiteral("第三步:正在匹配原始单词,请等待.... 0%")));
    EXPECT_TRUE(label_.texts.contains(QStringLiteral("第四步:正在使用扩展匹配原始单词,请等待....0%")));
}

// 120 distinct words give 120 English rows. Progress is reported at 0 and after every 50 rows:
// 50/120 shows as 42% and 100/120 as 83%. No text follows the last 20 rows.
TEST_F(Matching, ProgressEveryFiftyRows) {
    connectDictionary();
    QString text;
    // Every "wN" is a different word, so none of them shares an English row.
    for (int i = 0; i < 120; ++i) text += QStringLiteral("w%1 ").arg(i);
    tokenize(text);
    int yields = 0;
    // The yield hook runs once per 50-row report (at 50 and at 100) and not for the opening 0%
    // text.
    doc_.setYield([&] { ++yields; });
    // Cleared after tokenizing, so only the matching texts are compared.
    label_.texts.clear();
    doc_.MatchEnglish(false);
    EXPECT_EQ(label_.texts, (QStringList{QStringLiteral("第三步:正在匹配原始单词,请等待.... 0%"),
                                         QStringLiteral("第三步:正在匹配原始单词,请等待.... 42% 已经处理:50"),
                                         QStringLiteral("第三步:正在匹配原始单词,请等待.... 83% 已经处理:100")}));
    EXPECT_EQ(yields, 2);
}

// Occurrences are STOPPED, the, cat, stop and xyz. "stop" has three senses in the small dictionary
// (two under v., one under n.). Fetching the first page fills it, so meanings are present without
// an explicit FillWord.
TEST_F(Matching, PageFillingBringsMeaningsTranscriptionsAndHeadwords) {
    connectDictionary();
    tokenize(QStringLiteral("STOPPED the cat, stop xyz."));
    doc_.MatchEnglish(true);
    auto page = firstPage();
    ASSERT_TRUE(page);
    auto occ = words(*page);
    ASSERT_EQ(occ.size(), 5u);
    // occ[3] is the lowercase "stop".
    clsWord* stop = occ[3]->Word();
    EXPECT_EQ(occ[0]->Word()->ChineseCount(), 3);  // STOPPED, under the same entry
    EXPECT_EQ(stop->ChineseCount(), 3);
    EXPECT_EQ(stop->Chinese(1), QStringLiteral("停止"));
    EXPECT_EQ(stop->sAbc, QStringLiteral("stɒp"));
    EXPECT_EQ(stop->DivEnglish(), QStringLiteral("stop"));
    EXPECT_EQ(occ[0]->FirstChinese(true), QStringLiteral("停止"));
    EXPECT_TRUE(occ[1]->bHideChinese);  // "the"
    // "xyz" has no dictionary entry, so its word has no meanings and no first meaning to show.
    EXPECT_EQ(occ[4]->Word()->ChineseCount(), 0);
    EXPECT_TRUE(occ[4]->FirstChinese(true).isEmpty());
    EXPECT_TRUE(label_.texts.endsWith(QStringLiteral("正在匹配英文单词和中文解释完毕.")));
    EXPECT_TRUE(label_.texts.contains(QStringLiteral("正在匹配英文单词和中文解释   100%")));
    // The document holds them now: meanings, map, transcription, the STOPPED row by its stem.
    const doc::EnglishRow& row = doc_.tables().english[size_t(stop->fromThisEnglishArrSid)];
    // map[0] holds the meaning count and map[1..count] the meaning rows, so 3 here is the count
    // for "stop".
    EXPECT_EQ(row.map[0], 3);
    // `abc` is an index into the document's value pool, not the text itself.
    EXPECT_EQ(doc_.getValue(row.abc), QStringLiteral("stɒp"));
    EXPECT_TRUE(doc_.IsMatchChinese(QStringLiteral("stopped")));
    // The word class of the first mapped meaning, taken from the "v." sense.
    EXPECT_EQ(doc_.CX(row.map[1]), QStringLiteral("[v.]"));

    // A second fill of the same page finds everything in the document: no query, no rows.
    label_.texts.clear();
    // Every word on the page already has its meanings in the document. Filling the same page again
    // must send no dictionary query, which would show up as a progress text containing "%".
    doc_.FillWord(*page);
    EXPECT_FALSE(label_.texts.filter(QStringLiteral("%")).size());
    EXPECT_EQ(stop->ChineseCount(), 3);
}

// An occurrence's own choice, loaded with the document, belongs to that occurrence: the word
// (and every occurrence without a choice, on this page or a later one) keeps its first meaning.
TEST_F(Matching, AnOwnChoiceStaysWithItsOccurrence) {
    // Two occurrences of the same word share one clsWord, but each keeps its own chosen meaning
    // through a save and load.
    connectDictionary();
    tokenize(QStringLiteral("stop stop."));
    doc_.MatchEnglish(false);
    auto page = firstPage();
    ASSERT_TRUE(page);
    // Only the first occurrence chooses meaning 2; the second stores no choice.
    doc_.StoryWordModify_FirstChinese(words(*page)[0]->StoryWordid, 2);
    const QString path = dir_.filePath(QStringLiteral("own.QDW"));
    ASSERT_TRUE(doc_.SaveToFile(path));
    clsDocument loaded;
    // `loaded` has no dictionary attached, so the fill below can only use what the saved file
    // holds.
    ASSERT_TRUE(loaded.LoadFileFromQDW(path));
    PageCollection again;
    // Builds the first page straight from the document, without a pager.
    loaded.Top5Statement(again);
    loaded.FillWord(again);
    auto occ = words(again);
    ASSERT_EQ(occ.size(), 2u);
    ASSERT_EQ(occ[0]->Word()->ChineseCount(), 3);
    EXPECT_EQ(occ[0]->FirstChinese(true), occ[0]->Word()->Chinese(2));
    EXPECT_EQ(occ[1]->FirstChinese(true), occ[0]->Word()->Chinese(1));
    // The per-occurrence choice does not change the word's own first meaning.
    EXPECT_EQ(occ[0]->Word()->firstMeaning(), 1);
}

// Deleting a meaning leaves the word's positions and the document's map in step.
TEST_F(Matching, AWordDeletesAMeaningAsTheDocumentDoes) {
    // Builds the same four meanings both in the document and in a standalone clsWord. Meaning 2 is
    // the learner's own, so it is created with id 0 and the own flag set.
    clsWord word;
    const qint32 row = doc_.EnglishAddWord(QStringLiteral("w"), 0, 0, false);
    for (int i = 1; i <= 4; ++i) {
        // Meaning ids 1, 3 and 4 come from the loop counter; the own meaning passes 0.
        const qint32 m = doc_.AddNewChinese(i == 2 ? 0 : i, QString(), QStringLiteral("m%1").arg(i), i == 2);
        doc_.AddEnglishMapWordRelation(row, m);
        word.AddMap(i == 2 ? 0 : i, QStringLiteral("m%1").arg(i), QString(), m, false, i == 2);
    }
    // Deletes position 2 (the own meaning) from both sides, so the remaining three must line up
    // position for position.
    ASSERT_TRUE(word.DeleteChinese(2));
    doc_.EnglishDeleteChinese(row, 2);
    const auto& map = doc_.tables().english[size_t(row)].map;
    // After the deletion, the count in map[0] must equal the word's count, here 3.
    ASSERT_EQ(map[0], word.ChineseCount());
    for (int i = 1; i <= word.ChineseCount(); ++i) EXPECT_EQ(doc_.Chinese(map[size_t(i)]), word.Chinese(i)) << i;
}

// Neither word is in the dictionary, so even expanded matching leaves every dictEnglish at 0.
// Filling the page therefore adds no meanings to the document.
TEST_F(Matching, DocumentWithoutDictionaryWordsStaysUnfilled) {
    connectDictionary();
    tokenize(QStringLiteral("zzz qqq."));
    doc_.MatchEnglish(true);
    for (qint32 i = 1; i <= doc_.thisEnglishCount(); ++i) EXPECT_EQ(doc_.tables().english[size_t(i)].dictEnglish, 0);
    auto page = firstPage();
    EXPECT_EQ(doc_.ChineseCount(), 0);
    for (const auto& o : words(*page)) EXPECT_TRUE(o->FirstChinese(false).isEmpty());
}

TEST_F(Matching, DictionaryWordDropsRepeatedMeaningsAndWritesBack) {
    // A one-entry dictionary whose "n." sense lists the same text twice.
    connectDictionary(
        "word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio\n"
        "echo,ekəu,,\"n. 回声, 回声\\nv. 回响\",,,,,1,1,,,\n");
    tokenize(QStringLiteral("Echo."));
    std::shared_ptr<clsWord> word;
    std::unique_ptr<clsWordCollection> rows;
    QStringList list;
    // Looks up the key "echo" but keeps the spelling "Echo" for the word. The returned list must
    // hold no duplicate meaning, and the word must have exactly the list's meanings.
    EXPECT_EQ(doc_.DictEnglishWordToChinese(QStringLiteral("echo"), QStringLiteral("Echo"), word, rows, &list), 0);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->English(), QStringLiteral("Echo"));
    EXPECT_EQ(word->ChineseCount(), list.size());
    EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), list.size());
    EXPECT_EQ(word->sAbc, QStringLiteral("ekəu"));

    auto page = firstPage();
    auto occ = words(*page);
    // Writes the dictionary word into the document for the first occurrence. The written copy
    // keeps the meanings and the transcription, and English row 1 records the dictionary id.
    auto written = doc_.AddANewWordForStoryWord(*word, occ[0].get(), true);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->ChineseCount(), word->ChineseCount());
    EXPECT_EQ(written->sAbc, QStringLiteral("ekəu"));
    EXPECT_EQ(doc_.tables().english[1].dictEnglish, word->EnglishID());

    std::shared_ptr<clsWord> none;
    // A word the dictionary lacks still returns 0 and a non-null word, only with no meanings. A
    // null list pointer is accepted.
    EXPECT_EQ(doc_.DictEnglishWordToChinese(QStringLiteral("absent"), QStringLiteral("absent"), none, rows, nullptr), 0);
    EXPECT_EQ(none->ChineseCount(), 0);
}

namespace {

// A dictionary of nine entries, most with several senses. "quick" has no transcription.
const char* kManyMeaningRows =
    "word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio\n"
    "stop,stɒp,,\"v. 停止, 阻止\\nn. 车站\",,,,,100,100,,,\n"
    "the,ðə,,\"art. 这, 那\",,,,,1,1,,,\n"
    "cat,kæt,,\"n. 猫\",,,,,500,600,,,\n"
    "dog,dɒg,,\"n. 狗\\nv. 跟踪\",,,,,400,400,,,\n"
    "walk,wɔ:k,,\"v. 走, 步行\\nn. 散步\",,,,,300,300,,,\n"
    "go,gəu,,\"v. 走, 去\",,,,,50,50,,,\n"
    "run,rʌn,,\"v. 跑, 运行\\nn. 跑步\",,,,,200,200,,,\n"
    "house,haus,,\"n. 房子, 住宅\",,,,,250,250,,,\n"
    "quick,,,\"a. 快的, 迅速的\",,,,,350,350,,,\n";

// Sentences whose words come in gradually, so that later pages bring words of their own.
QString manyPagesText() {
    // A mix of dictionary words, case variants, inflected forms, and words absent from this
    // dictionary such as "xyzzy", "plonk" and "hello".
    static const char* const vocabulary[] = {"the",   "cat",   "Stop", "dog",   "xyzzy",   "walked", "go",
                                             "cats",  "walk",  "runs", "HOUSE", "plonk",   "quick",  "stopped",
                                             "dogs",  "going", "run",  "houses", "hello", "went"};
    const int size = int(std::size(vocabulary));
    QString text;
    // A fixed seed, so every run and both documents get the same 90 sentences.
    quint32 seed = 7;
    for (int sentence = 0; sentence < 90; ++sentence) {
        // The usable vocabulary grows by one word every five sentences. Sentence 0 draws from 3
        // words, and from sentence 85 on it draws from all 20 (3 + 85/5 = 20).
        const int known = std::min(size, 3 + sentence / 5);
        for (int w = 0; w < 10; ++w) {
            // A linear congruential step. The high bits, taken modulo `known`, pick the next word.
            seed = seed * 1103515245u + 12345u;
            // Ten words per sentence. Words 0 to 8 are followed by a space and word 9 by the
            // period that ends the sentence.
            text += QString::fromUtf8(vocabulary[(seed >> 16) % quint32(known)]) + (w < 9 ? u' ' : u'.');
        }
        text += u' ';
    }
    return text;
}

// What an occurrence shows once filled: each meaning as word class plus text, the first meaning,
// the transcription and the headword. The defaulted == compares all four fields.
struct FilledWord {
    QStringList meanings;
    QString first, abc, headword;
    bool operator==(const FilledWord&) const = default;
};

// Lets gtest print a mismatch as "meanings/first/abc/headword".
std::ostream& operator<<(std::ostream& out, const FilledWord& w) {
    return out << (w.meanings.join(u'|') + u'/' + w.first + u'/' + w.abc + u'/' + w.headword).toStdString();
}

class FillAtOnce : public ReaderFixture {
protected:
    // Pages through `doc` as the reader does; with `shownFirst` >= 0 the first `shownFirst`
    // pages come one by one and the rest through FillEveryPage. Every occurrence as filled.
    static std::vector<FilledWord> pageThrough(clsDocument& doc, int shownFirst, size_t& pageCount,
                                               bool keepPages = true) {
        // Each call uses its own pager, so the two documents never share paging state.
        clsFileExp pager;
        pager.Init(&doc);
        // With `false`, the pager drops each page as it moves on. The `pages` vector below still
        // holds every page, so the occurrences stay alive for the snapshot.
        pager.setKeepPages(keepPages);
        std::vector<std::shared_ptr<PageCollection>> pages;
        QString text;
        // Fetches the next page and records it. A null or empty page means the end, so the caller
        // stops.
        auto next = [&] {
            auto page = pager.getNextWordList(text);
            if (!page || page->empty()) return false;
            pages.push_back(page);
            return true;
        };
        // `i < shownFirst` is checked before `next()`, so no page is fetched here when
        // `shownFirst` is 0 or -1.
        for (int i = 0; i < shownFirst && next(); ++i) {
        }
        // With -1, the pages are pulled one by one to the end instead of going through
        // FillEveryPage, which is the reference path.
        if (shownFirst >= 0) doc.FillEveryPage(next);
        else while (next()) {
        }
        // Counts only the non-empty pages, so both paths can be compared page for page.
        pageCount = pages.size();
        std::vector<FilledWord> out;
        for (const auto& page : pages)
            for (const PageItem& item : *page)
                if (auto o = std::get_if<std::shared_ptr<clsStoryWord>>(&item)) {
                    // The snapshot is taken after all filling is done, so it records what each
                    // occurrence finally shows.
                    clsWord& w = *(*o)->Word();
                    FilledWord f{{}, (*o)->FirstChinese(false), w.sAbc, w.DivEnglish()};
                    for (int i = 1; i <= w.ChineseCount(); ++i) f.meanings << w.CX(i) + w.Chinese(i);
                    out.push_back(f);
                }
        return out;
    }
};

}  // namespace

// Filling every page from one query chooses what paging through the document chooses, and
// saves the same file.
TEST_F(FillAtOnce, SameMeaningsAndFileAsPageByPage) {
    // The reference document is always paged one by one. Each case varies only how the second
    // document is filled.
    struct Case {
        const char* what;
        bool expand;
        int shownFirst;  // pages filled one by one before the rest at once
        bool keepPages = true;
    };
    const Case cases[] = {
        {"fresh document, expanded matching", true, 0},
        {"fresh document, exact matching only", false, 0},
        {"two pages shown before", true, 2},
        {"pager dropping each page as it moves on", true, 0, false},
    };
    connectDictionary(kManyMeaningRows);
    const QString text = manyPagesText();
    // Both documents get the same text, the same dictionary and the same matching mode, so any
    // difference comes from the filling path.
    for (const Case& c : cases) {
        clsDocument byPage, atOnce;
        for (clsDocument* doc : {&byPage, &atOnce}) {
            QString t = text;
            doc->ProcessFiletoWord(t);
            doc->setDictionary(search_.get());
            doc->MatchEnglish(c.expand);
        }
        size_t pages = 0, pagesAtOnce = 0;
        const auto expected = pageThrough(byPage, -1, pages);
        const auto got = pageThrough(atOnce, c.shownFirst, pagesAtOnce, c.keepPages);
        // At least four pages, so the all-at-once fill really spans several pages.
        EXPECT_GE(pages, 4u) << c.what;
        EXPECT_EQ(pagesAtOnce, pages) << c.what;
        EXPECT_EQ(got, expected) << c.what;
        // More than 100 occurrences with several meanings, so a different choice of meaning or
        // order would show.
        EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](const FilledWord& w) { return w.meanings.size() > 1; }),
                  100)
            << c.what;
        // The saved form must match byte for byte, not only what the pages show.
        EXPECT_EQ(atOnce.toQdw(), byPage.toQdw()) << c.what;
    }
}
