// The word management window over a real document and a real small dictionary: the word
// tree, the meanings of a word, the dictionary dialog, and the automatic pass with its saves,
// its stop and its refusal to close.
#include "reader/view/tests/DialogDriver.h"

#include "common/MessageBox.h"
#include "common/QtChinese.h"
#include "dictserver/tools/dictbuild/tests/SmallDictionary.h"
#include "reader/app/frmMangerWord.h"
#include "reader/client/tests/InProcessDictionary.h"
#include "reader/core/clsDocument.h"
#include "reader/view/DictionaryQueryDialog.h"
#include "shared/clsStatePool.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using common::MsgAnswer;

// The small dictionary's 120 words w000 … w119 and one it lacks.
QString text120() {
    QString text;
    for (int i = 0; i < 120; ++i) text += QStringLiteral("w%1 ").arg(i, 3, 10, QChar(u'0'));
    return text + QStringLiteral("saw.");
}

// Words of a saved document file that have meanings.
int matchedInFile(const QString& path) {
    clsDocument doc;
    if (!doc.LoadFileFromQDW(path)) return -1;
    int n = 0;
    for (qint32 r = 1; r <= doc.thisEnglishCount(); ++r) n += doc.IsMatchChinese(r);
    return n;
}

class WordManagement : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(buildSmallWord(dir_.filePath(QStringLiteral("Word"))), QString());
        dictionary_ = startInProcessDictionary(dir_.path());
        doc_.setDictionary(dictionary_.get());
        QString text = text120();
        doc_.ProcessFiletoWord(text);
        doc_.sQDWFileName = path();
        ASSERT_TRUE(doc_.SaveToFile(path()));
        window_.show();
    }
    QString path() const { return dir_.filePath(QStringLiteral("words.QDW")); }
    QString statusText() const { return window_.findChild<QStatusBar*>()->findChild<QLabel*>()->text(); }
    int matchedNodes() const {
        int n = 0;
        for (qint32 r = 1; r <= doc_.thisEnglishCount(); ++r) n += frmMangerWord::isMatched(window_.wordNode(r));
        return n;
    }

    QTemporaryDir dir_;
    std::unique_ptr<clsSearchWord> dictionary_;
    clsDocument doc_;
    clsStatePool pool_;
    frmMangerWord window_{doc_, pool_};
    common::RecordingPresenter messages_;
};

}  // namespace

TEST_F(WordManagement, TheTreeListsEveryWordMatchedOrNotAndShowsAWordsMeanings) {
    {
        // A window not yet opened has read no list to match.
        frmMangerWord unopened(doc_, pool_);
        unopened.action(QStringLiteral("autoprocess"))->trigger();
        EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("请先读入所有的单词列表!")});
        EXPECT_EQ(unopened.treeEnglish()->topLevelItemCount(), 0);
    }
    messages_.clear();

    // Opened, the list is there without a command; the command reads it again.
    QTreeWidget* tree = window_.treeEnglish();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 121);
    window_.action(QStringLiteral("loadallenglishword"))->trigger();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("统计数据:总个数=121"));
    QTreeWidgetItem* root = tree->topLevelItem(1);
    EXPECT_EQ(root->text(0), QStringLiteral("当前文档"));
    ASSERT_EQ(root->childCount(), 121);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("w000"));
    EXPECT_EQ(matchedNodes(), 0);
    EXPECT_FALSE(window_.frameStop()->isVisible());

    // The dictionary dialog gives the chosen word its meanings.
    QTreeWidgetItem* saw = root->child(120);
    tree->setCurrentItem(saw);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(saw).center());
    EXPECT_EQ(statusText(), QStringLiteral("英文单词:saw  当前第 121 个"));
    EXPECT_EQ(window_.listChinese()->topLevelItemCount(), 0);
    whenOpen<DictionaryQueryDialog>([](DictionaryQueryDialog& d) {
        EXPECT_EQ(d.title(), QStringLiteral("saw"));
        d.findChild<QLineEdit*>()->setText(QStringLiteral("wharf"));
        click(d, QStringLiteral("查询词典"));
        click(d, QStringLiteral("确定"));
    });
    window_.action(QStringLiteral("mydict"))->trigger();
    EXPECT_TRUE(frmMangerWord::isMatched(saw));
    EXPECT_TRUE(doc_.IsMatchChinese(QStringLiteral("saw")));
    ASSERT_EQ(window_.listChinese()->topLevelItemCount(), 2);
    EXPECT_EQ(window_.listChinese()->topLevelItem(0)->text(0), QStringLiteral("码头"));
    EXPECT_EQ(window_.listChinese()->headerItem()->text(0), QStringLiteral("中文:总数=2"));
    lookAt(window_, QStringLiteral("frmMangerWord"));
}

