// Lessons and weights: a lesson fills the grid with its words; a weight raised in the browser
// changes the first meaning the reader's client gets next, and clearing it sets it back.
#include "BrowserFixture.h"

#include "browser/WordWeights.h"

#include <QRegularExpression>

namespace {

// Walks every item of the tree in order and returns the first whose UserRole data is a positive
// number, the lesson id that LoadLesson takes; returns nullptr when no item has one.
QTreeWidgetItem* firstLesson(QTreeWidget* tree) {
    QTreeWidgetItemIterator it(tree);
    for (; *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() > 0) return *it;
    return nullptr;
}

}  // namespace

TEST_F(BrowserFixture, AWeightRaisedInTheBrowserIsTheReadersFirstMeaningUntilCleared) {
    // The unweighted meaning is kept so that the final check can show that clearing both weights
    // restores it.
    const QString before = readerFirstMeaning(QStringLiteral("abandon"));
    ASSERT_EQ(before, QStringLiteral("放弃"));
    // With this tool checked, the search result also fills the grid, so row 0 is "abandon" and its
    // English cell's menu offers the weight entries.
    window_->toolAction(QStringLiteral("searchfillgrid"))->setChecked(true);
    search(QStringLiteral("abandon"));
    ASSERT_EQ(window_->gridModel()->rowCount(), 1);
    const QStringList menu = window_->gridMenu(0, WordGridModel::EnglishColumn);
    ASSERT_TRUE(menu.contains(QStringLiteral("遗弃-单词加权  5")));

    // Picking the grid entry applies step 5 to that one meaning, which makes it the reader's first
    // meaning.
    window_->gridCommand(0, WordGridModel::EnglishColumn, QStringLiteral("遗弃-单词加权  5"));
    EXPECT_EQ(readerFirstMeaning(QStringLiteral("abandon")), QStringLiteral("遗弃"));
    // A heavier weight from the result tree's menu wins over it.
    QTreeWidgetItem* abandon = root(QStringLiteral("abandon"));
    ASSERT_NE(abandon, nullptr);
    window_->resultTree()->expandItem(abandon);
    QTreeWidgetItem* indulge = nullptr;
    for (int i = 0; i < abandon->childCount(); ++i)
        if (abandon->child(i)->text(0) == QStringLiteral("放任")) indulge = abandon->child(i);
    ASSERT_NE(indulge, nullptr);
    // Applied twice, 5 + 5 gives this meaning a weight of 10, which is more than the 5 on the
    // grid's meaning, so it takes first place.
    for (int i = 0; i < 2; ++i) window_->treeCommand(indulge, QStringLiteral("加权 5"));
    EXPECT_EQ(readerFirstMeaning(QStringLiteral("abandon")), QStringLiteral("放任"));

    // Both weights must be cleared, one from the tree and one from the grid, before the reader
    // sees the unweighted order again.
    window_->treeCommand(indulge, QStringLiteral("清权为零"));
    window_->gridCommand(0, WordGridModel::EnglishColumn, QStringLiteral("遗弃-单词权值清零"));
    EXPECT_EQ(readerFirstMeaning(QStringLiteral("abandon")), before);
    // None of these commands may raise a message box.
    EXPECT_TRUE(messages_.texts().isEmpty());
}

