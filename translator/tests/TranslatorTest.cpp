// The translator object end to end on small fixture pages and word files written by the tests.
#include "TrainerFixture.h"
#include "WordFileCache.h"
#include "XmlDocument.h"
#include "cUser.h"
#include "clsTamsynTransLate.h"
#include "common/Gb18030.h"
#include "common/MessageBox.h"
#include "wordclass/Tagger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

std::unique_ptr<HtmlPage> page(const QByteArray& body, const QByteArray& title = "Page") {
    QString error;
    auto p = HtmlPage::fromHtml("<html><head><title>" + title + "</title></head><body>" + body + "</body></html>", error);
    EXPECT_TRUE(p) << error.toStdString();
    return p;
}

// The page's own part of the body: what follows the banner, before the three closing breaks.
QString translatedText(HtmlPage& p) {
    const QString markup = QString::fromUtf8(p.bodyMarkup());
    const qsizetype start = markup.indexOf(u"</table>", markup.indexOf(u"版本号码")) + 8;
    return markup.mid(start, markup.lastIndexOf(u"<br><br><br>") - start);
}

const QDateTime kNoon(QDate(2004, 3, 3), QTime(9, 5, 7));

}  // namespace

// A page labelled with a GB charset is read as GB18030 (its four-byte characters included); an
// unlabelled one as UTF-8 only when it is UTF-8.
TEST(Translator, ReadsThePageInItsEncoding) {
    const struct {
        const char* what;
        QByteArray head, body;
        QString text;
    } cases[] = {
        {"labelled gbk", "<meta charset=\"gbk\">", common::toCodePage(u"猫 ə"), QStringLiteral("猫 ə")},
        {"unlabelled UTF-8", "", QByteArray("caf\xC3\xA9"), QStringLiteral("café")},
        {"unlabelled Latin-1", "", QByteArray("caf\xE9 na\xEFve"), QStringLiteral("café naïve")},
    };
    for (const auto& c : cases) {
        QString error;
        auto p = HtmlPage::fromHtml("<html><head>" + c.head + "</head><body><p>" + c.body + "</p></body></html>", error);
        ASSERT_TRUE(p) << c.what;
        EXPECT_EQ(p->innerText(p->body()).trimmed(), c.text) << c.what;
    }
}

TEST(Translator, RejectsWhatIsNoPage) {
    clsTamsynTransLate translator;
    EXPECT_FALSE(translator.TranslationAll(nullptr));
    EXPECT_EQ(translator.ErrorStr(), "传入的对象为空，不能正确得到当前网页的参数。");
    XmlDocument xml;
    EXPECT_FALSE(translator.TranslationAsTxt(&xml));
    EXPECT_EQ(translator.ErrorStr(),
              "传入的对象类型不正确，类型不为网页文档类,传入类型为 [DOMDocument] ，请不要改动任何 <Wispen> 安装的文件。");
    EXPECT_EQ(translator.Verison(), "1.0.2");
}

