// The new-document wizard driven by clicks and keys, against a small dictionary in this process.
#include "common/MessageBox.h"
#include "dictserver/tools/dictbuild/tests/SmallDictionary.h"
#include "reader/app/FrmGuider.h"
#include "reader/client/tests/InProcessDictionary.h"
#include "reader/core/clsDocument.h"
#include "shared/clsStatePool.h"
#include "shared/controls/LabelDisplay.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The wizard's button texts, mnemonics included; helpers find buttons by exact text, so these must
// change whenever the wizard's do.
const QString kNext = QStringLiteral("下一步(&N) >");
const QString kBack = QStringLiteral("< 上一步(&B)");
const QString kFinish = QStringLiteral("完成");

// Each test gets a fresh temporary folder with a small dictionary built in it, a document
// searching it in-process, the story file, and a shown wizard on page 0.
class FrmGuiderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // buildSmallWord answers with an empty text on success, so any other text fails setup and
        // shows the message.
        ASSERT_EQ(buildSmallWord(dir_.filePath(QStringLiteral("Word"))), QString());
        search_ = startInProcessDictionary(dir_.path());
        doc_.setDictionary(search_.get());
        outerLabel_.setText(QStringLiteral("outer"));
        // outer_ is pushed before the wizard exists, so once the wizard's own labels leave the
        // pool, TopStateMessage lands on outerLabel_ again.
        pool_.PushState(&outer_, 1);
        write("story.txt", "The cat saw a dog. China is far; the quay is quiet.\nAbandoned cats!");
        wizard_ = std::make_unique<FrmGuider>(pool_);
        wizard_->oDocument = &doc_;
        wizard_->show();
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    void write(const char* name, const QByteArray& bytes) const {
        QFile file(path(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QPushButton* button(const QString& text) const {
        for (QPushButton* b : wizard_->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    // The forward button reads 完成 on the last page, so either text finds it.
    QPushButton* forwardButton() const {
        QPushButton* b = button(kNext);
        return b ? b : button(kFinish);
    }
    // Finds a wizard child by object name; nullptr when there is none.
    template <class W> W* child(const char* name) const { return wizard_->findChild<W*>(QString::fromLatin1(name)); }
    QRadioButton* option(const QString& text) const {
        for (QRadioButton* r : wizard_->findChildren<QRadioButton*>())
            if (r->text() == text) return r;
        return nullptr;
    }
    // Near the left edge: a radio button answers only on its circle and its text.
    void click(QAbstractButton* b) const {
        ASSERT_NE(b, nullptr);
        // x is the smaller of 8 and half the width: a 100-pixel button is clicked at 8, a 10-pixel
        // one at 5.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(8, b->width() / 2), b->height() / 2));
    }
    void next() const { click(forwardButton()); }
    void back() const { click(button(kBack)); }
    // To the input page, the story typed in with Enter.
    void toInput(bool manualMode = false) const {
        // Page 0 to 1, where manual mode may be picked, then on to page 2.
        next();
        if (manualMode) click(option(QStringLiteral("手动匹配(&H)")));
        next();
        ASSERT_EQ(wizard_->currentPage(), 2);
        typeFileName(path(QStringLiteral("story.txt")));
    }
    // Replaces the box text and presses Return, which is what makes the wizard read the file.
    void typeFileName(const QString& name) const {
        auto* box = child<QLineEdit>("txtFileName");
        box->clear();
        QTest::keyClicks(box, name);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The numbers of the step1..step4 labels on screen, in order; the welcome page shows none.
    QStringList visibleSteps() const {
        QStringList steps;
        for (int s = 1; s <= 4; ++s)
            if (auto* label = child<QLabel>(QStringLiteral("step%1").arg(s).toLatin1().constData()); label->isVisible())
                steps << QString::number(s);
        return steps;
    }
    // The step shown in red.
    int redStep() const {
        // One red label gives its number, none gives 0, two or more give -1: red step2 and step3
        // give 2, then -1.
        int red = 0;
        for (int s = 1; s <= 4; ++s) {
            auto* label = child<QLabel>(QStringLiteral("step%1").arg(s).toLatin1().constData());
            if (label->palette().color(QPalette::WindowText) == QColor(192, 0, 0)) red = red ? -1 : s;
        }
        return red;
    }
    // The dictionary id the document holds for a word (any letter case); -1 when it has no such word.
    qint32 idOf(const char* word) const {
        // Unmatched rows hold 0 in dictEnglish, which the manual tests rely on.
        const auto w = doc_.wordOf(QString::fromLatin1(word));
        return w ? doc_.tables().english[size_t(w->fromThisEnglishArrSid)].dictEnglish : -1;
    }
    // Every English row's dictionary id, rows 1..thisEnglishCount.
    std::vector<qint32> dictionaryIds() const {
        std::vector<qint32> ids;
        for (qint32 i = 1; i <= doc_.thisEnglishCount(); ++i) ids.push_back(doc_.tables().english[size_t(i)].dictEnglish);
        return ids;
    }

    // Members are destroyed in reverse order: the wizard first, the document before the search
    // object it was given, the temporary folder last.
    QTemporaryDir dir_;
    // Collects the messages the wizard shows; tests read their texts and icons from it.
    common::RecordingPresenter messages_;
    std::unique_ptr<clsSearchWord> search_;
    clsDocument doc_;
    clsStatePool pool_;
    QLabel outerLabel_;
    LabelDisplay outer_{&outerLabel_};
    std::unique_ptr<FrmGuider> wizard_;
};

// A text of exactly `length` characters as the wizard counts them: its line ends become CR LF.
QString sentences(qsizetype length) {
    const QString line = QStringLiteral("The cat saw a dog; the quay is quiet.");
    QString text;
    qsizetype counted = 0;
    // Each line counts as its 37 characters plus 2 for CR LF, 39 in all; a length of 100 takes two
    // lines (78) and then the first 22 characters of a third.
    while (counted + line.size() + 2 <= length) {
        text += line + u'\n';
        counted += line.size() + 2;
    }
    return text + line.left(length - counted);
}

}  // namespace

TEST_F(FrmGuiderTest, AutomaticRunMatchesAndFinishesFromTheLastPage) {
    EXPECT_EQ(wizard_->windowTitle(), QStringLiteral("Brindlemark Guide"));
    EXPECT_FALSE(button(kBack)->isEnabled());
    EXPECT_TRUE(visibleSteps().isEmpty());
    // Automatic matching and file input are the defaults.
    EXPECT_TRUE(option(QStringLiteral("自动匹配(&A)"))->isChecked());
    EXPECT_TRUE(option(QStringLiteral("选择英文文件(&O)"))->isChecked());

    next();
    EXPECT_EQ(wizard_->currentPage(), 1);
    EXPECT_EQ(visibleSteps(), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(redStep(), 1);
    EXPECT_TRUE(button(kBack)->isEnabled());
    next();
    EXPECT_EQ(redStep(), 2);
    typeFileName(path(QStringLiteral("story.txt")));
    EXPECT_TRUE(child<QTextEdit>("RtxtWord")->toPlainText().startsWith(QStringLiteral("The cat saw a dog.")));
    // Reading the file also proposes the export name: the same folder and base name, ending .XML.
    EXPECT_EQ(child<QLineEdit>("txtSavePath")->text(), path(QStringLiteral("story.XML")));

    next();
    EXPECT_EQ(wizard_->currentPage(), 3);
    EXPECT_EQ(redStep(), 3);
    EXPECT_EQ(child<QLabel>("LblFileSize")->text(), QStringLiteral("当前文件大小为0.1KB"));
    EXPECT_EQ(child<QLabel>("Lblprogress3")->text(), kFinish);
    EXPECT_EQ(forwardButton()->text(), kNext);
    EXPECT_GT(doc_.Count(), 20);
    // The result box appears only on page 4.
    EXPECT_TRUE(child<QTextEdit>("txtResult")->isHidden());

    next();
    EXPECT_EQ(wizard_->currentPage(), 4);
    EXPECT_EQ(redStep(), 4);
    EXPECT_EQ(child<QLabel>("Lblprogress4")->text(), kFinish);
    EXPECT_TRUE(child<QTextEdit>("txtResult")->isVisible());
    EXPECT_EQ(forwardButton()->text(), kFinish);
    EXPECT_GT(idOf("cat"), 0);
    EXPECT_GT(idOf("Abandoned"), 0);  // through its base form

    // Finishing closes the wizard and hands back three file names that share the story's base
    // name.
    next();
    EXPECT_TRUE(wizard_->bOk);
    EXPECT_FALSE(wizard_->isVisible());
    EXPECT_EQ(wizard_->sXMLFileName, path(QStringLiteral("story.XML")));
    EXPECT_EQ(wizard_->sQDWFileName, path(QStringLiteral("story.QDW")));
    EXPECT_EQ(wizard_->sSouFileName, path(QStringLiteral("story.txt")));
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();
    // The wizard's progress labels are off the status pool once it is gone from the screen.
    pool_.TopStateMessage(QStringLiteral("after"));
    EXPECT_EQ(outerLabel_.text(), QStringLiteral("after"));
}

TEST_F(FrmGuiderTest, ManualRunFinishesFromPageThreeWithNoMatches) {
    // Choosing manual drops step 4 and choosing automatic brings it back; a manual run finishes on
    // page 3 and leaves every dictionary id at 0.
    next();
    click(option(QStringLiteral("手动匹配(&H)")));
    EXPECT_EQ(visibleSteps(), QStringList({"1", "2", "3"}));
    click(option(QStringLiteral("自动匹配(&A)")));
    EXPECT_EQ(visibleSteps(), QStringList({"1", "2", "3", "4"}));
    click(option(QStringLiteral("手动匹配(&H)")));
    next();
    typeFileName(path(QStringLiteral("story.txt")));
    next();
    EXPECT_EQ(wizard_->currentPage(), 3);
    EXPECT_EQ(forwardButton()->text(), kFinish);
    next();
    EXPECT_TRUE(wizard_->bOk);
    ASSERT_GT(doc_.thisEnglishCount(), 5);
    for (qint32 id : dictionaryIds()) EXPECT_EQ(id, 0);
}

// Each case starts a new wizard on page 2 and fills the boxes directly, so no file is read;
// txtFileName holds a name so that the oversized case can show it being cleared.
TEST_F(FrmGuiderTest, InputPageChecks) {
    const struct { const char* name; QString text; QString save; QString says; bool advances; } cases[] = {
        {"empty text", QString(), QStringLiteral("b.xml"), QStringLiteral("没有向导需要一份英文文档！"), false},
        {"only spaces and line ends", QStringLiteral("  \n "), QStringLiteral("b.xml"), QStringLiteral("没有向导需要一份英文文档！"), false},
        {"no save path", QStringLiteral("cat"), QString(), QStringLiteral("数据XML文件保存路径出错！"), false},
        {"save path .xml.bak", QStringLiteral("cat"), QStringLiteral("b.xml.bak"), QStringLiteral("数据XML文件保存路径出错！"), false},
        {"save path .XML", QStringLiteral("cat"), QStringLiteral("b.XML"), QString(), true},
        {"save path with spaces after it", QStringLiteral("cat"), QStringLiteral("b.xml  "), QString(), true},
        {"512000 characters", sentences(512000), QStringLiteral("b.xml"), QStringLiteral("英文文档超过了500K"), false},
        {"511999 characters", sentences(511999), QStringLiteral("b.xml"), QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a new wizard destroys the previous one.
        wizard_ = std::make_unique<FrmGuider>(pool_);
        wizard_->oDocument = &doc_;
        wizard_->show();
        next();
        next();
        child<QLineEdit>("txtFileName")->setText(QStringLiteral("kept.txt"));
        child<QTextEdit>("RtxtWord")->setPlainText(c.text);
        child<QLineEdit>("txtSavePath")->setText(c.save);
        messages_.clear();
        next();
        // A rejected case stays on page 2 and shows exactly one message; an accepted one reaches
        // page 3 without any.
        EXPECT_EQ(wizard_->currentPage(), c.advances ? 3 : 2);
        EXPECT_EQ(messages_.texts(), c.says.isEmpty() ? QStringList() : QStringList{c.says});
        // Only the size check also clears the text and the file name, and shows its message with
        // the exclamation icon.
        if (c.says == QStringLiteral("英文文档超过了500K")) {
            EXPECT_EQ(messages_.messages()[0].icon, common::MsgIcon::Exclamation);
            EXPECT_TRUE(child<QTextEdit>("RtxtWord")->toPlainText().isEmpty());
            EXPECT_TRUE(child<QLineEdit>("txtFileName")->text().isEmpty());
        }
    }
    // The last case, 511999 characters, is what the size label reports, rounded to 500KB.
    EXPECT_EQ(child<QLabel>("LblFileSize")->text(), QStringLiteral("当前文件大小为500KB"));
}

// A text that is UTF-8 but for a few bytes is read with them mended, and the learner is told.
TEST_F(FrmGuiderTest, AFewBytesThatAreNotUtf8AreMendedAndToldOf) {
    write("mixed.txt", "Caf\xC3\xA9 r\xC3\xA9sum\xC3\xA9 na\xC3\xAFve fa\xC3\xA7" "ade. I don\x92t know.");
    next();
    next();
    messages_.clear();
    typeFileName(path(QStringLiteral("mixed.txt")));
    EXPECT_EQ(child<QTextEdit>("RtxtWord")->toPlainText(), QStringLiteral("Café résumé naïve façade. I don't know."));
    // Exactly one message, with the information icon, counting the byte that was not UTF-8.
    ASSERT_EQ(messages_.texts().size(), 1);
    EXPECT_TRUE(messages_.texts()[0].contains(QStringLiteral("有 1 个字节不是 UTF-8"))) << messages_.texts()[0].toStdString();
    EXPECT_EQ(messages_.messages()[0].icon, common::MsgIcon::Information);
}

TEST_F(FrmGuiderTest, DocumentNameFollowsTheExportName) {
    const struct { const char* xml; const char* qdw; } cases[] = {
        {"b.Xml", "b.QDW"},
        {"/home/u/b.XML", "/home/u/b.QDW"},
        {"a.xml.XML", "a.QDW"},
        {"/home/u/notes.xml.d/b.xml", "/home/u/notes.xml.d/b.QDW"},
    };
    // The expected names leave the folder part alone even when it contains .xml, end the name in
    // .QDW whatever the case of the .xml ending, and for a.xml.XML drop both endings.
    for (const auto& c : cases)
        EXPECT_EQ(FrmGuider::qdwNameFor(QString::fromLatin1(c.xml)), QString::fromLatin1(c.qdw)) << c.xml;
}

TEST_F(FrmGuiderTest, TypedNamesMustEndInTxtButBrowsedOnesNeedNot) {
    // A typed name is refused for its upper-case .TXT and both boxes are emptied; the same file
    // picked through the browse button is read, sets the source name and proposes story.XML.
    write("story.TXT", "Upper case name.");
    next();
    next();
    typeFileName(path(QStringLiteral("story.TXT")));
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("此文件非文本文件，请重新输入！")});
    EXPECT_TRUE(child<QLineEdit>("txtFileName")->text().isEmpty());
    EXPECT_TRUE(child<QTextEdit>("RtxtWord")->toPlainText().isEmpty());

    messages_.clear();
    QString startFolder, filters;
    // The file-dialog hooks are replaced with lambdas that record the start folder and filter
    // string and return a fixed path, so no real dialog opens.
    wizard_->openFileDialog = [&](QWidget*, const QString&, const QString& folder, const QString& filter) {
        startFolder = folder;
        filters = filter;
        return path(QStringLiteral("story.TXT"));
    };
    click(child<QPushButton>("cmdBrowseSource"));
    EXPECT_TRUE(messages_.texts().isEmpty());
    EXPECT_EQ(child<QTextEdit>("RtxtWord")->toPlainText(), QStringLiteral("Upper case name."));
    EXPECT_EQ(wizard_->sSouFileName, path(QStringLiteral("story.TXT")));
    EXPECT_EQ(child<QLineEdit>("txtSavePath")->text(), path(QStringLiteral("story.XML")));
    // The browse dialog starts in the application's folder.
    EXPECT_EQ(startFolder, QCoreApplication::applicationDirPath());
    EXPECT_TRUE(filters.startsWith(QStringLiteral("文本文件 (*.txt *.TXT);;RTF文件 (*.rtf *.RTF);;Word文档 (*.doc")));

    wizard_->saveFileDialog = [&](QWidget*, const QString&, const QString&, const QString& filter) {
        filters = filter;
        return path(QStringLiteral("chosen.xml"));
    };
    click(child<QPushButton>("cmdBrowseSave"));
    EXPECT_EQ(child<QLineEdit>("txtSavePath")->text(), path(QStringLiteral("chosen.xml")));
    EXPECT_EQ(filters, QStringLiteral("数据文件 (*.XML *.xml)"));
}

TEST_F(FrmGuiderTest, ExportNameReplacesTheWholeExtension) {
    write("notes", "A dog.");
    write("page.html", "<p>The <b>cat</b>.</p>");
    // A name without an extension gains .XML and page.html loses the whole of .html; the HTML case
    // runs only when the converter it needs is found on the path.
    const struct { const char* file; const char* xml; bool needsPandoc; } cases[] = {
        {"notes", "notes.XML", false},
        {"page.html", "page.XML", true},
    };
    const bool pandoc = !QStandardPaths::findExecutable(QStringLiteral("pandoc")).isEmpty();
    for (const auto& c : cases) {
        if (c.needsPandoc && !pandoc) continue;
        // setSourceFile reads the file directly, with no dialog.
        wizard_->setSourceFile(path(QString::fromLatin1(c.file)));
        EXPECT_EQ(child<QLineEdit>("txtSavePath")->text(), path(QString::fromLatin1(c.xml))) << c.file;
    }
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();
}

TEST_F(FrmGuiderTest, BackReturnsStepByStepAndATextReadAgainReplacesTheFirst) {
    // Back steps one page at a time, restoring the red step and turning 完成 back into the forward
    // text; a second run with other text rebuilds the document from that text alone.
    toInput();
    next();
    next();
    ASSERT_EQ(wizard_->currentPage(), 4);
    EXPECT_GT(idOf("cat"), 0);
    back();
    EXPECT_EQ(wizard_->currentPage(), 3);
    EXPECT_EQ(redStep(), 3);
    EXPECT_EQ(forwardButton()->text(), kNext);
    back();
    EXPECT_EQ(wizard_->currentPage(), 2);
    EXPECT_EQ(redStep(), 2);
    back();
    EXPECT_EQ(wizard_->currentPage(), 1);
    // Manual now, with another text: nothing of the first run stays in the document.
    click(option(QStringLiteral("手动匹配(&H)")));
    next();
    // Set directly on page 2, replacing the story read by toInput.
    child<QTextEdit>("RtxtWord")->setPlainText(QStringLiteral("A dog."));
    next();
    EXPECT_EQ(forwardButton()->text(), kFinish);
    back();
    EXPECT_EQ(forwardButton()->text(), kNext);
    next();
    next();
    ASSERT_TRUE(wizard_->bOk);
    // The two rows are the words of the new text.
    EXPECT_EQ(doc_.thisEnglishCount(), 2);
    EXPECT_EQ(doc_.wordOf(QStringLiteral("cat")), nullptr);
    for (qint32 id : dictionaryIds()) EXPECT_EQ(id, 0);
}

// From page 2 back to the welcome page: the back button is disabled and no step label shows or is
// red.
TEST_F(FrmGuiderTest, BackToTheWelcomePageHidesTheSteps) {
    next();
    next();
    back();
    back();
    EXPECT_EQ(wizard_->currentPage(), 0);
    EXPECT_FALSE(button(kBack)->isEnabled());
    EXPECT_TRUE(visibleSteps().isEmpty());
    EXPECT_EQ(redStep(), 0);
}

// Cancel on page 3 hands back no file names and takes the wizard's labels off the pool: later
// messages reach the outer label, and Lblprogress3 keeps the last text it got.
TEST_F(FrmGuiderTest, CancelHandsBackNothingAndLeavesThePool) {
    toInput();
    next();
    pool_.TopStateMessage(QStringLiteral("during"));
    EXPECT_EQ(child<QLabel>("Lblprogress3")->text(), QStringLiteral("during"));
    click(button(QStringLiteral("取消")));
    EXPECT_FALSE(wizard_->bOk);
    EXPECT_FALSE(wizard_->isVisible());
    EXPECT_TRUE(wizard_->sXMLFileName.isEmpty());
    pool_.TopStateMessage(QStringLiteral("after"));
    EXPECT_EQ(outerLabel_.text(), QStringLiteral("after"));
    EXPECT_EQ(child<QLabel>("Lblprogress3")->text(), QStringLiteral("during"));
}

// An empty clipboard is refused with a message and the file option stays checked with its box
// enabled; text on the clipboard fills the text box and disables both file controls.
TEST_F(FrmGuiderTest, ClipboardInput) {
    next();
    next();
    QGuiApplication::clipboard()->clear();
    click(option(QStringLiteral("从剪贴板输入(&C)")));
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("剪贴板没有文本内容，请重新输入！")});
    EXPECT_TRUE(option(QStringLiteral("选择英文文件(&O)"))->isChecked());
    EXPECT_TRUE(child<QLineEdit>("txtFileName")->isEnabled());

    messages_.clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("A dog\nand a cat."));
    click(option(QStringLiteral("从剪贴板输入(&C)")));
    EXPECT_TRUE(messages_.texts().isEmpty());
    EXPECT_FALSE(child<QLineEdit>("txtFileName")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("cmdBrowseSource")->isEnabled());
    EXPECT_EQ(child<QTextEdit>("RtxtWord")->toPlainText(), QStringLiteral("A dog\nand a cat."));
    child<QLineEdit>("txtSavePath")->setText(path(QStringLiteral("clip.xml")));
    next();
    next();
    next();
    ASSERT_TRUE(wizard_->bOk);
    EXPECT_EQ(doc_.SearialValue(4), QStringLiteral("\r"));  // line ends as a text box gives them
    EXPECT_EQ(doc_.SearialValue(5), QStringLiteral("\n"));
}

TEST_F(FrmGuiderTest, ConvertedFilesAndConverterFailures) {
    // Skipped unless both converters are found on the path.
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("antiword")).isEmpty())
        GTEST_SKIP() << "unrtf and antiword are needed";
    write("story.rtf", "{\\rtf1\\ansi The {\\b cat} saw a dog.\\par}");
    write("broken.doc", "not a word file");
    // The RTF file is read before the pages are walked, so page 2 already holds its converted
    // text.
    wizard_->setSourceFile(path(QStringLiteral("story.rtf")));
    next();
    next();
    auto* text = child<QTextEdit>("RtxtWord");
    EXPECT_EQ(text->toPlainText().trimmed(), QStringLiteral("The cat saw a dog."));
    EXPECT_TRUE(text->toHtml().contains(QStringLiteral("font-weight:700")));  // bold, as the file has it
    EXPECT_EQ(child<QLineEdit>("txtSavePath")->text(), path(QStringLiteral("story.XML")));

    wizard_->openFileDialog = [&](QWidget*, const QString&, const QString&, const QString&) {
        return path(QStringLiteral("broken.doc"));
    };
    // A file the converter cannot read leaves the page, the text and both source names as they
    // were, with one message.
    click(child<QPushButton>("cmdBrowseSource"));
    ASSERT_EQ(messages_.texts().size(), 1);
    EXPECT_TRUE(messages_.texts()[0].startsWith(QStringLiteral("antiword 无法转换此Word文件")));
    EXPECT_EQ(wizard_->currentPage(), 2);
    EXPECT_EQ(text->toPlainText().trimmed(), QStringLiteral("The cat saw a dog."));
    EXPECT_EQ(child<QLineEdit>("txtFileName")->text(), path(QStringLiteral("story.rtf")));
    EXPECT_EQ(wizard_->sSouFileName, path(QStringLiteral("story.rtf")));

    next();
    next();
    next();
    ASSERT_TRUE(wizard_->bOk);
    EXPECT_GT(idOf("cat"), 0);
}

