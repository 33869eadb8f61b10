// The headless commands against a small dictionary in this process.
#include "HeadlessFixture.h"

#include "dictserver/interface/InProcessServer.h"
#include "reader/app/InterlinearPage.h"
#include "reader/core/clsDocument.h"

TEST_F(HeadlessFixture, NewMatchesFillsSavesAndExports) {
    ASSERT_EQ(run({"new", path("story.txt"), path("s.QDW"), "--xml", path("s.xml"), "--fill-all"}), 0);
    clsDocument doc;
    ASSERT_TRUE(doc.LoadFileFromQDW(path("s.QDW")));
    auto cat = doc.wordOf(QStringLiteral("cat"));
    EXPECT_GT(cat->EnglishID(), 0);
    EXPECT_TRUE(doc.IsMatchChinese(QStringLiteral("cat")));
    EXPECT_TRUE(doc.IsMatchChinese(QStringLiteral("Abandoned")));  // by expansion
    EXPECT_EQ(doc.SearialValue(doc.Count() - 1), QStringLiteral("cats"));
    QFile xml(path("s.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_EQ(xml.readAll(), doc.toXml());

    ASSERT_EQ(run({"export", path("s.QDW"), "--xml", path("t.xml")}), 0);
    QFile t(path("t.xml"));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), doc.toXml());
}

TEST_F(HeadlessFixture, ManualLeavesWordsUnmatched) {
    ASSERT_EQ(run({"new", path("story.txt"), path("m.QDW"), "--manual"}), 0);
    clsDocument doc;
    ASSERT_TRUE(doc.LoadFileFromQDW(path("m.QDW")));
    for (qint32 i = 1; i <= doc.thisEnglishCount(); ++i) EXPECT_EQ(doc.tables().english[size_t(i)].dictEnglish, 0);
    EXPECT_EQ(doc.ChineseCount(), 0);
}

TEST_F(HeadlessFixture, ShowPrintsWordsWithTranscriptionAndMeaning) {
    ASSERT_EQ(run({"new", path("story.txt"), path("s.QDW")}), 0);
    ASSERT_EQ(run({"show", path("s.QDW")}), 0);
    EXPECT_TRUE(shown_.startsWith(QStringLiteral("-- page 1 --\n")));
    const QStringList lines = shown_.split(u'\n');
    ASSERT_GE(lines.size(), 4);
    const QString english = lines[1], pron = lines[2], meaning = lines[3];
    EXPECT_TRUE(english.startsWith(QStringLiteral("The cat"))) << shown_.toStdString();
    // Each word's transcription and meaning start in its column.
    const qsizetype quay = english.indexOf(QStringLiteral("quay"));
    EXPECT_EQ(pron.indexOf(QStringLiteral("/kiː/")), quay);
    const qsizetype harbour = meaning.indexOf(QStringLiteral("码头"));
    ASSERT_GE(harbour, 0);
    EXPECT_EQ(interlinear::displayWidth(QStringView(meaning).left(harbour)), quay);
    EXPECT_EQ(interlinear::displayWidth(QStringView(meaning).left(meaning.indexOf(QStringLiteral("猫")))),
              english.indexOf(QStringLiteral("cat")));
    EXPECT_EQ(run({"show", path("s.QDW"), "--page", "2"}), 1);  // one page only
}

TEST_F(HeadlessFixture, BadArgumentsAndFiles) {
    const struct { QStringList args; int code; } cases[] = {
        {{}, 2},
        {{"new", path("story.txt")}, 2},
        {{"export", path("s.QDW")}, 2},
        {{"show", path("s.QDW"), "--page", "0"}, 2},
        {{"new", path("none.txt"), path("x.QDW")}, 1},
        {{"export", path("none.QDW"), "--xml", path("x.xml")}, 1},
        {{"show", path("story.txt")}, 1},  // not a document
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.args), c.code) << c.args.join(u' ').toStdString();
    EXPECT_FALSE(QFile::exists(path("x.QDW")));
    EXPECT_FALSE(QFile::exists(path("x.xml")));
}
