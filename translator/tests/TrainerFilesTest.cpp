// The trainer's files byte for byte, and the readers' searches over them.
#include "ClsINI.h"
#include "SystemLibraryWriter.h"
#include "TrainerFixture.h"
#include "TrainerVocabulary.h"
#include "WordRules.h"
#include "cUser.h"
#include "cWordSearch.h"
#include "common/Gb18030.h"
#include "tests/RealRows.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

// Four bytes, least significant first: le32(1) is 01 00 00 00, the form of every id and index
// field in the word files.
QByteArray le32(qint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// Width counts bytes of the code page, not characters: "n. 甲" is five bytes (甲 takes two, as the
// 35-character cut below shows), so 65 spaces make it 70.
QByteArray field(const QString& text, int width) {
    QByteArray b = common::toCodePage(text);
    return b + QByteArray(width - b.size(), ' ');
}

// One 12-byte index record: link, word id, meaning id, each a le32.
QByteArray indexRecord(qint32 link, qint32 word, qint32 meaning) { return le32(link) + le32(word) + le32(meaning); }

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(TrainerFiles, WordFilesByteForByte) {
    QTemporaryDir dir;
    QString error;
    // The words go in as b then A, yet the English file below holds A first with id 1, so the
    // writer orders the words before numbering them.
    ASSERT_TRUE(OrvoWriter::write(dir.path(), {{"b", "bi:", {"n. 乙"}}, {"A", "", {"n. 甲", "v. 丙"}}}, error));
    const QString at = dir.path() + u'/';
    EXPECT_EQ(readAll(at + "wordEnglish.orvo"),
              le32(1) + field("A", 30) + field("", 28) + le32(2) + field("b", 30) + field("bi:", 28));
    // Each meaning record is a le32 id and a 70-byte text. Record 0 is blank, and ids follow word
    // order, with A's two meanings before b's one.
    EXPECT_EQ(readAll(at + "wordChinese.orvo"), le32(0) + field("", 70) + le32(1) + field("n. 甲", 70) + le32(2) +
                                                    field("v. 丙", 70) + le32(3) + field("n. 乙", 70));
    // The 12 zero bytes fill the place of record 0; word 1 (A) owns meanings 1 and 2.
    const QByteArray index = QByteArray(12, '\0') + indexRecord(1, 1, 1) + indexRecord(2, 1, 2) + indexRecord(3, 2, 3);
    for (const char* name : {"mIndex.orvo", "eIndex.orvo", "cIndex.orvo"}) EXPECT_EQ(readAll(at + name), index) << name;
}

TEST(TrainerFiles, WordIndexPutsThePrimaryMeaningWhereTheSearchMeetsIt) {
    // Many words with several meanings: whatever position the bisection lands on, the search
    // returns each word's meanings in the written order.
    std::vector<TrainerWord> words;
    // Zero-padded names (i = 5 gives w05) keep text order equal to numeric order.
    for (int i = 0; i < 40; ++i)
        words.push_back({QStringLiteral("w%1").arg(i, 2, 10, QChar(u'0')), "",
                         {QStringLiteral("甲%1").arg(i), QStringLiteral("乙%1").arg(i), QStringLiteral("丙%1").arg(i)}});
    TrainerFixture fixture(words);
    cWordSearch search;
    search.epEnum = MatchMode::Exact;
    const QString w = fixture.words();
    for (int i = 0; i < 40; ++i) {
        // The upper-case query finds the lower-case word, and of the three meanings written only
        // the first two come back, in order.
        const auto found = search.FindWordByOnlyAEnglish(QStringLiteral("W%1").arg(i, 2, 10, QChar(u'0')), {},
                                                         w + "mIndex.orvo", w + "cIndex.orvo", w + "eIndex.orvo",
                                                         w + "wordChinese.orvo", w + "wordEnglish.orvo");
        ASSERT_EQ(found.size(), 2u) << i;
        EXPECT_EQ(found[0].sChinese, QStringLiteral("甲%1").arg(i));
        EXPECT_EQ(found[1].sChinese, QStringLiteral("乙%1").arg(i));
    }
}

TEST(TrainerFiles, SystemLibraryByteForByte) {
    SystemLibraryWriter::Paths paths;
    paths[syslib::Chinese] = "/w/wordChinese.orvo";
    paths[syslib::MainIndex] = "/w/mIndex.orvo";
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(SystemLibraryWriter::layout(paths, bytes, error));
    // Eight path slots of 150 bytes fill 1200, two 0xFF bytes follow, then a 124-byte block and
    // 824 zero bytes: 2150 in all.
    ASSERT_EQ(bytes.size(), 1202 + 124 + 824);
    EXPECT_EQ(bytes.mid(0, 150), field("/w/wordChinese.orvo", 150));
    // An unset slot is all spaces.
    EXPECT_EQ(bytes.mid(150, 150), field("", 150));
    EXPECT_EQ(bytes.mid(300, 150), field("/w/mIndex.orvo", 150));
    EXPECT_EQ(bytes.mid(1200, 2), QByteArray("\xff\xff", 2));
    // The 124-byte block starts at 1202, so this le32 lies at 1222.
    EXPECT_EQ(bytes.mid(1202 + 20, 4), le32(0));  // highest user record
    EXPECT_EQ(bytes.mid(1326), QByteArray(824, '\0'));

    // One byte more than a slot holds, so the layout is refused.
    paths[syslib::English] = QString(151, u'x');
    EXPECT_FALSE(SystemLibraryWriter::layout(paths, bytes, error));
}

TEST(TrainerFiles, MeaningTextsUseChineseMarksBetweenSenses) {
    // The input has a literal backslash-n between senses. Commas become "，", the label [医] moves
    // behind its sense after "；", and the full-width parenthesis becomes its own entry.
    EXPECT_EQ(TrainerVocabulary::meaningTexts(splitTranslation("vt. 放弃, 抛弃, 遗弃\\nn. [医] 疼痛, 痛\\nn. 书籍（book的复数）")),
              QStringList({"vt. 放弃，抛弃，遗弃", "n. 疼痛，痛；[医]", "n. 书籍", "book的复数"}));
    // Each 长 takes two bytes, so 35 of them fill the 70-byte field and everything after, the 短
    // part included, is dropped.
    const QStringList longOne =
        TrainerVocabulary::meaningTexts(splitTranslation(QString(40, u'长') + ", " + QString(40, u'短')));
    EXPECT_EQ(longOne, QStringList{QString(35, u'长')});  // cut to the 70-byte field
}

// Real rows: inflected forms read as their base form's sense, and those without a rank or tag
// of their own are taken when their base form has one.
TEST(TrainerFiles, InflectedFormsShowTheirBaseFormsSense) {
    TrainerVocabulary vocabulary({{"was", "be"}});
    QString error;
    ASSERT_TRUE(parseEcdict(kRealRows, [&](const EcdictEntry& e) { vocabulary.add(e); }, error));
    QHash<QString, QStringList> meanings;
    for (const TrainerWord& w : vocabulary.words()) meanings.insert(w.english, w.meanings);
    // GetFirstMeaning cuts a meaning to its first sense, as "n. 猫，猫科动物" gives 猫; each form must
    // show its base form's.
    const struct {
        const char* word;
        const char* shortMeaning;
    } cases[] = {{"is", "是"}, {"are", "是"}, {"was", "是"}, {"met", "遇见"}, {"went", "去"},
                 {"cats", "猫"}, {"had", "有"}, {"a", "一个"}, {"Mr", "先生"}, {"run", "跑"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(meanings.contains(c.word)) << c.word;
        EXPECT_EQ(wordrules::GetFirstMeaning(meanings[c.word].front()), QString::fromUtf8(c.shortMeaning)) << c.word;
    }
    EXPECT_EQ(meanings["is"].value(1), "be的现在式第三人称");
}

class WordIndexSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // Word ids at positions 1..8: 1 1 3 3 3 4 5 7; the bisection meets word 3 at position 4.
        const QByteArray table = QByteArray(12, '\0') + indexRecord(10, 1, 1) + indexRecord(11, 1, 2) +
                                 indexRecord(12, 3, 3) + indexRecord(13, 3, 4) + indexRecord(14, 3, 5) +
                                 indexRecord(15, 4, 6) + indexRecord(16, 5, 7) + indexRecord(17, 7, 8);
        writeFile(dir.path() + "/e.orvo", table);
        // Only the English index path is given; the result is ignored, but the index stays loaded
        // for FindWordByEnglisIndex.
        search.FindWordByOnlyAEnglish("x", {}, {}, {}, dir.path() + "/e.orvo", {}, {});  // loads the indexes
    }
    std::vector<qint32> links(qint32 word) {
        std::vector<qint32> out;
        for (const cWordIndex& r : search.FindWordByEnglisIndex(word)) out.push_back(r.lIndex);
        return out;
    }
    QTemporaryDir dir;
    cWordSearch search;
};