// Every text of every page has real glyphs in the font it is drawn with. With WIZARD_PNG_DIR
// set, each page is also written there as a picture to look at.
TEST_F(FrmGuiderTest, EveryPageDrawsItsTextsWithRealGlyphs) {
    const QString pictures = qEnvironmentVariable("WIZARD_PNG_DIR");
    // For every visible label and button, collects the non-space characters its font has no glyph
    // for; other widgets contribute no text.
    const auto check = [&](int page) {
        for (QWidget* w : wizard_->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
            QString missing;
            const QFontMetrics metrics(w->font());
            for (QChar c : text)
                if (!c.isSpace() && !metrics.inFont(c)) missing += c;
            EXPECT_TRUE(missing.isEmpty()) << "page " << page << ": " << missing.toStdString();
        }
        if (!pictures.isEmpty())
            wizard_->grab().save(QStringLiteral("%1/wizard-page%2.png").arg(pictures).arg(page));
    };
    check(0);
    next();
    check(1);
    next();
    typeFileName(path(QStringLiteral("story.txt")));
    check(2);
    // Runs only when the RTF converter is found.
    if (!QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty()) {
        // Rich text with Chinese in it, as the text box shows it.
        write("mixed.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 The {\\b quay} \\u30721?\\u22836? is "
                           "{\\i quiet}.\\par}");
        wizard_->setSourceFile(path(QStringLiteral("mixed.rtf")));
        auto* text = child<QTextEdit>("RtxtWord");
        QString missing;
        // Checks each text fragment against its own character format's font, since rich text can
        // set fonts the widget itself does not use.
        for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QFontMetrics metrics(it.fragment().charFormat().font());
                for (QChar c : it.fragment().text())
                    if (!c.isSpace() && !metrics.inFont(c)) missing += c;
            }
        EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("码头"))) << text->toPlainText().toStdString();
        EXPECT_TRUE(missing.isEmpty()) << missing.toStdString();
        if (!pictures.isEmpty()) wizard_->grab().save(pictures + QStringLiteral("/wizard-page2-rtf.png"));
    }
    // Pages 3 and 4 are checked after matching has run.
    next();
    check(3);
    next();
    check(4);
}