// An XHTML page starts as XML does; its root element tells it from a word list.
TEST(Translator, TellsXhtmlPagesFromOtherXml) {
    const QByteArray xhtml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 "
                             "Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html "
                             "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title></head><body><p>cat</p></body></html>";
    const struct {
        QByteArray bytes;
        bool page;
    } cases[] = {
        {xhtml, true},
        {"<html><body>cat</body></html>", true},
        {"  <?xml version='1.0'?><!-- <html> --><?xml-stylesheet href='a'?><Pagecraft><Word eng='html'/></Pagecraft>", false},
        {"<?xml version='1.0'?><h:html xmlns:h='http://www.w3.org/1999/xhtml'/>", true},
        {"<?xml version='1.0'?><!-- <html>", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlPage::isPage(c.bytes), c.page) << c.bytes.toStdString();

    TrainerFixture fixture(sampleWords());
    QString error;
    auto p = HtmlPage::fromHtml(xhtml, error);
    ASSERT_TRUE(p) << error.toStdString();
    clsTamsynTransLate translator;
    ASSERT_TRUE(translator.TranslationAll(p.get())) << translator.ErrorStr().toStdString();
    EXPECT_EQ(translatedText(*p), "<p>cat(猫)</p>");
}

TEST(Translator, DictionaryCheckFailures) {
    TrainerFixture fixture(sampleWords());
    const QString ini = fixture.root() + "WordWispon.ini";
    const QString w = fixture.words();
    auto run = [](HtmlPage& p) {
        clsTamsynTransLate translator;
        translator.installedWordFolder.clear();  // nothing came with the suite either
        EXPECT_FALSE(translator.TranslationAll(&p));
        return translator.ErrorStr();
    };
    auto fresh = page("<p>cat</p>");

    QFile::remove(w + "mIndex.orvo");
    EXPECT_EQ(run(*fresh), "检查词库文件时出错：请重新安装  <Wispen> \r,主索引库未找到");
    for (const char* name : {"wordChinese.orvo", "cIndex.orvo", "eIndex.orvo", "wordEnglish.orvo"})
        QFile::remove(w + name);
    EXPECT_EQ(run(*fresh),
              "检查词库文件时出错：请重新安装  <Wispen> \r中文库未找到,中文索引库未找到,英文索引库未找到,英文库未找到,主索引库未找到");

    QFile::remove(fixture.library());
    EXPECT_EQ(run(*fresh), "没有检查到 <Wispen>的系统库文件 [" + fixture.library() +
                               "]，不能进行网页的即时翻译。要使用本即时翻译功能，请先运行正常运行<Wispen> v5.0.1 以上的版本。");

    QFile::remove(ini);
    EXPECT_EQ(run(*fresh), "没有检查到 <Wispen> 的路径设置，不能进行网页的即时翻译。要使用本即时翻译功能，请先运行 <Wispen> "
                           "v5.0.1 以上的版本。");
    EXPECT_EQ(fresh->Status(), "翻译第一步==> 检查词库是否存在.......");
    EXPECT_EQ(fresh->Title(), "Page");  // untouched
    EXPECT_EQ(fresh->bodyMarkup(), "<p>cat</p>");
}

// A learner who never ran a set-up gets settings of their own for the word files that came
// with the suite; settings already there are theirs and stay.
TEST(Translator, FirstUseSetsUpTheWordFilesThatCameWithTheSuite) {
    TrainerFixture fixture(sampleWords());
    QTemporaryDir home;
    const QString root = home.path() + "/config/tarnlow/systemroot/";
    qputenv("SystemRoot", root.toLocal8Bit());
    auto translate = [](const QString& wordFolder) {
        clsTamsynTransLate translator;
        translator.installedWordFolder = wordFolder;
        auto p = page("<p>The cat</p>");
        const bool done = translator.TranslationAll(p.get());
        return std::pair(done ? translatedText(*p) : QString(), translator.ErrorStr());
    };

    // The suite's word files incomplete: nothing is written, and the learner is told as before.
    QTemporaryDir partial;
    QFile::copy(fixture.words() + "wordEnglish.orvo", partial.filePath("wordEnglish.orvo"));
    EXPECT_EQ(translate(partial.path()).second,
              "没有检查到 <Wispen> 的路径设置，不能进行网页的即时翻译。要使用本即时翻译功能，请先运行 <Wispen> "
              "v5.0.1 以上的版本。");
    EXPECT_FALSE(QFileInfo::exists(root + "WordWispon.ini"));

    EXPECT_EQ(translate(fixture.words()), std::pair(QStringLiteral("<p>The(这) cat(猫)</p>"), QString()));
    EXPECT_EQ(readAll(root + "WordWispon.ini"), "[WordWispen]\r\nSystem.mdb=" + (root + "System.mdb").toLocal8Bit() + "\r\n");
    cUser user;
    ASSERT_TRUE(user.LoadUserDefine(root + "System.mdb"));
    EXPECT_EQ(user.sDBEnglish(), fixture.words() + "wordEnglish.orvo");
    EXPECT_EQ(user.sDBMIndex(), fixture.words() + "mIndex.orvo");
    EXPECT_TRUE(QFileInfo(root + "temp").isDir());

    // The learner's own INI names the fixture's library; another installed folder changes nothing.
    QFile ini(root + "WordWispon.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[WordWispen]\r\nSystem.mdb=" + fixture.library().toLocal8Bit() + "\r\n");
    ini.close();
    EXPECT_EQ(translate(partial.path()).first, "<p>The(这) cat(猫)</p>");
    EXPECT_EQ(readAll(root + "WordWispon.ini"), "[WordWispen]\r\nSystem.mdb=" + fixture.library().toLocal8Bit() + "\r\n");

    // A system root that cannot be made says why, and the page stays as it was.
    QFile blocker(home.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("SystemRoot", (home.filePath("file") + "/root/").toLocal8Bit());
    EXPECT_EQ(translate(fixture.words()), std::pair(QString(), home.filePath("file") + "/root/: cannot be created"));
}

TEST(Translator, WritesShortMeaningsAfterKnownWords) {
    TrainerFixture fixture(sampleWords());
    clsTamsynTransLate translator;
    translator.clock = [] { return kNoon; };
    auto p = page("<p>The cat's books.</p><p>THE Cat 1998 happily studies making loved stopped studied abc ABC</p>"
                  "<p>a\tcat</p>");
    ASSERT_TRUE(translator.TranslationAll(p.get())) << translator.ErrorStr().toStdString();
    EXPECT_EQ(translatedText(*p),
              "<p>The(这) cat's(猫) books(书).</p>"
              "<p>THE(这) Cat(猫) 1998 happily(快乐的) studies(学习) making(制造) loved(爱) stopped(停止) studied(学习) "
              "abc() ABC</p><p>a\tcat</p>");
    EXPECT_EQ(p->Title(), "Wispen套装版--Page");
    EXPECT_EQ(translator.wordListPath(), fixture.root() + "temp/temp20040303090507.xml");
    EXPECT_TRUE(QFile::exists(translator.wordListPath()));
    EXPECT_TRUE(QFile::exists(fixture.trace() + "novel.html"));
}

// A command that writes the page itself asks for no diagnostic copies: the page is the same and
// the trace folder stays empty.
TEST(Translator, RequestsWithoutTracesLeaveNoDiagnosticCopies) {
    TrainerFixture fixture(sampleWords());
    const auto translate = [](bool keepsTraces) {
        clsTamsynTransLate translator;
        translator.clock = [] { return kNoon; };
        translator.keepsTraces = keepsTraces;
        auto p = page("<p>The cat's books.</p><blink>cat</blink>");
        EXPECT_TRUE(translator.TranslationAll(p.get())) << translator.ErrorStr().toStdString();
        return translatedText(*p);
    };
    const QString without = translate(false);
    EXPECT_FALSE(QFile::exists(fixture.trace() + "novel.html"));
    EXPECT_FALSE(QFile::exists(fixture.trace() + "novel.txt"));
    EXPECT_EQ(without, translate(true));
    EXPECT_TRUE(QFile::exists(fixture.trace() + "novel.html"));
}

// A long-running process holds the word files read into its own memory: another program that
// cuts one in place cannot fault it (a mapped file would end it with SIGBUS), and the next
// request reads the file as it now is.
TEST(Translator, AWordFileCutInPlaceCannotFaultTheProcess) {
    TrainerFixture fixture(sampleWords());
    const QString file = fixture.words() + QStringLiteral("wordEnglish.orvo");
    const std::optional<WordRecords> held = WordFileCache::readRecords(file, 1);
    ASSERT_TRUE(held && held->size() > 0);
    QFile cut(file);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(0));
    cut.close();
    EXPECT_GT(std::count(held->constData(), held->constData() + held->size(), ' '), 0);  // every page readable
    EXPECT_EQ(WordFileCache::readRecords(file, 1)->size(), 0);
}

// Translations within one second each keep their own list, and each page links to its own.
// With the dictionary's word class file beside the word files, a word shows the meaning of its
// two that fits its use in the sentence.
TEST(Translator, ShortMeaningsFitTheWordsUse) {
    TrainerFixture fixture({{"it", "", {"pron. 它"}},
                            {"will", "", {"aux. 将，愿意", "n. 意志，决心"}},
                            {"rain", "", {"n. 雨", "vi. 下雨"}},
                            {"his", "", {"pron. 他的"}},
                            {"fear", "", {"vt. 害怕", "n. 恐惧"}}});
    const auto translate = [](const QByteArray& body) {
        clsTamsynTransLate translator;
        translator.clock = [] { return kNoon; };
        auto p = page(body);
        EXPECT_TRUE(translator.TranslationAll(p.get())) << translator.ErrorStr().toStdString();
        return translatedText(*p);
    };
    const QByteArray body = "<p>It will rain. I fear his will.</p>";
    EXPECT_EQ(translate(body), "<p>It(它) will(将) rain(雨). I fear(害怕) his(他的) will(将).</p>")
        << "without the word class file every word shows its first meaning";

    wordclass::Tagger tagger;
    for (const auto& [word, tags] : std::vector<std::pair<QString, QList<QByteArray>>>{
             {"it", {"PRP"}}, {"I", {"PRP"}}, {"will", {"MD", "NN"}}, {"rain", {"NN", "VB"}},
             {"his", {"PRP$"}}, {"fear", {"VBP", "NN"}}})
        tagger.addWord(word, tags);
    QString error;
    for (const char* rule : {"* VB PREV-TAG MD", "MD NN PREV-TAG PRP$"})
        ASSERT_TRUE(tagger.addRule(QString::fromLatin1(rule), error)) << error.toStdString();
    ASSERT_TRUE(tagger.save(fixture.words() + wordclass::Tagger::fileName(), error)) << error.toStdString();
    EXPECT_EQ(translate(body), "<p>It(它) will(将) rain(下雨). I fear(害怕) his(他的) will(意志).</p>");
}

TEST(Translator, WordListsOfOneSecondNeverCollide) {
    TrainerFixture fixture(sampleWords());
    const QStringList words = {"cat", "book", "happy", "love", "stop"};
    QStringList paths;
    for (const QString& word : words) {
        clsTamsynTransLate translator;
        translator.clock = [] { return kNoon; };
        auto p = page("<p>" + word.toUtf8() + "</p>");
        ASSERT_TRUE(translator.TranslationAll(p.get())) << translator.ErrorStr().toStdString();
        paths += translator.wordListPath();
        EXPECT_TRUE(p->bodyMarkup().contains("<a href=\"" + paths.last().toUtf8() + "\""));
    }
    EXPECT_EQ(paths.first(), fixture.root() + "temp/temp20040303090507.xml");
    EXPECT_EQ(paths.last(), fixture.root() + "temp/temp20040303090507-5.xml");
    for (qsizetype i = 0; i < words.size(); ++i)
        EXPECT_TRUE(readAll(paths[i]).contains("<eng>" + words[i].toUtf8() + "</eng>")) << paths[i].toStdString();
}

// The trace copy is the rewritten body in the code page, whatever the previous request left.
TEST(Translator, TraceCopyHoldsTheLastBodyOnly) {
    TrainerFixture fixture(sampleWords());
    for (const QByteArray& body : {QByteArray("<p>cat book the cat book the cat book the cat book</p>"), QByteArray("<p>cat</p>")}) {
        clsTamsynTransLate translator;
        auto p = page(body);
        ASSERT_TRUE(translator.TranslationAll(p.get()));
        EXPECT_EQ(readAll(fixture.trace() + "novel.html"), common::toCodePage(QString::fromUtf8(p->bodyMarkup())));
    }
}

TEST(Translator, WordListHoldsEachTokenOnceWithBothMeanings) {
    TrainerFixture fixture(sampleWords());
    clsTamsynTransLate translator;
    auto p = page("<p>cat cat cat cat cat zebra</p>");
    ASSERT_TRUE(translator.TranslationAll(p.get()));
    const QString xml = QString::fromUtf8(readAll(translator.wordListPath()));
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\""));
    EXPECT_TRUE(xml.contains("<?xml-stylesheet type='text/xsl' href='" + qEnvironmentVariable("CommonProgramFiles") +
                             "/Orvo/Pagecraft/WordXMLFormat.XSL'?>"));
    EXPECT_TRUE(xml.contains("<Pagecraft><Word eng=\"cat\">cat<eng>cat</eng><chinese>n. 猫，猫科动物</chinese></Word>"
                             "<Word eng=\"cat\">cat<eng>cat</eng><chinese>vt. 把锚吊放在锚架上</chinese></Word>"
                             "<Word eng=\" \"> <eng> </eng><chinese>-</chinese></Word>"
                             "<Word eng=\"zebra\">zebra<eng>zebra</eng><chinese>-</chinese></Word></Pagecraft>"));
    EXPECT_EQ(xml.count("eng=\"cat\""), 2);

    // A second request on the same object adds to the same list and saves it under a new name.
    const QString first = translator.wordListPath();
    translator.clock = [] { return kNoon.addSecs(1); };
    auto second = page("<p>book</p>");
    ASSERT_TRUE(translator.TranslationAll(second.get()));
    EXPECT_NE(translator.wordListPath(), first);
    const QString both = QString::fromUtf8(readAll(translator.wordListPath()));
    EXPECT_TRUE(both.contains("eng=\"cat\"") && both.contains("eng=\"book\""));
    ASSERT_TRUE(translator.TranslationAll(second.get()));
    EXPECT_EQ(second->Title(), "Wispen套装版--Wispen套装版--Page");
}

