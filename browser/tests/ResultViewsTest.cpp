// The three views of a result: the tree that opens a word only when asked, the report, and
// the word grid with its order and its menu.
#include "BrowserFixture.h"

#include "dictserver/interface/InProcessServer.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalSpy>

TEST_F(BrowserFixture, TreeRootsOpenIntoTheirMappingsOnlyWhenExpanded) {
    search(QStringLiteral("w0"), "leftinclude");
    // In the test dictionary, exactly 100 words begin with "w0".
    ASSERT_EQ(roots().size(), 100);
    for (int i = 0; i < 100; ++i) {
        QTreeWidgetItem* r = window_->resultTree()->topLevelItem(i);
        ASSERT_EQ(r->childCount(), 1);
        // Before it is opened, each root holds a single placeholder child. That lets the tree show
        // it as expandable without fetching its mappings.
        EXPECT_EQ(r->child(0)->data(0, ResultTree::TagRole).toString(), ResultTree::Placeholder);
    }
    QTreeWidgetItem* w007 = root(QStringLiteral("w007"));
    ASSERT_NE(w007, nullptr);
    window_->resultTree()->expandItem(w007);
    // Expanding w007 swaps its placeholder for its one mapping, while w008's placeholder stays.
    // Only the opened root is fetched.
    EXPECT_EQ(children(w007), QStringList{QStringLiteral("词007")});
    EXPECT_EQ(root(QStringLiteral("w008"))->child(0)->data(0, ResultTree::TagRole).toString(), ResultTree::Placeholder);
    // Opening again adds nothing.
    window_->resultTree()->collapseItem(w007);
    window_->resultTree()->expandItem(w007);
    // Collapsing and expanding again must not fetch a second copy of the children.
    EXPECT_EQ(w007->childCount(), 1);
}

TEST_F(BrowserFixture, AChineseRootOpensIntoItsEnglishWordsAndAMappingShowsItsReport) {
    search(QStringLiteral("码头"));
    QTreeWidgetItem* dock = root(QStringLiteral("码头"));
    ASSERT_NE(dock, nullptr);
    window_->resultTree()->expandItem(dock);
    const QStringList words = children(dock);
    EXPECT_TRUE(words.contains(QStringLiteral("quay")));
    EXPECT_TRUE(words.contains(QStringLiteral("wharf")));
    // removeDuplicates returns how many entries it dropped, so 0 means no English word is listed
    // twice. It runs on a copy because it changes the list.
    EXPECT_EQ(QStringList(words).removeDuplicates(), 0);

    QTreeWidgetItem* quay = dock->child(int(words.indexOf(QStringLiteral("quay"))));
    // The item rect is in viewport coordinates, which is why the click is sent to the viewport.
    const QRect at = window_->resultTree()->visualItemRect(quay);
    window_->show();
    QTest::mouseClick(window_->resultTree()->viewport(), Qt::LeftButton, {}, at.center());
    const QString shown = window_->report()->shownText();
    EXPECT_TRUE(shown.contains(QStringLiteral("quay")));
    EXPECT_TRUE(shown.contains(QStringLiteral("驳岸")));
    // Printing the report on failure shows what the page held when the phonetic was missing.
    EXPECT_TRUE(shown.contains(QStringLiteral("kiː"))) << shown.toStdString();
}

TEST_F(BrowserFixture, ALongListShowsItsFirstEntriesAtOnceAndTheRestAfter) {
    search(QStringLiteral("w"), "leftinclude");
    ReportBrowser* report = window_->report();
    // Right after the search returns, the long list is still being written, and only its first
    // entries are on the page.
    EXPECT_TRUE(report->listPending());
    EXPECT_TRUE(report->shownText().contains(QStringLiteral("w000")));
    EXPECT_FALSE(report->shownText().contains(QStringLiteral("w119")));
    QSignalSpy written(report, &ReportBrowser::listWritten);
    // Waits up to ten seconds for listWritten, the signal that the rest of the list has been
    // written.
    ASSERT_TRUE(written.wait(10000));
    EXPECT_TRUE(report->shownText().contains(QStringLiteral("w119")));
    EXPECT_TRUE(report->shownText().contains(QStringLiteral("wharf")));
}

TEST_F(BrowserFixture, AFreshWindowFillsTheGridWithEverySearch) {
    EXPECT_TRUE(window_->toolAction(QStringLiteral("searchfillgrid"))->isChecked());
    for (const char* word : {"quay", "码头"}) {
        search(QString::fromUtf8(word));
        waitForSearch();
        // Column 1 holds the English and column 2 the Chinese. Both words must fill the grid,
        // whichever language was searched.
        const QStringList english = gridColumn(1);
        EXPECT_TRUE(english.contains(QStringLiteral("quay"))) << english.join(u' ').toStdString();
        EXPECT_TRUE(gridColumn(2).join(u' ').contains(QStringLiteral("码头")));
    }
}

namespace {

struct SortCase {
    int choice;
    bool descending;
    const char* first;  // English of the first row (unchecked when null)
    const char* last;   // and of the last
};

}  // namespace

