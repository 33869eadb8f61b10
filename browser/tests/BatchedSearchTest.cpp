// A long result read a batch at a time: the first part shows at once, the window answers
// events while the rest comes, the views end exactly as a result read in one go, and a new
// search drops the one still being read.
#include "BrowserFixture.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTimer>

namespace {

// What the three views show of a finished result.
struct Shown {
    QStringList roots, english, chinese, numbers;
    QString report;
    bool operator==(const Shown&) const = default;
};

struct BatchCase {
    const char* text;
    const char* match;
    int rootsAtOnce;  // roots the tree shows when the search returns
};

}  // namespace

class BatchedSearch : public BrowserFixture {
protected:
    void SetUp() override {
        BrowserFixture::SetUp();
        window_->toolAction(QStringLiteral("searchfillgrid"))->setChecked(true);
        window_->toolAction(QStringLiteral("searchfillweb"))->setChecked(true);
    }
    Shown shown() {
        window_->report()->finishList();
        return {roots(), gridColumn(WordGridModel::EnglishColumn), gridColumn(WordGridModel::ChineseColumn),
                gridColumn(WordGridModel::NumColumn), window_->report()->shownText()};
    }
};

TEST_F(BatchedSearch, ALongResultShowsItsFirstPartAtOnceAndEndsAsOneReadWhole) {
    // English results come in batches of word ids; Chinese ones keep the server's order in one.
    const BatchCase cases[] = {{"w", "leftinclude", 10}, {"0", "include", 10}, {"词", "leftinclude", 120}};
    for (const BatchCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        window_->setSearchBatches(frmQDXMain::FirstBatch, frmQDXMain::LaterBatch);
        search(text, c.match);
        ASSERT_FALSE(window_->searchPending()) << c.text;
        const Shown whole = shown();
        ASSERT_GT(whole.roots.size(), 100) << c.text;

        window_->setSearchBatches(10, 25);
        search(text, c.match);
        EXPECT_EQ(roots(), whole.roots.mid(0, c.rootsAtOnce)) << c.text;
        if (window_->searchPending()) {
            EXPECT_EQ(window_->statusText(2), QStringLiteral("Search Data Now ...")) << c.text;
            EXPECT_TRUE(window_->report()->shownText().contains(clsWordCollection::PendingCount)) << c.text;
        }
        waitForSearch();
        const Shown batched = shown();
        EXPECT_EQ(batched.roots, whole.roots) << c.text;
        EXPECT_EQ(batched.english, whole.english) << c.text;
        EXPECT_EQ(batched.chinese, whole.chinese) << c.text;
        EXPECT_EQ(batched.numbers, whole.numbers) << c.text;
        EXPECT_EQ(batched.report, whole.report) << c.text;
    }
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'\n').toStdString();
}

TEST_F(BatchedSearch, TheWindowAnswersEventsWhileTheRestIsRead) {
    window_->setSearchBatches(5, 5);
    typingWidget();  // the window up and active before the timer: showing it runs events
    bool pendingWhenAnswered = false;
    QTimer::singleShot(0, window_.get(), [&] { pendingWhenAnswered = window_->searchPending(); });
    search(QStringLiteral("w"), "leftinclude");
    ASSERT_TRUE(window_->searchPending());
    waitForSearch();
    EXPECT_TRUE(pendingWhenAnswered);
    EXPECT_EQ(roots().size(), 121);
    EXPECT_EQ(window_->gridModel()->rowCount(), 121);
}

// A new search while one is still read: only the new one's words, in every view, then and later
// (the first search's "w1.." words are in none of the second ones).
TEST_F(BatchedSearch, ANewSearchDropsTheOneStillBeingRead) {
    window_->setSearchBatches(5, 5);
    const struct {
        const char* first;
        const char* second;
        const char* match;
        int roots;
    } cases[] = {{"w", "quay", "equ", 1}, {"w", "w0", "leftinclude", 100}, {"w", "码头", "equ", 1}};
    for (const auto& c : cases) {
        search(QString::fromUtf8(c.first), "leftinclude");
        ASSERT_TRUE(window_->searchPending()) << c.second;
        search(QString::fromUtf8(c.second), c.match);
        waitForSearch();
        QTest::qWait(50);  // any batch of the first search that still came would show by now
        EXPECT_EQ(roots().size(), c.roots) << c.second;
        for (const QString& root : roots()) EXPECT_TRUE(root.startsWith(QString::fromUtf8(c.second))) << c.second;
        const QString report = window_->report()->shownText();
        EXPECT_FALSE(report.contains(QStringLiteral("w1"))) << c.second;
        EXPECT_FALSE(report.contains(clsWordCollection::PendingCount)) << c.second;
        EXPECT_FALSE(gridColumn(WordGridModel::EnglishColumn).join(u' ').contains(QStringLiteral("w1"))) << c.second;
    }
    // A search that does not fill the grid leaves the grid's last whole list, no part of the
    // dropped one.
    const QStringList before = gridColumn(WordGridModel::EnglishColumn);
    window_->toolAction(QStringLiteral("searchfillgrid"))->setChecked(false);
    search(QStringLiteral("w"), "leftinclude");
    ASSERT_TRUE(window_->searchPending());
    search(QStringLiteral("quay"));
    EXPECT_EQ(gridColumn(WordGridModel::EnglishColumn), before);
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'\n').toStdString();
}

// Opening a word, sorting the grid or weighting every row needs the whole result: it is read first.
TEST_F(BatchedSearch, WhatNeedsTheWholeResultReadsItFirst) {
    window_->setSearchBatches(5, 5);
    search(QStringLiteral("w"), "leftinclude");
    ASSERT_TRUE(window_->searchPending());
    QTreeWidgetItem* first = window_->resultTree()->topLevelItem(0);
    ASSERT_NE(first, nullptr);
    window_->resultTree()->expandItem(first);
    EXPECT_FALSE(window_->searchPending());
    EXPECT_EQ(children(first), QStringList{u'词' + first->text(0).mid(1)});
    EXPECT_EQ(roots().size(), 121);

    search(QStringLiteral("w"), "leftinclude");
    ASSERT_TRUE(window_->searchPending());
    window_->sortChoice()->setCurrentIndex(1);
    window_->descending()->setChecked(true);
    EXPECT_FALSE(window_->searchPending());
    const QStringList english = gridColumn(WordGridModel::EnglishColumn);
    ASSERT_EQ(english.size(), 121);
    EXPECT_EQ(english.first(), QStringLiteral("wharf"));
    EXPECT_EQ(english.last(), QStringLiteral("w000"));

    // A new result comes in the order chosen once it is read whole.
    search(QStringLiteral("w"), "leftinclude");
    waitForSearch();
    EXPECT_EQ(gridColumn(WordGridModel::EnglishColumn), english);
}