TEST(Translator, CollectsByKind) {
    TrainerFixture fixture(sampleWords());
    clsTamsynTransLate translator;
    auto p = page("<table><tr><td><a href='u'>book</a> cat</td><td>cat</td></tr></table>"
                  "<ul><li>the <a href='v'>cat</a></li></ul><img src='x'><br><div>the <i>cat</i></div>");
    ASSERT_TRUE(translator.TranslationAll(p.get()));
    EXPECT_EQ(translatedText(*p),
              "<table><tr><td><a href=\"u\">book(书)</a> cat(猫)</td><td>cat(猫)</td></tr></table>"
              "<ul><li>the(这) cat(猫)</li></ul><img src=\"x\"><br><div>the(这) <i>cat(猫)</i></div>");
    const QString skipped = common::fromCodePage(readAll(fixture.trace() + "novel.txt").toStdString());
    EXPECT_TRUE(skipped.contains("\r\nHTMLImgElement----<|> 0")) << skipped.toStdString();
    EXPECT_TRUE(skipped.contains("\r\nHTMLBrElement----<|> 0"));

    // The text pass takes a division whole: its markup becomes the translated text, and the
    // found words are listed in the outline below the page.
    clsTamsynTransLate asText;
    auto q = page("<div>the <i>cat</i> the</div>");
    ASSERT_TRUE(asText.TranslationAsTxt(q.get()));
    const QString markup = QString::fromUtf8(q->bodyMarkup());
    EXPECT_TRUE(markup.contains("<div>the(这) cat(猫) the(这)</div>")) << markup.toStdString();
    EXPECT_TRUE(markup.contains("<div id=\"KB0Parent\" class=\"parent\">"));
    EXPECT_TRUE(markup.contains("<div id=\"KB2Child\" class=\"child\">n. 猫，猫科动物;"
                                "vt. 把锚吊放在锚架上</div>") == false);  // the text pass shows one meaning
    EXPECT_TRUE(markup.contains("<div id=\"KB2Child\" class=\"child\">n. 猫，猫科动物</div>"));
    EXPECT_TRUE(markup.contains("<div id=\"KB4Child\" class=\"child\">这</div>"));  // served from the cache
    EXPECT_FALSE(markup.contains("词汇列表"));  // no word-list link in the text pass
}