TEST_F(WordIndexSearch, FindsRunsAtTheEndsAndInTheMiddle) {
    EXPECT_EQ(links(1), (std::vector<qint32>{10, 11}));
    EXPECT_EQ(links(7), (std::vector<qint32>{17}));
    // The bisection meets word 3 at its middle record, link 13; the record after it comes next
    // (14), then the one before (12).
    EXPECT_EQ(links(3), (std::vector<qint32>{13, 14, 12}));  // found, following, preceding
    EXPECT_EQ(links(5), (std::vector<qint32>{16}));
    // 0 lies below every id, 2 and 6 fall in gaps, 8 is past the end, and -1 is negative.
    for (qint32 absent : {0, 2, 6, 8, -1}) EXPECT_TRUE(links(absent).empty()) << absent;
    // Record 0 is not counted: nine 12-byte records give 8.
    EXPECT_EQ(search.EWordIndexCount(), 8);
}

TEST(TrainerFiles, WordAndMeaningSearchEdges) {
    TrainerFixture fixture(sampleWords());
    const QString w = fixture.words();
    cDBEnglish english;
    english.setEnglishDBFile(w + "wordEnglish.orvo");
    english.setEnglishDBFile(w + "missing.orvo");  // not taken over
    EXPECT_EQ(english.EnglishDBFile(), w + "wordEnglish.orvo");
    english.LoadAllWord();
    EXPECT_EQ(english.Count(), qint32(sampleWords().size()));

    auto words = [&](const QString& word, MatchMode mode) {
        QStringList out;
        for (const cWordEnglish& e : english.FindEnglishWordInMemoryByStr(word, mode)) out << e.sEnglish;
        return out.join(u',').toStdString();
    };
    EXPECT_EQ(words("china", MatchMode::Exact), "China,china");  // letter-case twins are both found
    EXPECT_EQ(words("ca", MatchMode::Exact), "");
    EXPECT_EQ(words("st", MatchMode::Prefix), "stop,study");
    EXPECT_EQ(words("pp", MatchMode::Contains), "happy");
    EXPECT_EQ(words("ok", MatchMode::Suffix), "book");
    EXPECT_EQ(words("1abc", MatchMode::Prefix), "");  // a digit compares with record 0 only
    EXPECT_EQ(words("abc", MatchMode::Prefix), "abc");
    qint32 from = -5, to = -5;
    // A digit has no range, so from and to keep the -5 they had.
    english.GetEnglishOrder("9", from, to);
    EXPECT_EQ(from, -5);
    // The sample holds two words in s, stop and study, and the range for S is one apart.
    english.GetEnglishOrder("S", from, to);
    EXPECT_EQ(to - from, 1);

    cDBChinese chinese;
    chinese.setChineseDBFile(w + "wordChinese.orvo");
    EXPECT_EQ(chinese.FindChineseWordByIndex(1).sChinese, "ABC");  // meanings in word order
    // Ids 0, negatives, Count() and beyond all yield an empty record with lIndex 0, so the valid
    // ids stay below Count().
    for (qint32 id : {0, -3, chinese.Count(), chinese.Count() + 1}) {
        const cWordChinese none = chinese.FindChineseWordByIndex(id);
        EXPECT_EQ(none.lIndex, 0) << id;
        EXPECT_TRUE(none.sChinese.isEmpty()) << id;
    }

    cWordSearch search;
    search.epEnum = MatchMode::Exact;
    // The sixth path, the meaning file, is missing, yet cat is still found in two rows, one per
    // meaning, with empty Chinese.
    const auto withoutMeanings = search.FindWordByOnlyAEnglish("CAT", {}, w + "mIndex.orvo", w + "cIndex.orvo",
                                                               w + "eIndex.orvo", w + "gone.orvo", w + "wordEnglish.orvo");
    ASSERT_EQ(withoutMeanings.size(), 2u);
    EXPECT_EQ(withoutMeanings[0].sEnglish, "cat");
    EXPECT_TRUE(withoutMeanings[0].sChinese.isEmpty());
}

