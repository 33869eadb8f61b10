// Drawing pages into PNG and PDF files, on a document made from a small dictionary.
#include "dictserver/interface/InProcessServer.h"
#include "dictserver/tools/dictbuild/tests/SmallDictionary.h"
#include "reader/app/HeadlessReader.h"
#include "reader/app/PageOutput.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary folder holding a small dictionary under "Word" and a document
// s.QDW. The document is built from a 60-line story through the reader's "new" command with
// --fill-all, so there is enough text for several pages.
class PageOutput : public ::testing::Test {
protected:
    void SetUp() override {
        // buildSmallWord gives an empty string on success. Any other string is its error, which
        // fails the setup and is printed by ASSERT_EQ.
        ASSERT_EQ(buildSmallWord(dir_.filePath(QStringLiteral("Word"))), QString());
        QFile text(path("story.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // Enough statements for several pages.
        for (int i = 0; i < 60; ++i) text.write("The cat saw a dog on the quay. China is far; the quay is quiet.\n");
        text.close();
        // Every test reads s.QDW, so setup stops here unless "new" exits with 0.
        ASSERT_EQ(run({"new", path("story.txt"), path("s.QDW"), "--fill-all"}), 0);
    }
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // Builds a new HeadlessReader for each call, whose server factory starts an in-process server
    // on the temporary folder. Its printed output goes into a local string that is then dropped.
    // Commands that pageoutput::isDrawingCommand accepts go to pageoutput::run, and every other
    // command goes to reader.run. The result is the exit code.
    int run(const QStringList& args) {
        QString shown;
        QTextStream out(&shown);
        HeadlessReader reader(
            [this](QString&) -> std::unique_ptr<ServerObject> { return InProcessServer::start(dir_.path()); }, out,
            dir_.path());
        return pageoutput::isDrawingCommand(args.value(0)) ? pageoutput::run(reader, args) : reader.run(args);
    }
    // Waits up to 30 seconds and reads only standard output. If the program is absent or does not
    // finish, the text is empty or partial, so the contains checks fail instead of the test
    // aborting.
    static QString tool(const QString& program, const QStringList& args) {
        QProcess p;
        p.start(program, args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir dir_;
};

}  // namespace

TEST_F(PageOutput, RenderDrawsTheA4PageWithItsWords) {
    ASSERT_EQ(run({"render", path("s.QDW"), "--page", "2", "-o", path("p2.png")}), 0);
    QImage page(path("p2.png"));
    ASSERT_FALSE(page.isNull());
    // 11904 twips at 96 dpi: 11904 * 96 / 1440 = 793 pixels after integer division, with 2 pixels
    // allowed either way.
    EXPECT_NEAR(page.width(), 11904 * 96 / 1440, 2);
    // Samples every second row and column, a quarter of the pixels, and counts those with
    // lightness below 128 as ink.
    int ink = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) ink += QColor(page.pixel(x, y)).lightness() < 128;
    EXPECT_GT(ink, 500);
    // Page 99 is past the end of the document, so the exit code is 1 and no image is written.
    EXPECT_EQ(run({"render", path("s.QDW"), "--page", "99", "-o", path("p99.png")}), 1);
    EXPECT_FALSE(QFile::exists(path("p99.png")));
}

TEST_F(PageOutput, PrintKeepsWordsTranscriptionsAndMeaningsAsText) {
    ASSERT_EQ(run({"print", path("s.QDW"), "-o", path("book.pdf"), "--pages", "1-2"}), 0);
    EXPECT_TRUE(tool(QStringLiteral("pdfinfo"), {path("book.pdf")}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path("book.pdf"), QStringLiteral("-")});
    // Whitespace is allowed inside the page labels, since pdftotext may separate the glyphs. On
    // failure the message shows the first 600 characters of the extracted text.
    for (const char* expected : {"quay", "kiː", "码头", "猫", "第\\s*1\\s*页", "第\\s*2\\s*页", "当前文档位置及名称:"})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(expected)))) << expected << "\n" << text.left(600).toStdString();
}

TEST_F(PageOutput, AFailedPrintLeavesTheOlderFileAlone) {
    QFile old(path("book.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older book");
    old.close();
    // Pages 90 to 95 do not exist, so the exit code is 1. The earlier file must keep its bytes,
    // and no book.pdf.* file, hidden ones included, may remain.
    EXPECT_EQ(run({"print", path("s.QDW"), "-o", path("book.pdf"), "--pages", "90-95"}), 1);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("older book"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("book.pdf.")).size(), 0);
}

TEST_F(PageOutput, BadArgumentsAndDocumentsAreRefusedBeforeAnyWork) {
    QFile junk(path("junk.QDW"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(5000, '\x7f'));
    junk.close();
    // Code 2 marks refused arguments: no --page, page 0, a page that is not a number, no -o,
    // output equal to the input, output that is a folder, output under a regular file, a reversed
    // range and a misspelled option. Code 1 marks failures on real files: a missing document, an
    // unwritable folder and the junk document.
    const struct { QStringList args; int code; } cases[] = {
        {{"render", path("s.QDW"), "-o", path("x.png")}, 2},
        {{"render", path("s.QDW"), "--page", "0", "-o", path("x.png")}, 2},
        {{"render", path("s.QDW"), "--page", "abc", "-o", path("x.png")}, 2},
        {{"render", path("s.QDW"), "--page", "1"}, 2},
        {{"render", path("s.QDW"), "--page", "1", "-o", path("s.QDW")}, 2},
        {{"render", path("s.QDW"), "--page", "1", "-o", dir_.path()}, 2},
        {{"render", path("s.QDW"), "--page", "1", "-o", path("story.txt") + "/x.png"}, 2},
        {{"print", path("s.QDW"), "-o", path("x.pdf"), "--pages", "5-2"}, 2},
        {{"print", path("s.QDW"), "-o", path("x.pdf"), "--fillall"}, 2},
        {{"print", path("none.QDW"), "-o", path("x.pdf")}, 1},
        {{"print", path("s.QDW"), "-o", "/proc/x.pdf"}, 1},  // a folder nothing can be written into
        {{"render", path("junk.QDW"), "--page", "1", "-o", path("x.png")}, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.args), c.code) << c.args.join(u' ').toStdString();
    // No case, whatever its code, may leave a partial x.png or x.pdf behind.
    EXPECT_FALSE(QFile::exists(path("x.png")));
    EXPECT_FALSE(QFile::exists(path("x.pdf")));
}