// A body of text alone is taken whole: the full pass translates it, the text pass leaves it.
TEST(Translator, BodyOfTextAlone) {
    TrainerFixture fixture(sampleWords());
    for (const bool asText : {false, true}) {
        clsTamsynTransLate translator;
        auto p = page("the cat");
        ASSERT_TRUE(asText ? translator.TranslationAsTxt(p.get()) : translator.TranslationAll(p.get()));
        EXPECT_EQ(translatedText(*p), asText ? "the cat" : "the(这) cat(猫)") << asText;
    }
}

// An error that an output pass does not absorb still leaves the page finished and the word list
// saved; the request reports true and says how far the pass came.
TEST(Translator, OutputPassErrorsStillFinishThePage) {
    TrainerFixture fixture(sampleWords());
    const struct {
        bool asText;
        const char* error;
        const char* text;
    } cases[] = {
        {false, "在数据输出时出错：Step 112-10--1---page gone", "<p>cat(猫)</p>"},  // at the tenth element
        {true, "在数据输出时出错：Step 1-1--0---page gone", "<p>cat</p>"},        // at the first
    };
    for (const auto& c : cases) {
        clsTamsynTransLate translator;
        auto p = page(QByteArray("<p>cat</p>").repeated(10));
        p->onStatus = [](const QString& status) {
            if (status.startsWith(u"翻译第三步==>输出译文 ")) throw std::runtime_error("page gone");
        };
        ASSERT_TRUE(c.asText ? translator.TranslationAsTxt(p.get()) : translator.TranslationAll(p.get())) << c.asText;
        EXPECT_EQ(translator.ErrorStr(), QString::fromUtf8(c.error));
        EXPECT_TRUE(translatedText(*p).startsWith(QString::fromUtf8(c.text))) << translatedText(*p).toStdString();
        EXPECT_TRUE(p->bodyMarkup().contains(translator.wordListPath().toUtf8()));  // the search form
        EXPECT_TRUE(QFile::exists(translator.wordListPath()));
    }
}

