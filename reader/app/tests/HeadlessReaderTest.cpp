// The headless commands against a small dictionary in this process.
#include "HeadlessFixture.h"

#include "dictserver/interface/InProcessServer.h"
#include "reader/app/InterlinearPage.h"
#include "reader/core/clsDocument.h"

#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

// One command makes the document, writes its XML export and fills meanings. The saved file is then
// reloaded and checked.
TEST_F(HeadlessFixture, NewMatchesFillsSavesAndExports) {
    ASSERT_EQ(run({"new", path("story.txt"), path("s.QDW"), "--xml", path("s.xml"), "--fill-all"}), 0);
    clsDocument doc;
    ASSERT_TRUE(doc.LoadFileFromQDW(path("s.QDW")));
    auto cat = doc.wordOf(QStringLiteral("cat"));
    EXPECT_GT(cat->EnglishID(), 0);
    EXPECT_TRUE(doc.IsMatchChinese(QStringLiteral("cat")));
    EXPECT_TRUE(doc.IsMatchChinese(QStringLiteral("Abandoned")));  // by expansion
    // The story ends "Abandoned cats!", so the last entry is the word "cats" without the "!".
    EXPECT_EQ(doc.SearialValue(doc.Count() - 1), QStringLiteral("cats"));
    QFile xml(path("s.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    // The XML written during "new" equals toXml() of the reloaded document byte for byte, so
    // saving and loading loses nothing that the export shows.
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
    // English entries are checked from index 1 up to thisEnglishCount; none may carry a dictionary
    // id.
    for (qint32 i = 1; i <= doc.thisEnglishCount(); ++i) EXPECT_EQ(doc.tables().english[size_t(i)].dictEnglish, 0);
    EXPECT_EQ(doc.ChineseCount(), 0);
}

TEST_F(HeadlessFixture, ShowPrintsWordsWithTranscriptionAndMeaning) {
    ASSERT_EQ(run({"new", path("story.txt"), path("s.QDW")}), 0);
    ASSERT_EQ(run({"show", path("s.QDW")}), 0);
    // A page is a header line, then three lines: the English words, their transcriptions and their
    // meanings.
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
    // The meaning line holds wide characters, so its column is measured with displayWidth rather
    // than a character count. That width must equal the English column of the same word.
    EXPECT_EQ(interlinear::displayWidth(QStringView(meaning).left(harbour)), quay);
    EXPECT_EQ(interlinear::displayWidth(QStringView(meaning).left(meaning.indexOf(QStringLiteral("猫")))),
              english.indexOf(QStringLiteral("cat")));
    // The short story fits on one page, so asking for page 2 fails with exit code 1.
    EXPECT_EQ(run({"show", path("s.QDW"), "--page", "2"}), 1);  // one page only

    // A range may run past the last page; one that starts past it is refused.
    const QString one = shown_;
    shown_.clear();
    EXPECT_EQ(run({"show", path("s.QDW"), "--pages", "1-500"}), 0);
    // shown_ was cleared first, so the range 1-500 must print exactly what page 1 alone printed.
    EXPECT_EQ(shown_, one);
    EXPECT_EQ(run({"show", path("s.QDW"), "--pages", "2-3"}), 1);
}

// Both spellings print the usage to the output stream, not to stderr, and exit 0.
TEST_F(HeadlessFixture, HelpPrintsTheUsage) {
    for (const char* help : {"--help", "-h"}) {
        shown_.clear();
        EXPECT_EQ(run({help}), 0) << help;
        EXPECT_TRUE(shown_.startsWith(QStringLiteral("usage: tarnlow new"))) << shown_.toStdString();
        EXPECT_TRUE(shown_.contains(QStringLiteral("--pages A-B"))) << shown_.toStdString();
    }
}

// Pages filled when the document was made are shown without the dictionary; a page without
// meanings starts it, and fails plainly when it cannot be reached.
TEST_F(HeadlessFixture, ShowStartsTheDictionaryOnlyForAPageWithoutMeanings) {
    ASSERT_EQ(run({"new", path("story.txt"), path("filled.QDW"), "--fill-all"}), 0);
    ASSERT_EQ(run({"new", path("story.txt"), path("bare.QDW")}), 0);
    // reachable chooses whether the factory returns a server. starts counts how often the reader
    // asked for one.
    struct Case {
        const char* document;
        bool reachable;
        int exitCode;
        int starts;
    };
    // Traced: a filled document that is unreachable gives 0 starts and exit 0. A bare one that is
    // reachable gives 1 start and exit 0. A bare one that is unreachable gives 1 start and exit 1.
    for (const Case& c : {Case{"filled.QDW", false, 0, 0}, Case{"bare.QDW", true, 0, 1}, Case{"bare.QDW", false, 1, 1}}) {
        int starts = 0;
        QString shown;
        QTextStream out(&shown);
        HeadlessReader reader(
            [&](QString& error) -> std::unique_ptr<ServerObject> {
                ++starts;
                // Forwards to the fixture's own in-process factory.
                if (c.reachable) return inProcess()(error);
                // Unreachable: the factory reports an error and returns no server.
                error = QStringLiteral("not running");
                return nullptr;
            },
            out, dir_.path());
        EXPECT_EQ(reader.run({"show", path(c.document)}), c.exitCode) << c.document;
        EXPECT_EQ(starts, c.starts) << c.document;
        // The meaning of "quay" must appear exactly when the command succeeds.
        EXPECT_EQ(shown.contains(QStringLiteral("码头")), c.exitCode == 0) << shown.toStdString();
    }
}

TEST_F(HeadlessFixture, BadArgumentsAndFilesAreRefusedBeforeAnyWork) {
    ASSERT_EQ(run({"new", path("story.txt"), path("s.QDW")}), 0);
    const QByteArray notes = "my own notes", story = readAll("story.txt");
    write("notes.txt", notes);
    // Only whitespace and CRLF, which must count as holding no text.
    write("empty.txt", " \r\n");
    // The explicit length of 10 keeps the bytes after the first zero, which a plain C string would
    // cut off.
    write("binary.bin", QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder")));
    // A real document with its last 40 bytes removed.
    write("cut.QDW", readAll("s.QDW").chopped(40));
    // Markup in files ending in .txt, so the refusals below must come from the contents and not
    // from the name.
    write("rich.txt", "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0 Some {\\b bold} text.\\par}");
    write("page.txt", "<!DOCTYPE html><html><body>Some text.</body></html>");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
    // The link names itself, so resolving it never ends.
    ASSERT_EQ(::symlink("loop.txt", QFile::encodeName(path("loop.txt")).constData()), 0);
    // Exit code 2 marks a wrong command line and 1 a problem with a file. says is looked for in
    // stderr. An empty says matches any output, so the case checks only the code.
    const struct { QStringList args; int code; const char* says; } cases[] = {
        {{}, 2, "usage:"},
        {{"new", path("story.txt")}, 2, "wrong arguments for \"new\""},
        {{"export", path("s.QDW")}, 2, "wrong arguments"},
        {{"show", path("s.QDW"), "--page", "0"}, 2, "--page needs a page number from 1 on, not \"0\""},
        {{"show", path("s.QDW"), "--page", "abc"}, 2, "not \"abc\""},
        {{"show", path("s.QDW"), "--pages", "3-1"}, 2, "--pages needs a range such as 3-10, not \"3-1\""},
        {{"show", path("s.QDW"), "--page", "1", "--pages", "1-2"}, 2, "cannot both be given"},
        {{"new", path("story.txt"), path("x.QDW"), "--fillall"}, 2, "unknown option --fillall"},
        {{"new", path("story.txt"), path("x.QDW"), "--xml"}, 2, "--xml needs a value"},
        {{"new", path("none.txt"), path("x.QDW")}, 1, "cannot read"},
        {{"export", path("none.QDW"), "--xml", path("x.xml")}, 1, "no document at"},
        {{"show", path("story.txt")}, 1, ""},  // not a document
        {{"show", path("cut.QDW")}, 1, "cut.QDW is cut short"},
        {{"export", path("cut.QDW"), "--xml", path("x.xml")}, 1, "cut short"},
        {{"new", path("story.txt"), path("story.txt")}, 1, "it cannot also be the document"},
        {{"new", path("s.QDW"), path("story.txt")}, 1, "is not a tarnlow document (give --force"},  // swapped
        {{"new", path("story.txt"), path("notes.txt")}, 1, "is not a tarnlow document"},
        {{"new", path("story.txt"), path("x.QDW"), "--xml", path("x.QDW")}, 1, "names the text or the document"},
        {{"new", path("story.txt"), path("x.QDW"), "--xml", path("story.txt")}, 1, "names the text or the document"},
        {{"new", path("story.txt"), path("x.QDW"), "--xml", path("notes.txt")}, 1, "is not an XML export"},
        {{"export", path("s.QDW"), "--xml", path("s.QDW")}, 1, "names the document itself"},
        {{"export", path("s.QDW"), "--xml", path("notes.txt")}, 1, "is not an XML export"},
        {{"new", path("story.txt"), path("folder")}, 1, "is a folder, not a file"},
        {{"new", path("empty.txt"), path("x.QDW")}, 1, "holds no text"},
        {{"new", path("binary.bin"), path("x.QDW")}, 1, "is not a text file"},
        {{"export-words", path("s.QDW")}, 2, "wrong arguments for \"export-words\""},
        {{"export-words", path("s.QDW"), "-o"}, 2, "-o needs a value"},
        {{"export-words", path("s.QDW"), "-o", path("s.QDW")}, 1, "names the document itself"},
        {{"export-words", path("s.QDW"), "-o", path("notes.txt")}, 1, "is not a word list (give --force"},
        {{"export-words", path("none.QDW"), "-o", path("x.txt")}, 1, "no document at"},
        {{"export-words", path("s.QDW"), "-o", path("x.txt")}, 1, "has no word with a chosen meaning"},
        // Nothing writes to the pipe: reading it would wait for ever.
        {{"new", path("pipe.txt"), path("x.QDW")}, 1, "pipe.txt is a named pipe, not a file"},
        {{"new", path("loop.txt"), path("x.QDW")}, 1, "loop.txt is a loop of symbolic links, not a file"},
        {{"new", "/dev/zero", path("x.QDW")}, 1, "/dev/zero is a device, not a file"},
        {{"new", path("folder"), path("x.QDW")}, 1, "folder is a folder, not a file; tarnlow reads text"},
        {{"new", path("rich.txt"), path("x.QDW")}, 1, "rich.txt is RTF markup, not plain text"},
        {{"new", path("page.txt"), path("x.QDW")}, 1, "page.txt is HTML markup, not plain text"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        const int code = run(c.args);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code) << c.args.join(u' ').toStdString();
        EXPECT_NE(said.find(c.says), std::string::npos) << c.args.join(u' ').toStdString() << " said: " << said;
    }
    // After all the refusals nothing was created. The user's files are unchanged, and even the
    // swapped-arguments case left s.QDW a document.
    EXPECT_FALSE(QFile::exists(path("x.QDW")));
    EXPECT_FALSE(QFile::exists(path("x.xml")));
    EXPECT_FALSE(QFile::exists(path("x.txt")));
    EXPECT_EQ(readAll("notes.txt"), notes);
    EXPECT_EQ(readAll("story.txt"), story);
    EXPECT_TRUE(readAll("s.QDW").startsWith(".QDW"));
}

// A text that is UTF-8 but for a few bytes is read, and stderr says how many were mended.
TEST_F(HeadlessFixture, NewWarnsOfBytesThatWereNotUtf8) {
    // The string is split before "ade" because a hex escape takes every hex digit after it:
    // "\xA7ade" would be read as one escape. The text is valid UTF-8 except for the one byte that
    // the expected warning counts.
    write("mixed.txt", "The caf\xC3\xA9 cat saw a r\xC3\xA9sum\xC3\xA9, na\xC3\xAFve fa\xC3\xA7" "ade. I don\x92t know.");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"new", path("mixed.txt"), path("m.QDW")}), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("mixed.txt is UTF-8 but for 1 byte(s), read as Windows-1252"), std::string::npos) << said;
    clsDocument doc;
    ASSERT_TRUE(doc.LoadFileFromQDW(path("m.QDW")));
    // The text after the odd byte is still split into words.
    EXPECT_NE(doc.wordOf(QStringLiteral("know")), nullptr);
}

