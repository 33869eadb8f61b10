// The main window: paging, closing with unsaved changes, bad files, failed saves, settings.
#include "WindowFixture.h"

#include "reader/app/ReaderSettings.h"
#include "reader/view/ctlTarnlow.h"
#include "shared/controls/SplitRegion.h"

#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolBar>
#include <QTextEdit>
#include <QToolButton>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class MainWindow : public ReaderWindowFixture {
protected:
    void open() {
        ASSERT_TRUE(window_->OpenDocumentFile(document_));
        ASSERT_EQ(window_->pager()->CurStateNumber(), 1);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(window_, Qt::Key(key), modifiers);
    }
    QString lastStatus() const { return window_->statusPanels().panel(2)->text(); }

};

TEST_F(MainWindow, PagesToTheEndAndBackWithTheKeys) {
    open();
    const QString firstText = window_->englishPane()->toPlainText();
    QStringList texts{firstText};
    for (int guard = 0; guard < 50; ++guard) {
        key(Qt::Key_PageDown);
        if (lastStatus() == QStringLiteral("文章已经到末尾.")) break;
        EXPECT_EQ(window_->pageView()->Page(), texts.size() + 1);
        EXPECT_NE(window_->englishPane()->toPlainText(), texts.back());
        texts << window_->englishPane()->toPlainText();
    }
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(lastStatus(), QStringLiteral("文章已经到末尾."));
    EXPECT_TRUE(window_->englishPane()->toPlainText().isEmpty());
    EXPECT_TRUE(window_->chinesePane()->toPlainText().isEmpty());
    EXPECT_TRUE(texts.back().contains(QStringLiteral("Abandoned cats!")));
    // Back from past the end: the last page, then each one before it.
    for (qsizetype page = texts.size(); page >= 1; --page) {
        key(Qt::Key_PageUp);
        EXPECT_EQ(window_->pager()->CurStateNumber(), page);
        EXPECT_EQ(window_->englishPane()->toPlainText(), texts[page - 1]);
    }
    key(Qt::Key_PageDown);
    key(Qt::Key_Home);
    EXPECT_EQ(window_->pager()->CurStateNumber(), 1);
    EXPECT_EQ(window_->englishPane()->toPlainText(), firstText);
    EXPECT_TRUE(window_->progressFrame()->isHidden());
    EXPECT_TRUE(window_->centralWidget()->isEnabled());
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();
}

// The Chinese pane: hidden occurrences left out, words without meanings in English between spaces.
TEST_F(MainWindow, TheChinesePaneRendersThePage) {
    open();
    const QString chinese = window_->chinesePane()->toPlainText();
    EXPECT_TRUE(chinese.contains(QStringLiteral("猫")));
    EXPECT_TRUE(chinese.contains(QStringLiteral(" saw ")));
    EXPECT_FALSE(chinese.contains(QStringLiteral("The"), Qt::CaseInsensitive));  // "the" is hidden
}