TEST(Translator, OutsideTextNeverBecomesMarkup) {
    TrainerFixture fixture(sampleWords());
    qputenv("SystemRoot", (fixture.root() + "it's<b>/").toLocal8Bit());
    QDir().mkpath(fixture.root() + "it's<b>");
    QFile::copy(fixture.root() + "WordWispon.ini", fixture.root() + "it's<b>/WordWispon.ini");
    clsTamsynTransLate translator;
    auto p = page("<p>tag &lt;script&gt;alert(2)&lt;/script&gt;</p>");
    ASSERT_TRUE(translator.TranslationAsTxt(p.get())) << translator.ErrorStr().toStdString();
    const QString markup = QString::fromUtf8(p->bodyMarkup());
    EXPECT_FALSE(markup.contains("<script>alert"));
    EXPECT_TRUE(markup.contains("&lt;script&gt;alert(1)&lt;/script&gt;标签"));  // the meaning, in the outline
    EXPECT_TRUE(markup.contains("value=\"" + fixture.root() + "it's&lt;b&gt;/temp/"));
    EXPECT_EQ(markup.count("<b>"), 0);
}

TEST(Translator, SearchReportsAndAlwaysSaysExit) {
    TrainerFixture fixture(sampleWords());
    common::RecordingPresenter boxes;
    clsTamsynTransLate translator;
    EXPECT_FALSE(translator.Search("//Word", fixture.root() + "none.xml", true));
    EXPECT_EQ(translator.ErrorStr(), "指定的词汇数据有错误,不能查询.");
    QFile empty(fixture.root() + "empty.xml");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    translator.Search("//Word", empty.fileName(), true);
    EXPECT_EQ(translator.ErrorStr(), "没有找到网页中的词汇数据,请刷新后重新生成再查.");

    auto p = page("<p>cat</p>");
    ASSERT_TRUE(translator.TranslationAll(p.get()));
    EXPECT_FALSE(translator.Search("//Word[@eng='cat']/chinese", translator.wordListPath(), true));
    EXPECT_EQ(translator.searchedList()->selectedMarkup(), "<chinese>n. 猫，猫科动物</chinese>");
    EXPECT_FALSE(translator.Search("not an ][ xpath", translator.wordListPath(), true));
    EXPECT_EQ(translator.searchedList()->selectedMarkup(), "");
    EXPECT_EQ(boxes.texts(), QStringList({"Exit", "Exit", "Exit", "Exit"}));
}