// 120 matchable words: saves after the 50th and the 100th match. A stop asked for after the
// first save ends the pass right after the second; without it the pass runs to the end and
// leaves the last 20 unsaved.
TEST_F(WordManagement, TheAutomaticPassSavesEveryFiftyMatchesAndStopsOnlyAtASave) {
    struct Case {
        bool stop;
        int matched;
    };
    for (const Case c : {Case{true, 100}, Case{false, 120}}) {
        SCOPED_TRACE(c.stop ? "stopped" : "to the end");
        doc_.LoadFileFromQDW(path());  // nothing matched yet
        doc_.sQDWFileName = path();
        for (qint32 r = 1; r <= doc_.thisEnglishCount(); ++r) doc_.EnglishClearMap(r);
        ASSERT_TRUE(doc_.SaveToFile(path()));
        window_.action(QStringLiteral("loadallenglishword"))->trigger();
        messages_.clear();
        messages_.script({MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes});
        std::vector<int> savedAtYield;
        int yields = 0;
        doc_.setYield([&] {
            ++yields;
            EXPECT_FALSE(window_.idle());
            EXPECT_TRUE(window_.frameStop()->isVisible());
            EXPECT_FALSE(window_.action(QStringLiteral("autoprocess"))->isEnabled());
            if (yields == 1) {
                EXPECT_EQ(statusText(), QStringLiteral("正在检查第 40 个 本次已经匹配 40个 总进度 33%"));
            }
            if (yields % 2 == 0) savedAtYield.push_back(matchedInFile(path()));
            if (yields == 2) {
                // Closing is refused while the pass runs, by the window and by Escape.
                EXPECT_FALSE(window_.close());
                QTest::keyClick(&window_, Qt::Key_Escape);
                EXPECT_TRUE(window_.isVisible());
                lookAt(window_, QStringLiteral("frmMangerWord-running"));
            }
            // Between the two saves: the click registers in the pass before the second one.
            if (yields == 3 && c.stop) QTest::mouseClick(window_.cmdStop(), Qt::LeftButton);
        });
        window_.action(QStringLiteral("autoprocess"))->trigger();
        doc_.setYield({});
        EXPECT_EQ(savedAtYield, (std::vector<int>{50, 100}));
        EXPECT_EQ(matchedNodes(), c.matched);
        EXPECT_EQ(matchedInFile(path()), 100);
        EXPECT_FALSE(frmMangerWord::isMatched(window_.wordNode(121)));  // saw is not in the dictionary
        EXPECT_EQ(doc_.IsDerty, !c.stop);
        EXPECT_EQ(messages_.texts().last(), QStringLiteral("自动匹配过程完毕."));
        EXPECT_EQ(messages_.texts().contains(QStringLiteral("你是否要停止当前的自动处理?")), c.stop);
        EXPECT_TRUE(window_.idle());
        EXPECT_FALSE(window_.frameStop()->isVisible());
        EXPECT_TRUE(window_.action(QStringLiteral("autoprocess"))->isEnabled());
    }
}

TEST_F(WordManagement, NoToEitherQuestionRunsNothing) {
    window_.action(QStringLiteral("loadallenglishword"))->trigger();
    for (bool firstYes : {false, true}) {
        messages_.clear();
        if (firstYes) messages_.script({MsgAnswer::Yes, MsgAnswer::No});
        else messages_.script({MsgAnswer::No});
        window_.action(QStringLiteral("autoprocess"))->trigger();
        EXPECT_EQ(matchedNodes(), 0);
        EXPECT_FALSE(messages_.texts().contains(QStringLiteral("自动匹配过程完毕.")));
    }
    EXPECT_TRUE(window_.close());
}

namespace {

QString currentWord(const frmMangerWord& window) {
    const QTreeWidgetItem* node = window.treeEnglish()->currentItem();
    return node ? node->text(0) : QString();
}

QStringList meanings(const frmMangerWord& window) {
    QStringList texts;
    for (int i = 0; i < window.listChinese()->topLevelItemCount(); ++i)
        texts << window.listChinese()->topLevelItem(i)->text(0);
    return texts;
}

void activate(QWidget& window) {
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
}

}  // namespace