TEST(TrainerFiles, ExactSearchMeetsWordsOfOtherLettersInFileOrder) {
    // ASCII records are compared where they lie, others as text: the bisection must see one order.
    std::vector<TrainerWord> words;
    // Accented and plain twins, the prefix Caf and the longer cafés and cafeteria share one file;
    // each lower-cased query must find exactly its own word.
    for (const char* word : {"cafe", "café", "cafés", "cafeteria", "Caf", "naïve", "naive", "zoë", "zoe"})
        words.push_back({QString::fromUtf8(word), "", {"n. 词"}});
    TrainerFixture fixture(words);
    cDBEnglish english;
    english.setEnglishDBFile(fixture.words() + "wordEnglish.orvo");
    for (const TrainerWord& word : words) {
        const auto found = english.FindEnglishWordInMemoryByStr(word.english.toLower(), MatchMode::Exact);
        ASSERT_EQ(found.size(), 1u) << word.english.toStdString();
        EXPECT_EQ(found[0].sEnglish, word.english);
    }
    EXPECT_TRUE(english.FindEnglishWordInMemoryByStr(u"caf\u00e8"_qs, MatchMode::Exact).empty());
}

TEST(TrainerFiles, SystemLibraryReaderFallsBackToTheWordFolder) {
    QTemporaryDir dir;
    const QString folder = dir.path() + "/word/";
    QDir().mkpath(folder);
    writeFile(folder + "wordEnglish.orvo", "x");
    writeFile(folder + "mIndex.orvo", "x");

    // Two 1202-byte libraries with no user block: one of spaces whose second slot names a missing
    // file, and one of NUL bytes.
    QByteArray onlyPaths(1202, ' ');
    onlyPaths.replace(150, 150, field(dir.path() + "/nowhere", 150));  // names a missing file
    QByteArray nulPadded(1202, '\0');
    for (const QByteArray& bytes : {onlyPaths, nulPadded}) {
        writeFile(dir.path() + "/System.mdb", bytes);
        cUser user(folder);
        ASSERT_TRUE(user.LoadUserDefine(dir.path() + "/System.mdb"));
        // Each empty or missing stored path falls back to the default file in the folder given to
        // cUser.
        EXPECT_EQ(user.sDBEnglish(), folder + "wordEnglish.orvo");
        EXPECT_EQ(user.sDBMIndex(), folder + "mIndex.orvo");
        EXPECT_EQ(user.sDBChinese(), "");  // neither stored nor default file exists
        EXPECT_TRUE(user.users().empty());
    }
    EXPECT_FALSE(cUser(folder).LoadUserDefine(dir.path() + "/none.mdb"));
}

