/*
 * Tests the collections that searches return: the HTML search report, row texts, word classes and
 * transcriptions, lesson views over a list of English ids, the one-word filter, the grouped
 * expansion block, and the key. The second fixture builds a larger dictionary. Through readOut, it
 * checks that a search read in batches of any size ends with exactly what the same search read
 * whole gives.
 */
#include "ClientFixture.h"

#include <QRegularExpression>

namespace {

// Every test starts from the three rows and a started client.
class WordCollection : public ClientFixture {
protected:
    void SetUp() override {
        buildWord(kClientRows);
        search = std::make_unique<clsSearchWord>(hooks());
        search->Start();
    }
    // The id of an English word found by full match in the English library, in the form
    // EnglishIDOpenChinese takes.
    qint32 english(const char* w) { return search->dictionary().EnglishLib->FindForFullMatch(QString::fromUtf8(w), false); }

    std::unique_ptr<clsSearchWord> search;
};

TEST_F(WordCollection, SearchReportIsExact) {
    // Language 1 with match 0 is reported as an English EQU search: one word and three map words.
    auto quay = search->Search(QStringLiteral("quay"), 1, 0, 0);
    EXPECT_EQ(quay->QueryReportForHTML(),
              QStringLiteral("<html><head><title>QDX Dictionary</title><meta http-equiv='Content-Type' content='text/html; "
                             "charset=gb2312'><link href='site.css' rel='stylesheet'></head><body bgcolor='#FFFFFF' "
                             "text='#000000'  oncontextmenu='javascript:return false;'><br><FONT size=4 color=blue>Search "
                             "Report:</FONT><br><br><br>Find English Word  EQU    <HR><FONT size=5  color=blue>quay</FONT>"
                             "<br><br>Total <FONT  size=5  color=blue> 1</FONT> for key word <FONT  size=5  "
                             "color=blue>quay</FONT><br><br>Find Map Word <FONT  size=5  color=blue> 3 </FONT>"
                             "</body></html>"));
    // Language 0 with match 3 is reported as a Chinese Include search. Nothing matches zz, so both
    // totals are 0.
    auto none = search->Search(QStringLiteral("zz"), 0, 3, 0);
    EXPECT_TRUE(none->QueryReportForHTML().contains(
        QStringLiteral("Find Chinese Word  Include    <HR><FONT size=5  color=blue>zz</FONT><br><br>Total <FONT  "
                       "size=5  color=blue> 0</FONT>")));
    EXPECT_TRUE(none->QueryReportForHTML().contains(QStringLiteral("Find Map Word <FONT  size=5  color=blue> 0 </FONT>")));
}

TEST_F(WordCollection, RowsGiveTextsClassesAndTranscriptions) {
    auto quay = search->Search(QStringLiteral("quay"), 1, 0, 0);
    // Rows and distinct words count from 1, and a distinct index past the last gives an empty
    // string.
    EXPECT_EQ(quay->English(1), QStringLiteral("quay"));
    EXPECT_EQ(quay->DistinctWord(1), QStringLiteral("quay"));
    EXPECT_EQ(quay->DistinctWord(2), QString());
    QStringList meanings;
    // The meanings come back in no fixed order, so they are sorted before comparing. The
    // translation's line break and commas split it into three meanings.
    for (int i = 1; i <= quay->Count(); ++i) meanings << quay->Chinese(i);
    meanings.sort();
    EXPECT_EQ(meanings, QStringList({"码头", "贴岸码头", "驳岸"}));
    quay->MoveFirst();
    // The stored transcription ki: comes back with the colon turned into the length mark ː. With
    // true it is wrapped for the phonetic font between slashes.
    EXPECT_EQ(quay->getPron(nullptr, false), QStringLiteral("kiː"));
    EXPECT_EQ(quay->getPron(nullptr, true),
              QStringLiteral(" /<FONT face='Kingsoft Phonetic Plain'  size=3  color=blue>kiː</Font>/"));
    // Index 0 gives the same values as the accessors of the row that MoveFirst made current.
    EXPECT_EQ(quay->MapWordGuID(), quay->ChineseGuid(0));
    EXPECT_EQ(quay->MapWord(), quay->Chinese(0));

    auto hello = search->Search(QStringLiteral("hello"), 1, 0, 0);
    ASSERT_GT(hello->Count(), 0);
    hello->MoveFirst();
    EXPECT_EQ(hello->CXA(), QString());  // no word class: no brackets
    auto wharf = search->Search(QStringLiteral("wharf"), 1, 0, 0);
    wharf->MoveFirst();
    // The bracketed class comes from the leading n. of wharf's translation.
    EXPECT_EQ(wharf->CXA(), QStringLiteral("[n.]"));
}

TEST_F(WordCollection, LessonWordsAndTheirMeanings) {
    // Two ids give two lesson words in no fixed order, so the test finds wharf's index before it
    // reads the meanings.
    auto both = search->EnglishIDOpenChinese({english("wharf"), english("quay")});
    EXPECT_EQ(both->LessonEnglishWordCount(), 2);
    const int wharf = both->LessonEnglish(1) == QStringLiteral("wharf") ? 1 : 2;
    // A lesson word's meanings come joined with commas.
    QStringList parts = both->LessonChinese(wharf).split(u',');
    parts.sort();
    EXPECT_EQ(parts, QStringList({"停泊处", "码头"}));
    EXPECT_EQ(both->Count(), 5);  // the filter is cleared again
    EXPECT_EQ(both->LessonPron(wharf), QStringLiteral(" /<FONT face='Kingsoft Phonetic Plain'  size=3  color=blue>wɔːf</Font>/"));
    EXPECT_EQ(both->Count(), 5);  // reading a transcription leaves every row visible too
    // There are only two lesson words, so index 3 reads as empty.
    EXPECT_EQ(both->LessonChinese(3), QString());
}

TEST_F(WordCollection, OnlyThisWordFilters) {
    // The Chinese search gives one distinct word and five rows.
    auto dock = search->Search(QStringLiteral("码头"), 0, 0, 0);
    ASSERT_EQ(dock->DistinctCount(), 1);
    // OnlyThisWord(1) narrows the rows to those whose meaning is that distinct word, until
    // CancelOnlyThisWord restores all five.
    dock->OnlyThisWord(1);
    EXPECT_EQ(dock->Count(), 2);  // quay and wharf each mean 码头
    dock->CancelOnlyThisWord();
    EXPECT_EQ(dock->Count(), 5);
}

TEST_F(WordCollection, ExpansionGroupsByWordClass) {
    auto hello = search->Search(QStringLiteral("hello"), 1, 0, 0);
    // hello has no word class, so its two meanings fall into a single group numbered (1).
    const QString block = hello->MapAllExpantion(1, QStringLiteral("hello"), false);
    EXPECT_TRUE(block.startsWith(QStringLiteral(
        "<FONT size=5  color=blue><STRONG>hello</STRONG></FONT><br>              /<FONT face='Kingsoft Phonetic Plain'  "
        "size=3  color=blue>həˈləu</Font>/<br><br><HR><FONT size=3  >    (1)  --<Font size=4>")))
        << block.toStdString();
    EXPECT_TRUE(block.endsWith(QStringLiteral("</font><br><br> <HR></FONT>")));
    EXPECT_EQ(block.count(QStringLiteral("(1)")), 1);
    EXPECT_EQ(block.count(QStringLiteral("(2)")), 0);
    EXPECT_TRUE(block.contains(QStringLiteral("  <br><br>  你好")));
    EXPECT_EQ(hello->Count(), 2);  // filter cleared

    // A mapped word (second level) of an English search lists its English words with transcriptions.
    const qint32 dockId = search->dictionary().ChineseLib->FindForFullMatch(QStringLiteral("码头"), false);
    // With true the id is read as a mapped Chinese word. Both English words meaning 码头 are listed
    // under the class [n.] with their transcriptions.
    const QString mapped = hello->MapAllExpantion(dockId, QStringLiteral("码头"), true);
    EXPECT_TRUE(mapped.contains(QStringLiteral("(1)  [n.]<Font size=4>")));
    EXPECT_TRUE(mapped.contains(QStringLiteral("quay              /<FONT face='Kingsoft Phonetic Plain'  size=3  color=blue>kiː</Font>/")));
    EXPECT_TRUE(mapped.contains(QStringLiteral("wharf")));
    // An id with no rows gives an empty block.
    EXPECT_EQ(hello->MapAllExpantion(999999, QStringLiteral("x"), true), QString());
}

TEST_F(WordCollection, KeyMarksTheInitialisation) {
    clsWordCollection fresh(search->dictionary());
    EXPECT_EQ(fresh.Key(), QStringLiteral("000000000000"));
    // After a search, the key takes the date-and-time form that the pattern checks.
    auto quay = search->Search(QStringLiteral("quay"), 1, 0, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-(\\d\\d) \\d\\d:\\d\\d:\\1$")).match(quay->Key()).hasMatch())
        << quay->Key().toStdString();
}

}  // namespace

namespace {

// Everything a window reads of a collection, in order.
QStringList readOut(clsWordCollection& c) {
    // Lists the report, both counts, the distinct words, each row's English and Chinese ids joined
    // by a dash, and each lesson word with its meanings and transcription. A difference in content
    // or in order therefore fails the comparison.
    QStringList out{c.QueryReportForHTML(), QString::number(c.Count()), QString::number(c.DistinctCount())};
    for (qint32 i = 1; i <= c.DistinctCount(); ++i) out << c.DistinctWord(i);
    for (qint32 i = 1; i <= c.Count(); ++i)
        out << QStringLiteral("%1-%2").arg(c.EnglishGuID(i)).arg(c.ChineseGuid(i));
    for (qint32 i = 1; i <= c.LessonEnglishWordCount(); ++i)
        out << c.LessonEnglish(i) + c.LessonChinese(i) + c.LessonPron(i);
    return out;
}

// Uses the builder's small dictionary in place of the three rows.
class BatchedCollection : public ClientFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(buildSmallWord(dir_.filePath(QStringLiteral("Word"))), QString());
        search = std::make_unique<clsSearchWord>(hooks());
        search->Start();
    }
    std::unique_ptr<clsSearchWord> search;
};

}  // namespace