// Keys go where a user's go: to the focused widget.
TEST_F(WordManagement, TheKeyboardsCurrentWordShowsItsMeaningsAndIsTheOneTheDictionaryEdits) {
    for (const auto& [row, meaning] : {std::pair{2, "词一"}, {3, "词二"}})
        doc_.AddEnglishMapWordRelation(row, doc_.AddNewChinese(0, QString(), QString::fromUtf8(meaning), true));
    activate(window_);
    QTreeWidget* tree = window_.treeEnglish();
    QTreeWidgetItem* w001 = window_.wordNode(2);
    tree->scrollToItem(w001);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(w001).center());
    ASSERT_EQ(QApplication::focusWidget(), tree);
    EXPECT_EQ(meanings(window_), QStringList{QStringLiteral("词一")});

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(currentWord(window_), QStringLiteral("w002"));
    EXPECT_EQ(meanings(window_), QStringList{QStringLiteral("词二")});
    EXPECT_EQ(statusText(), QStringLiteral("英文单词:w002  当前第 3 个"));
    for (const QSize size : {QSize(1366, 768), QSize(1600, 1000)}) {
        window_.resize(size);
        QTest::qWait(20);
        lookAt(window_, QStringLiteral("frmMangerWord-%1x%2").arg(size.width()).arg(size.height()));
    }
    QString edited;
    whenOpen<DictionaryQueryDialog>([&edited](DictionaryQueryDialog& d) {
        edited = d.title();
        d.reject();
    });
    window_.action(QStringLiteral("mydict"))->trigger();
    EXPECT_EQ(edited, QStringLiteral("w002"));

    activate(window_);  // back from the dialog
    ASSERT_EQ(QApplication::focusWidget(), tree);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_EQ(meanings(window_), QStringList{QStringLiteral("词一")});
    // The document's node is no word: its meanings are none, and the dictionary opens empty.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    EXPECT_TRUE(meanings(window_).isEmpty());
    EXPECT_EQ(window_.listChinese()->headerItem()->text(0), QStringLiteral("中文:总数=0"));
}

TEST_F(WordManagement, SearchingFindsTheWordItselfBeforeLongerOnes) {
    clsDocument doc;
    QString text = QStringLiteral("chiefly mischief chief chieftain chiefs.");
    doc.ProcessFiletoWord(text);
    frmMangerWord window(doc, pool_);
    activate(window);
    window.searchBox()->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Chief"));
    // Each Enter: the word itself, then the words that begin so in turn, then the word again.
    for (const char* expected : {"chief", "chieftain", "chiefs", "chiefly", "chief"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(currentWord(window), QLatin1String(expected));
        EXPECT_TRUE(window.isVisible());  // Enter finds; it does not close the window
    }
    window.searchBox()->setText(QStringLiteral("zebra"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(currentWord(window), QStringLiteral("chief"));
}

TEST_F(WordManagement, EveryCommandHasAVisibleLabelAndATip) {
    auto* bar = window_.findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    for (const char* key : {"loadallenglishword", "autoprocess", "mydict", "exportwords"}) {
        SCOPED_TRACE(key);
        QAction* action = window_.action(QLatin1String(key));
        ASSERT_NE(action, nullptr);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_NE(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_FALSE(action->toolTip().isEmpty());
    }
}

TEST_F(WordManagement, TheLearnersWordsAreWrittenOutAsFlashcards) {
    const QString cards = dir_.filePath(QStringLiteral("words.txt")), parley = dir_.filePath(QStringLiteral("words.kvtml"));
    // Nothing worked on yet: said, and no file.
    EXPECT_FALSE(window_.exportWordsTo(cards));
    ASSERT_EQ(messages_.texts().size(), 1);
    EXPECT_TRUE(messages_.texts().first().startsWith(QStringLiteral("还没有学过的单词可以导出")));
    EXPECT_FALSE(QFile::exists(cards));

    doc_.AddEnglishMapWordRelation(6, doc_.AddNewChinese(0, QString(), QStringLiteral("第五个 <词>"), true));
    ASSERT_TRUE(window_.exportWordsTo(parley));
    QFile kvtml(parley);
    ASSERT_TRUE(kvtml.open(QIODevice::ReadOnly));
    const QByteArray xml = kvtml.readAll();
    EXPECT_TRUE(xml.startsWith("<?xml"));
    EXPECT_TRUE(xml.contains("<text>w005</text>"));
    EXPECT_TRUE(xml.contains(QStringLiteral("<text>第五个 &lt;词&gt;</text>").toUtf8()));

    // Through the command: the file dialog, in Chinese as the program's start makes Qt's own
    // dialogs, answered as a user would.
    ASSERT_TRUE(common::installQtChinese(*QCoreApplication::instance()));
    whenOpen<QFileDialog>([&cards](QFileDialog& d) {
        d.selectFile(cards);
        lookAt(d, QStringLiteral("frmMangerWord-export"));
        QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save), Qt::LeftButton);
    });
    window_.action(QStringLiteral("exportwords"))->trigger();
    QFile tsv(cards);
    ASSERT_TRUE(tsv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = tsv.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "#separator:tab");
    EXPECT_TRUE(lines[3].startsWith("w005\t\t")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains("<b>w005</b>"));
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("已导出 1 个单词")));
}