TEST_F(HeadlessFixture, ReplacesItsOwnFilesAndOthersOnlyWhenForced) {
    ASSERT_EQ(run({"new", path("story.txt"), path("s.QDW"), "--xml", path("s.xml")}), 0);
    // The second run replaces s.QDW and s.xml without --force because the reader made them itself.
    ASSERT_EQ(run({"new", path("story.txt"), path("s.QDW"), "--xml", path("s.xml"), "--manual"}), 0);
    write("notes.txt", "my own notes");
    write("other.txt", "more notes");
    // notes.txt and other.txt are plain text the reader did not make, so this works only with
    // --force.
    ASSERT_EQ(run({"new", path("story.txt"), path("notes.txt"), "--xml", path("other.txt"), "--force"}), 0);
    EXPECT_TRUE(readAll("notes.txt").startsWith(".QDW"));
    EXPECT_TRUE(readAll("other.txt").startsWith("<?xml"));
}

TEST_F(HeadlessFixture, FailedWritesAreReportedWithTheSystemsReason) {
    // Writing to /dev/full fails with "No space left on device", the system's text that the reader
    // must pass on.
    if (!QFileInfo(QStringLiteral("/dev/full")).exists()) GTEST_SKIP() << "no /dev/full";
    ASSERT_EQ(run({"new", path("story.txt"), path("s.QDW")}), 0);
    const QStringList cases[] = {
        {"new", path("story.txt"), "/dev/full"},
        {"new", path("story.txt"), path("t.QDW"), "--xml", "/dev/full"},
        {"export", path("s.QDW"), "--xml", "/dev/full"},
    };
    for (const auto& args : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(run(args), 1) << args.join(u' ').toStdString();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    }
    // The failed commands must leave /dev/full a device and not a regular file.
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile());
}