// Both questions about unsaved changes, whatever their wording, answer with buttons that say
// what they do: 保存 writes the file and closes, 不保存 closes and leaves the file as it was,
// 取消 keeps the window, the document and its changes.
TEST_F(MainWindow, UnsavedChangesAreAskedAboutWithButtonsThatSayWhatTheyDo) {
    const QStringList captions{QStringLiteral("保存(&S)"), QStringLiteral("不保存(&N)"), QStringLiteral("取消")};
    const struct {
        bool quit;  // leaving the program, or closing the document
        const char* press;
        bool closes, saved;
    } cases[] = {
        {true, "保存(S)", true, true},   {true, "不保存(N)", true, false},   {true, "取消", false, false},
        {false, "保存(S)", true, true},  {false, "不保存(N)", true, false},  {false, "取消", false, false},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.quit ? "quit " : "close ") + c.press;
        open();
        clsDocument* doc = window_->document();
        doc->AddValue(QStringLiteral("a change on ") + QString::fromStdString(name));
        doc->IsDerty = true;
        const QByteArray before = bytes(document_);
        messages_.clear();
        bool closed = false;
        if (c.quit) {
            messages_.press(QString::fromUtf8(c.press));
            closed = window_->close();
        } else {
            messages_.script({common::MsgAnswer::Yes});  // "你要关闭当前文档?"
            messages_.press(QString::fromUtf8(c.press));
            window_->action(QStringLiteral("clearall"))->trigger();
            closed = window_->document() == nullptr;
        }
        EXPECT_TRUE(messages_.missed().isEmpty()) << name;
        ASSERT_FALSE(messages_.messages().empty()) << name;
        const common::Message& asked = messages_.messages().back();
        EXPECT_EQ(asked.text, c.quit ? QStringLiteral("当前文档还没有保存，是否保存？")
                                     : QStringLiteral("当前文档修改后还没有保存,是否不保存关闭?"))
            << name;
        EXPECT_EQ(asked.captions, captions) << name;
        EXPECT_EQ(closed, c.closes) << name;
        EXPECT_EQ(bytes(document_) != before, c.saved) << name;
        if (!c.closes) {
            EXPECT_EQ(window_->document(), doc) << name;
            EXPECT_TRUE(doc->IsDerty) << name;
            EXPECT_TRUE(window_->isVisible()) << name;
        }
        if (!c.closes && !c.quit) {
            EXPECT_EQ(lastStatus(), QStringLiteral("请手工保存当前文档")) << name;
        }
        if (closed && !c.quit) {
            EXPECT_TRUE(window_->englishPane()->toPlainText().isEmpty()) << name;
        }
        window_->show();
    }
    // A saved document closes without a question (filling a page's meanings changes it).
    open();
    ASSERT_TRUE(window_->SaveDocument());
    messages_.clear();
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(messages_.texts(), QStringList());
}

// The close command on a clean document asks once, and No keeps it.
TEST_F(MainWindow, TheCloseCommandAsksBeforeClosing) {
    const struct {
        common::MsgAnswer answer;
        bool closed;
    } cases[] = {{common::MsgAnswer::No, false}, {common::MsgAnswer::Yes, true}};
    for (const auto& c : cases) {
        open();
        window_->document()->IsDerty = false;
        messages_.clear();
        messages_.script({c.answer});
        window_->action(QStringLiteral("clearall"))->trigger();
        EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("你要关闭当前文档?")});
        EXPECT_EQ(window_->document() == nullptr, c.closed);
    }
}

// A file that is not a whole document never replaces the open one.
TEST_F(MainWindow, ADamagedOrForeignFileLeavesTheOpenDocument) {
    open();
    key(Qt::Key_PageDown);
    clsDocument* before = window_->document();
    const QString shown = window_->englishPane()->toPlainText();
    const QByteArray good = bytes(document_);
    const struct {
        const char* name;
        QByteArray content;
        QString message;
    } cases[] = {
        {"foreign.QDW", QByteArray("%PDF-1.4 not a document at all"), QStringLiteral("文件类型错误.")},
        {"cut.QDW", good.left(good.size() / 2), QString()},
        {"headonly.QDW", good.left(12), QString()},
        {"empty.QDW", QByteArray(), QString()},
    };
    for (const auto& c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.content);
        out.close();
        messages_.clear();
        EXPECT_FALSE(window_->OpenDocumentFile(file)) << c.name;
        EXPECT_FALSE(messages_.texts().isEmpty()) << c.name;
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(messages_.texts().contains(c.message)) << c.name;
        }
        EXPECT_EQ(window_->document(), before) << c.name;
        EXPECT_EQ(window_->pager()->CurStateNumber(), 2) << c.name;
        EXPECT_EQ(window_->englishPane()->toPlainText(), shown) << c.name;
    }
    messages_.clear();
    EXPECT_FALSE(window_->OpenDocumentFile(path(QStringLiteral("missing.QDW"))));
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("File Is Not Find.")});
    EXPECT_EQ(window_->document(), before);
}