// Read a batch at a time, a search answers exactly as read whole: same rows in the same order,
// same words, same report; until then the report holds its place for the number of pairings.
TEST_F(BatchedCollection, AnswersAsTheSearchReadWhole) {
    const struct {
        const char* text;
        int language, match;
    } cases[] = {{"w", 1, 1}, {"0", 1, 3}, {"f", 1, 2}, {"码头", 0, 0}, {"词", 0, 1}, {"zzz", 1, 1}};
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        auto whole = search->Search(text, c.language, c.match, 0);
        ASSERT_TRUE(whole) << c.text;
        const QStringList expected = readOut(*whole);
        for (qsizetype size : {1, 7, 1000}) {
            auto batched = search->BeginSearch(text, c.language, c.match, 0);
            ASSERT_TRUE(batched) << c.text;
            // The number of distinct words is known as soon as the batched search begins.
            EXPECT_EQ(batched->DistinctCount(), whole->DistinctCount()) << c.text;
            qint32 ready = 0;
            // LoadBatch returns true once everything is loaded. Until then the report holds
            // PendingCount in place of the pairing count, and each batch must add ready distinct
            // words, so the loop cannot spin without progress.
            while (!batched->LoadBatch(size)) {
                EXPECT_TRUE(batched->QueryReportForHTML().contains(clsWordCollection::PendingCount)) << c.text;
                EXPECT_GT(batched->DistinctReady(), ready) << c.text;
                ready = batched->DistinctReady();
            }
            EXPECT_EQ(readOut(*batched), expected) << c.text << " " << size;
        }
    }
    // BeginSearch refuses language 2 as Search does.
    EXPECT_EQ(search->BeginSearch(QStringLiteral("quay"), 2, 0, 0), nullptr);
}
