// The word management window over a real document and a real small dictionary: the word
// tree, the meanings of a word, the dictionary dialog, and the automatic pass with its saves,
// its stop and its refusal to close.
#include "reader/view/tests/DialogDriver.h"

#include "common/MessageBox.h"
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
#include <QTemporaryDir>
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
    window_.action(QStringLiteral("autoprocess"))->trigger();
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("请先读入所有的单词列表!")});

    window_.action(QStringLiteral("loadallenglishword"))->trigger();
    QTreeWidget* tree = window_.treeEnglish();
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