// Saving where it cannot be written: a message, the previous file as it was, still unsaved.
TEST_F(MainWindow, AFailedSaveKeepsTheOldFileAndTheChanges) {
    open();
    window_->document()->IsDerty = true;
    const QByteArray before = bytes(document_);
    const bool root = geteuid() == 0;

    // A folder without write permission (root writes there anyway: checked only as a user).
    if (!root) {
        QDir().mkpath(path(QStringLiteral("locked")));
        const QString locked = path(QStringLiteral("locked/story.QDW"));
        ASSERT_TRUE(QFile::copy(document_, locked));
        QFile::setPermissions(path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        window_->document()->sQDWFileName = locked;
        messages_.clear();
        EXPECT_FALSE(window_->SaveDocument());
        EXPECT_EQ(messages_.messages().size(), 1u);
        EXPECT_EQ(bytes(locked), before);
        EXPECT_TRUE(window_->document()->IsDerty);
        QFile::setPermissions(path(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // A disk that fills up while the document is written (a file size limit stands in for it).
    {
        window_->document()->sQDWFileName = document_;
        window_->document()->AddValue(QStringLiteral("a change"));
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = rlim_t(before.size() / 2);
        setrlimit(RLIMIT_FSIZE, &small);
        messages_.clear();
        const bool saved = window_->SaveDocument();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_FALSE(saved);
        ASSERT_EQ(messages_.messages().size(), 1u);
        EXPECT_TRUE(messages_.texts().front().startsWith(QStringLiteral("文件保存失败: ")));
        EXPECT_EQ(bytes(document_), before);
        EXPECT_TRUE(window_->document()->IsDerty);
    }
    // A path through a file, not a folder.
    {
        window_->document()->sQDWFileName = document_ + QStringLiteral("/inside.QDW");
        messages_.clear();
        EXPECT_FALSE(window_->SaveDocument());
        EXPECT_EQ(messages_.messages().size(), 1u);
        EXPECT_EQ(bytes(document_), before);
        EXPECT_TRUE(window_->document()->IsDerty);
    }
    // And where it can be written, the save goes through.
    window_->document()->sQDWFileName = document_;
    EXPECT_TRUE(window_->SaveDocument());
    EXPECT_FALSE(window_->document()->IsDerty);
}

// Printing goes through the whole document with its meanings, from page 1, while the window
// stays on the page being read and pages on from there as if nothing had been printed.
TEST_F(MainWindow, PrintingLeavesThePageBeingRead) {
    messages_.clear();
    window_->action(QStringLiteral("print"))->trigger();
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("需要打开一个文档.")});

    QStringList expected;  // every page's text, from a pager of its own over a copy
    {
        clsDocument copy;
        ASSERT_TRUE(copy.LoadFileFromQDW(document_));
        clsFileExp pager;
        pager.Init(&copy);
        QString text;
        while (const auto page = pager.getNextWordList(text)) {
            if (page->empty()) break;
            expected << text;
        }
    }
    ASSERT_GE(expected.size(), 3);
    open();
    key(Qt::Key_PageDown);
    ASSERT_EQ(window_->englishPane()->toPlainText(), expected[1]);
    // What is printed is what the page shows: the meanings, once they are no longer hidden.
    ASSERT_TRUE(window_->action(QStringLiteral("hidechinese"))->isChecked());
    window_->action(QStringLiteral("hidechinese"))->trigger();

    const auto printTo = [this](const QString& file, int first, int last) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return window_->PrintTo(printer, first, last);
    };
    const auto tool = [](const char* program, const QStringList& args) {
        QProcess p;
        p.start(QString::fromLatin1(program), args);
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const auto text = [&](const QString& file) { return tool("pdftotext", {QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-")}); };
    messages_.clear();
    ASSERT_TRUE(printTo(path(QStringLiteral("book.pdf")), 1, 0));
    const QString book = text(path(QStringLiteral("book.pdf")));
    EXPECT_TRUE(tool("pdfinfo", {path(QStringLiteral("book.pdf"))})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(expected.size()))));
    for (const QString& expect : {QStringLiteral("quay"), QStringLiteral("码头"), QStringLiteral("猫"),
                                  QStringLiteral("第\\s*1\\s*页"), QStringLiteral("第\\s*%1\\s*页").arg(expected.size())})
        EXPECT_TRUE(book.contains(QRegularExpression(expect))) << expect.toStdString() << "\n" << book.left(600).toStdString();
    EXPECT_EQ(window_->pager()->CurStateNumber(), 2);
    EXPECT_EQ(window_->englishPane()->toPlainText(), expected[1]);
    key(Qt::Key_PageDown);
    EXPECT_EQ(window_->englishPane()->toPlainText(), expected[2]);
    EXPECT_TRUE(window_->centralWidget()->isEnabled());

    // A range; then one past the end, which leaves the file printed before as it was.
    ASSERT_TRUE(printTo(path(QStringLiteral("two.pdf")), 2, 2));
    const QString two = text(path(QStringLiteral("two.pdf")));
    EXPECT_TRUE(two.contains(QRegularExpression(QStringLiteral("第\\s*2\\s*页"))));
    EXPECT_FALSE(two.contains(QRegularExpression(QStringLiteral("第\\s*[13]\\s*页"))));
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();
    const QByteArray before = bytes(path(QStringLiteral("two.pdf")));
    EXPECT_FALSE(printTo(path(QStringLiteral("two.pdf")), 90, 0));
    EXPECT_EQ(messages_.messages().size(), 1u);
    EXPECT_EQ(bytes(path(QStringLiteral("two.pdf"))), before);
}

// Drop-down choices mark the chosen number; view commands without a document say so.
TEST_F(MainWindow, ViewBarChoicesAndGuards) {
    const auto texts = [this](const char* menu) {
        QStringList t;
        for (QAction* a : window_->findChild<QToolButton*>(QLatin1String(menu))->menu()->actions()) t << a->text();
        return t;
    };
    EXPECT_EQ(texts("englishFontSize"), (QStringList{"9", "10", "+ 11", "12"}));
    EXPECT_EQ(texts("wordspearwidth").at(2), QStringLiteral("+ 150"));

    QAction* hide = window_->action(QStringLiteral("hidechinese"));
    EXPECT_TRUE(hide->isChecked());
    hide->trigger();
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("请先新建文档或是打开一个文档.")});
    EXPECT_TRUE(hide->isChecked());
    EXPECT_TRUE(window_->display().bHideChinese);

    open();
    messages_.clear();
    window_->action(QStringLiteral("font12"))->trigger();
    EXPECT_EQ(texts("englishFontSize"), (QStringList{"9", "10", "11", "+ 12"}));
    EXPECT_EQ(window_->display().iEnglishFontSize, 12);
    EXPECT_EQ(lastStatus(), QStringLiteral("页面输出完毕 ."));
    // With refresh-on-change released, hiding meanings redraws the page but not the Chinese pane.
    const QString chinese = window_->chinesePane()->toPlainText();
    hide->trigger();
    EXPECT_FALSE(window_->display().bHideChinese);
    EXPECT_EQ(window_->chinesePane()->toPlainText(), chinese);
    window_->action(QStringLiteral("englishucase"))->trigger();
    EXPECT_EQ(window_->display().enEnglishStyle, 1);
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();

    // The page menu: next page, then back to the first.
    window_->runPageMenuEntry(3);
    EXPECT_EQ(window_->pager()->CurStateNumber(), 2);
    window_->runPageMenuEntry(1);
    EXPECT_EQ(window_->pager()->CurStateNumber(), 1);
}

// Choices survive a restart; the recent documents list the opened one.
TEST_F(MainWindow, SettingsAndRecentDocumentsPersist) {
    open();
    window_->action(QStringLiteral("_w5"))->trigger();
    window_->action(QStringLiteral("hidepron"))->trigger();
    ASSERT_TRUE(window_->close());
    reader_.reset();
    reader_ = startReader();
    ASSERT_NE(reader_->window(), nullptr);
    frmLearnEnglish& again = *reader_->window();
    EXPECT_EQ(again.display().iWordSpearWidth, 260);
    EXPECT_TRUE(again.display().bHidePron);
    EXPECT_TRUE(again.action(QStringLiteral("hidepron"))->isChecked());
    ASSERT_FALSE(again.recentMenu()->actions().isEmpty());
    EXPECT_EQ(again.recentMenu()->actions().front()->data().toString(), document_);
    again.recentMenu()->actions().front()->trigger();
    ASSERT_NE(again.document(), nullptr);
    EXPECT_EQ(again.pager()->CurStateNumber(), 1);
}

// The panes take the font sizes of the settings, those below 10 points included (the defaults
// are 8 for the English pane and 9 for the Chinese one).
TEST_F(MainWindow, PanesTakeTheirFontSizes) {
    EXPECT_EQ(window_->englishPane()->font().pointSize(), 8);
    EXPECT_EQ(window_->chinesePane()->font().pointSize(), 9);
    ASSERT_TRUE(window_->close());
    reader_.reset();
    QFile file(path(QStringLiteral("tarnlow.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Fonts]\nEnglishSize=7\nChineseSize=12\n");
    file.close();
    reader_ = startReader();
    ASSERT_NE(reader_->window(), nullptr);
    EXPECT_EQ(reader_->window()->englishPane()->font().pointSize(), 7);
    EXPECT_EQ(reader_->window()->chinesePane()->font().pointSize(), 12);
}

// A settings file that is garbage, or holds values out of range, gives the defaults.
TEST_F(MainWindow, ABrokenSettingsFileGivesTheDefaults) {
    reader_.reset();
    const struct {
        const char* name;
        QByteArray content;
    } cases[] = {
        {"binary", QByteArray("\x00\xff\xfe[\x01\x02=\x03\n\x00\x00\xc3\x28", 14)},
        {"out of range",
         "[Display]\nEnglishFontSize=999\nWordSpaceWidth=-5\nEnglishStyle=7\nHideChinese=maybe\n"
         "[Fonts]\nChineseSize=1e99\n[Window]\nGeometry=@ByteArray(garbage)\n"
         "[SplitRegion1]\nSplitPercent=nan\nFirstControl=nothing\n[Tarnlow]\nPageSize=-99999\nOrientation=77\n"
         "[Recent]\nDocuments=@Variant(\\0\\0\\0\\x7f)\n"},
        {"unterminated", "[Display\nEnglishFontSize=10\n\"\\\n[[[[\n=\n"},
    };
    for (const auto& c : cases) {
        QFile file(path(QStringLiteral("tarnlow.conf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        auto reader = startReader();
        ASSERT_NE(reader->window(), nullptr) << c.name;
        const clsNovelValue& v = reader->window()->display();
        EXPECT_EQ(v.iEnglishFontSize, 11) << c.name;
        EXPECT_EQ(v.iWordSpearWidth, 150) << c.name;
        EXPECT_EQ(v.enEnglishStyle, 0) << c.name;
        EXPECT_TRUE(v.bHideChinese) << c.name;
        // The panes are folded away on a small screen, or have their room.
        const frmLearnEnglish& w = *reader->window();
        EXPECT_TRUE(w.paneSplit()->SplitPercent() == 0 ? w.englishPane()->isHidden() || !w.englishPane()->isVisible()
                                                       : w.englishPane()->width() > 50)
            << c.name;
        EXPECT_GT(reader->window()->pageView()->height(), 100) << c.name;
        ASSERT_TRUE(reader->window()->OpenDocumentFile(document_)) << c.name;
        EXPECT_GT(reader->window()->pageView()->rowCount(), 3) << c.name;
        EXPECT_TRUE(reader->window()->close()) << c.name;
    }
}

}  // namespace

namespace {

// At a laptop's size every button of both bars shows (no overflow arrow), the page has room
// and the panes have theirs when shown, and the page shows meanings and transcriptions. GRAB_DIR, when set, receives a picture.
TEST_F(MainWindow, EverythingFitsAtALaptopSize) {
    window_->setWindowState(Qt::WindowNoState);
    window_->resize(1366, 768);
    open();
    QTest::qWait(50);
    for (QToolBar* bar : {window_->fileBar(), window_->viewBar()}) {
        auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!overflow || !overflow->isVisible()) << bar->objectName().toStdString();
    }
    EXPECT_GT(window_->pageView()->height(), 500);
    // The text panes start folded away to leave the page its rows; a key brings them back.
    EXPECT_FALSE(window_->englishPane()->isVisible());
    window_->action(QStringLiteral("menuPanes"))->trigger();
    EXPECT_GT(window_->englishPane()->width(), 300);
    EXPECT_GT(window_->chinesePane()->width(), 300);
    EXPECT_GT(window_->englishPane()->height(), 60);
    EXPECT_GT(window_->pageView()->height(), 300);
    if (const QByteArray dir = qgetenv("GRAB_DIR"); !dir.isEmpty()) {
        window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/tarnlow-window.png"));
        window_->action(QStringLiteral("hidechinese"))->trigger();
        window_->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/tarnlow-window-meanings.png"));
    }
}

}  // namespace