// The 121 rows of "w" span both Latin and Chinese text, so each sort order has a known first and
// last row.
TEST_F(BrowserFixture, TheGridSortsByEachColumnBothWays) {
    window_->toolAction(QStringLiteral("searchfillgrid"))->setChecked(true);
    search(QStringLiteral("w"), "leftinclude");
    ASSERT_EQ(window_->gridModel()->rowCount(), 121);
    // Numbers as numbers, English whatever its case, Chinese by its reading: 词 (ci) before 码头 (ma).
    const SortCase cases[] = {
        {0, false, nullptr, nullptr}, {0, true, nullptr, nullptr},
        {1, false, "w000", "wharf"},  {1, true, "wharf", "w000"},
        {2, false, "w000", "wharf"},  {2, true, "wharf", "w000"},
    };
    for (const SortCase& c : cases) {
        window_->sortChoice()->setCurrentIndex(c.choice);
        (c.descending ? window_->descending() : window_->ascending())->setChecked(true);
        // SortGrid is called after the controls are set, so each case is sorted in the order just
        // chosen.
        window_->SortGrid();
        const QStringList english = gridColumn(WordGridModel::EnglishColumn);
        // The number sort leaves first and last unchecked. The ascending and descending order of
        // the numbers is checked below instead.
        if (c.first) {
            EXPECT_EQ(english.first(), QLatin1String(c.first)) << c.choice << c.descending;
            EXPECT_EQ(english.last(), QLatin1String(c.last)) << c.choice << c.descending;
        }
        if (c.choice == 0) {
            const QStringList numbers = gridColumn(WordGridModel::NumColumn);
            // Ascending needs each number strictly above the one before: 3 then 7 gives true,
            // which equals !false. Descending only needs it not to be higher.
            for (int r = 1; r < numbers.size(); ++r)
                EXPECT_EQ(numbers[r].toInt() > numbers[r - 1].toInt(), !c.descending) << r;
        }
    }
}

TEST_F(BrowserFixture, TheGridMenuSpeaksCopiesAndSearchesACell) {
    window_->toolAction(QStringLiteral("searchfillgrid"))->setChecked(true);
    search(QStringLiteral("quay"));
    ASSERT_EQ(window_->gridModel()->rowCount(), 1);
    // The menu for row 0's English cell starts with the word itself.
    const QStringList menu = window_->gridMenu(0, WordGridModel::EnglishColumn);
    ASSERT_GE(menu.size(), 8);
    EXPECT_EQ(menu.first(), QStringLiteral("quay"));
    // Several meanings: a weight block for each, after the first eight entries.
    EXPECT_TRUE(menu.contains(QStringLiteral("码头-单词加权  5")));
    EXPECT_TRUE(menu.contains(QStringLiteral("驳岸-单词权值清零")));
    // The grid has only one row, so asking for row 5 gets no menu.
    EXPECT_TRUE(window_->gridMenu(5, 1).isEmpty());

    // Menu commands are chosen by their shown text, the same strings the menu lists.
    window_->gridCommand(0, WordGridModel::EnglishColumn, QStringLiteral("复制"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("quay"));
    window_->gridCommand(0, WordGridModel::EnglishColumn, QStringLiteral("复制到查询输入框"));
    EXPECT_EQ(window_->searchBox()->Text(), QStringLiteral("quay"));
    const QString meanings = window_->gridModel()->cell(0, WordGridModel::ChineseColumn);
    window_->gridCommand(0, WordGridModel::ChineseColumn, QStringLiteral("查询 ...(&Search)"));
    EXPECT_EQ(window_->searchBox()->Text(), meanings);
    // Searching a Chinese cell runs a new search with its whole text, so the report shows those
    // meanings.
    EXPECT_TRUE(window_->report()->shownText().contains(meanings));
}

// Dictionary texts with markup characters are shown as they are, in every view.
TEST(BrowserReport, DictionaryTextsAreNeverMarkup) {
    QTemporaryDir folder;
    copyWebPages(folder.path());
    // One CSV row whose phonetic and translation carry markup characters, in the dictionary
    // builder's column order.
    QByteArray rows = R"(word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio
tagword,t<a>g,,"n. <b>粗体</b> & <i>斜</i>",,,,,100,100,,,
)";
    // buildWordFromRows returns an empty message on success.
    ASSERT_EQ(buildWordFromRows(rows, folder.filePath(QStringLiteral("Word"))), QString());
    common::RecordingPresenter messages;
    // This test runs the server in-process in the temporary folder instead of over the bus.
    Quenscope program(folder.path(), [&](QString&) -> std::unique_ptr<ServerObject> {
        return InProcessServer::start(folder.path());
    });
    QString why;
    ASSERT_TRUE(program.connectDictionary(why));
    QTemporaryDir config;
    frmQDXMain window(program, config.filePath(QStringLiteral("q.ini")));
    window.toolAction(QStringLiteral("searchfillgrid"))->setChecked(true);
    window.searchBox()->setText(QStringLiteral("tagword"));
    window.Search();
    // finishList writes the rest of a long list at once, so the report is complete before it is
    // read.
    window.report()->finishList();
    const QString shown = window.report()->shownText();
    EXPECT_TRUE(shown.contains(QStringLiteral("<b>粗体</b> & <i>斜</i>"))) << shown.toStdString();
    // The serialised page must contain no <b>, which shows the translation was added as text.
    EXPECT_FALSE(window.report()->toHtml().contains(QStringLiteral("<b>")));
    EXPECT_EQ(window.gridModel()->cell(0, WordGridModel::ChineseColumn), QStringLiteral("<b>粗体</b> & <i>斜</i>"));
}