// Word files are kept between requests; a file rewritten since is read again, even when its
// size and modification time are those of the kept one.
TEST(Translator, ReadsChangedWordFilesAgain) {
    TrainerFixture fixture({{"cat", "", {"n. 猫"}}});
    const QDateTime longAgo(QDate(2004, 3, 3), QTime(9, 5, 7));
    auto writeWords = [&](const QString& meaning) {
        QString error;
        ASSERT_TRUE(OrvoWriter::write(fixture.words(), {{"cat", "", {meaning}}}, error)) << error.toStdString();
        for (const QString& name : QDir(fixture.words()).entryList({"*.orvo"})) {
            QFile file(fixture.words() + name);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
    };
    auto translate = [] {
        clsTamsynTransLate translator;
        auto p = page("<p>cat</p>");
        EXPECT_TRUE(translator.TranslationAll(p.get())) << translator.ErrorStr().toStdString();
        return translatedText(*p);
    };
    writeWords("n. 猫");
    EXPECT_EQ(translate(), "<p>cat(猫)</p>");
    EXPECT_EQ(translate(), "<p>cat(猫)</p>");
    writeWords("n. 狗");
    EXPECT_EQ(translate(), "<p>cat(狗)</p>");
    writeWords("n. 小狗");
    EXPECT_EQ(translate(), "<p>cat(小狗)</p>");

    QFile::remove(fixture.words() + "wordChinese.orvo");
    clsTamsynTransLate translator;
    auto p = page("<p>cat</p>");
    EXPECT_FALSE(translator.TranslationAll(p.get()));
    EXPECT_EQ(translator.ErrorStr(), "检查词库文件时出错：请重新安装  <Wispen> \r中文库未找到");
}