// A meaning chosen for quay and one of the learner's own for cat: both leave as cards, in the
// sentence each was first met in; the file's name chooses the format.
TEST_F(HeadlessFixture, ExportWordsWritesTheLearnersWordsAsFlashcards) {
    ASSERT_EQ(run({"new", path("story.txt"), path("s.QDW"), "--fill-all"}), 0);
    {
        clsDocument doc;
        ASSERT_TRUE(doc.LoadFileFromQDW(path("s.QDW")));
        const qint32 quay = doc.wordOf(QStringLiteral("quay"))->fromThisEnglishArrSid;
        // map[0] must be at least 2 before meaning 2 is chosen with EnglishModifyFirstChinese.
        ASSERT_GE(doc.tables().english[size_t(quay)].map[0], 2);
        doc.EnglishModifyFirstChinese(quay, 2);
        const qint32 cat = doc.wordOf(QStringLiteral("cat"))->fromThisEnglishArrSid;
        // The learner's own meaning contains angle brackets, to show how the card escapes them.
        doc.AddEnglishMapWordRelation(cat, doc.AddNewChinese(0, QString(), QStringLiteral("小猫 <咪>"), true));
        ASSERT_TRUE(doc.SaveToFile(path("s.QDW")));
    }
    testing::internal::CaptureStderr();
    ASSERT_EQ(run({"export-words", path("s.QDW"), "-o", path("w.txt")}), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("wrote 2 word(s)"), std::string::npos);
    const QList<QByteArray> lines = readAll("w.txt").split('\n');
    ASSERT_EQ(lines.size(), 6);  // three header lines, two cards, the last line's end
    EXPECT_TRUE(lines[3].startsWith("cat\t"));
    // The meaning's brackets are escaped as &lt; and &gt;, while the <b> around the word in its
    // sentence stays markup.
    EXPECT_TRUE(lines[3].contains(QStringLiteral("\t小猫 &lt;咪&gt;\tThe <b>cat</b> saw a dog.").toUtf8()))
        << lines[3].toStdString();
    EXPECT_TRUE(lines[4].startsWith("quay\t"));
    EXPECT_TRUE(lines[4].endsWith("\tChina is far; the <b>quay</b> is quiet.")) << lines[4].toStdString();

    ASSERT_EQ(run({"export-words", path("s.QDW"), "-o", path("w.kvtml")}), 0);
    const QByteArray kvtml = readAll("w.kvtml");
    // The .kvtml name gives XML, where the example sentence carries no <b> markup.
    EXPECT_TRUE(kvtml.startsWith("<?xml"));
    EXPECT_TRUE(kvtml.contains("<example>China is far; the quay is quiet.</example>"));
    // Its own files are replaced; another only when forced.
    ASSERT_EQ(run({"export-words", path("s.QDW"), "-o", path("w.txt")}), 0);
    ASSERT_EQ(run({"export-words", path("s.QDW"), "-o", path("w.kvtml")}), 0);
    write("notes.kvtml", "my notes");
    testing::internal::CaptureStderr();
    // An unknown file with a .kvtml name is refused with exit 1 and left as it was; --force then
    // replaces it.
    EXPECT_EQ(run({"export-words", path("s.QDW"), "-o", path("notes.kvtml")}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is not a vocabulary document"), std::string::npos);
    EXPECT_EQ(readAll("notes.kvtml"), "my notes");
    EXPECT_EQ(run({"export-words", path("s.QDW"), "-o", path("notes.kvtml"), "--force"}), 0);
    EXPECT_TRUE(readAll("notes.kvtml").startsWith("<?xml"));
}