TEST(TrainerFiles, IniReader) {
    QTemporaryDir dir;
    const QString ini = dir.path() + "/WordWispon.ini";
    // Section and key differ from the query in case and spacing, lines end in CRLF, and an earlier
    // section holds the same key, which must not be taken.
    writeFile(ini, common::toCodePage(u"[Other]\r\nSystem.mdb=/elsewhere\r\n[wordwispen]\r\n system.MDB =  /路径/System.mdb  \r\n"));
    ClsINI reader;
    // The value's surrounding spaces are trimmed, and its code-page text reads back as 路径.
    EXPECT_EQ(reader.VBReadIni("WordWispen", "System.mdb", ini), "/路径/System.mdb");
    EXPECT_EQ(reader.VBReadIni("WordWispen", "Missing", ini), "");
    EXPECT_EQ(reader.VBReadIni("Absent", "System.mdb", ini), "");
    EXPECT_EQ(reader.VBReadIni("WordWispen", "System.mdb", dir.path() + "/none.ini"), "");
    writeFile(ini, "[WordWispen]\nSystem.mdb=" + QByteArray(200, 'v') + "\n");
    // A 200-character value comes back cut to 126.
    EXPECT_EQ(reader.VBReadIni("WordWispen", "System.mdb", ini).size(), 126);
}