TEST(WordWeightEntries, EveryEntryReadsAsItsStep) {
    struct Case {
        const char* entry;
        int step;
        bool all;
        const char* meaning;
    };
    // Each entry gives a step, whether it covers all rows and the meaning it names; clearing
    // entries read as step 0, and entries without a meaning read as an empty one.
    const Case cases[] = {
        {"当前单词加权1", 1, false, ""},       {"当前单词加权20", 20, false, ""},
        {"当前所有的单词加权10", 10, true, ""}, {"当前单词权值清零", 0, false, ""},
        {"当前所有单词权值清零", 0, true, ""},   {"码头-单词加权  5", 5, false, "码头"},
        {"码头-单词加权 10", 10, false, "码头"}, {"码头-单词权值清零", 0, false, "码头"},
        // A meaning holding "-" is still weighted as the whole meaning.
        {"T-恤衫-单词加权  1", 1, false, "T-恤衫"},
    };
    for (const Case& c : cases) {
        const auto choice = WordWeights::readGridEntry(QString::fromUtf8(c.entry));
        ASSERT_TRUE(choice.has_value()) << c.entry;
        EXPECT_EQ(choice->step, c.step) << c.entry;
        EXPECT_EQ(choice->allRows, c.all) << c.entry;
        EXPECT_EQ(choice->meaning, QString::fromUtf8(c.meaning)) << c.entry;
    }
    // An entry that is not a weight entry gives no choice at all.
    EXPECT_FALSE(WordWeights::readGridEntry(QStringLiteral("复制")).has_value());
    // treePair puts the English text in .english whichever of the two texts comes first.
    EXPECT_EQ(WordWeights::treePair(QStringLiteral("quay"), QStringLiteral("码头")).english, QStringLiteral("quay"));
    EXPECT_EQ(WordWeights::treePair(QStringLiteral("码头"), QStringLiteral("quay")).english, QStringLiteral("quay"));
}

TEST_F(BrowserFixture, ALessonLoadsItsWordsAndAsksBeforeLoadingAgain) {
    QTreeWidgetItem* lesson = firstLesson(window_->lessonTree());
    ASSERT_NE(lesson, nullptr);
    const qint32 id = lesson->data(0, Qt::UserRole).toInt();
    // Loading is keyed by the id stored on the item, not by its text.
    window_->LoadLesson(id, lesson->text(0));
    EXPECT_EQ(window_->currentLesson(), id);
    const int rows = window_->gridModel()->rowCount();
    ASSERT_GT(rows, 0);
    // Every loaded row must have both an English and a Chinese cell.
    for (int r = 0; r < rows; ++r) {
        EXPECT_FALSE(window_->gridModel()->cell(r, WordGridModel::EnglishColumn).isEmpty()) << r;
        EXPECT_FALSE(window_->gridModel()->cell(r, WordGridModel::ChineseColumn).isEmpty()) << r;
    }
    // The lesson does not replace the search result.
    EXPECT_EQ(window_->currentResult(), nullptr);

    // The grid is emptied but the lesson is still the current one, so the next load of the same id
    // asks first.
    window_->gridModel()->reset();
    messages_.script({common::MsgAnswer::No});
    // Answering No leaves the grid as it was, with 0 rows.
    window_->LoadLesson(id, lesson->text(0));
    ASSERT_EQ(messages_.messages().size(), 1u);
    EXPECT_EQ(messages_.messages()[0].text,
              QStringLiteral("当前选择的课程 ") + lesson->text(0) + QStringLiteral(" 已经打开,是否要重新装入?"));
    EXPECT_EQ(window_->gridModel()->rowCount(), 0);
    messages_.script({common::MsgAnswer::Yes});
    // Answering Yes loads the lesson again, giving the same row count as the first load.
    window_->LoadLesson(id, lesson->text(0));
    EXPECT_EQ(window_->gridModel()->rowCount(), rows);
}

TEST_F(BrowserFixture, WeightingEveryListedPairCountsWhatItSent) {
    QTreeWidgetItem* lesson = firstLesson(window_->lessonTree());
    ASSERT_NE(lesson, nullptr);
    window_->LoadLesson(lesson->data(0, Qt::UserRole).toInt(), lesson->text(0));
    const int rows = window_->gridModel()->rowCount();
    // Rows with several meanings say nothing about which one to weight: they are left out.
    const auto single = gridColumn(WordGridModel::ChineseColumn).filter(QRegularExpression(QStringLiteral("^[^,]+$"))).size();
    window_->gridCommand(0, WordGridModel::EnglishColumn, QStringLiteral("当前所有的单词加权5"));
    // The status line reports the total row count and the number of pairs actually weighted, as in
    // "12" and "9".
    const QString done = QStringLiteral("当前课程所有单词加权完毕. 总数是:%1  加权处理总数为:%2").arg(rows).arg(single);
    EXPECT_EQ(window_->statusText(2), done);
    // Clearing all weights reports the same two counts as weighting them did.
    window_->gridCommand(0, WordGridModel::EnglishColumn, QStringLiteral("当前所有单词权值清零"));
    EXPECT_EQ(window_->statusText(2), done);
}
