// The page view: how rows stack, how the page grows, scrolling, the word card.
#include "ViewFixture.h"
#include "common/MessageBox.h"
#include "reader/view/PictureArea.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/ctlTarnlow.h"
#include "reader/view/myWordControl.h"
#include "shared/controls/ctlMouseWheel.h"

#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The fixture uses an 11-point English font and a 150-twip gap between words. The view is 1280 by
// 900 pixels and is shown at once.
class PageView : public ::testing::Test {
protected:
    PageView() {
        v_.iEnglishFontSize = 11;
        v_.iWordSpearWidth = 150;
        view_.resize(1280, 900);
        view_.show();
    }
    // Adds `n` words, each a fresh occurrence.
    void words(int n, const QString& text = QStringLiteral("word")) {
        // Each call makes a new story word, so no two cells share an occurrence.
        for (int i = 0; i < n; ++i) view_.AddWord(storyWord(text));
    }
    int visibleRows() const {
        int n = 0;
        // Counts the rows that are visible. A row left over by Clear is hidden.
        for (int i = 0; i < view_.rowCount(); ++i) n += view_.row(i)->isVisible();
        return n;
    }

    clsNovelValue v_;
    ctlTarnlow view_{&v_};
};

}  // namespace

TEST_F(PageView, RowsStackAtFixedStepsAndThePageEndsBelowTheLastRow) {
    words(60);
    view_.setPage(1);
    ASSERT_GE(view_.rowCount(), 3);
    // Rows start 800 twips down and follow every 1113 twips. A row's bottom is its top plus 795,
    // and 2500 twips are kept below the last row. With three rows the page is 800 + 2·1113 + 795 +
    // 2500 = 6321 twips high.
    EXPECT_EQ(view_.rowTop(0), 800);
    for (int i = 1; i < view_.rowCount(); ++i) EXPECT_DOUBLE_EQ(view_.rowTop(i), view_.rowTop(i - 1) + 1113);
    EXPECT_DOUBLE_EQ(view_.pageHeightTwips(), view_.rowTop(view_.rowCount() - 1) + 795 + 2500);
    EXPECT_EQ(visibleRows(), view_.rowCount());
    // The rows are all as wide as the first, 0.9 of the page.
    for (int i = 0; i < view_.rowCount(); ++i) EXPECT_DOUBLE_EQ(view_.row(i)->rowWidth(), 0.9 * ctlTarnlow::pageWidth);

    // Many more rows than the first screen: the page grows while filling, then is cut to size.
    view_.Clear();
    // Clearing leaves one empty, hidden row rather than none.
    EXPECT_EQ(view_.rowCount(), 1);
    EXPECT_FALSE(view_.row(0)->isVisible());
    // 600 words overflow the first screen many times over. After renumbering, the page height
    // again follows the last row exactly.
    words(600);
    view_.RefshPageNum();
    EXPECT_DOUBLE_EQ(view_.pageHeightTwips(), view_.rowTop(view_.rowCount() - 1) + 795 + 2500);
}

TEST_F(PageView, LineBreaksStartOneRowAndOnlyAfterAWord) {
    // Breaks before the first word start no row. After a word, "\r\n\n" starts exactly one new
    // row, which then holds the next word alone.
    view_.AddPun(mark(u'\n'));
    view_.AddPun(mark(u'\r'));
    words(1);
    EXPECT_EQ(view_.rowCount(), 1);  // no empty first row
    view_.AddPun(mark(u'\r'));
    view_.AddPun(mark(u'\n'));
    view_.AddPun(mark(u'\n'));
    words(1);
    EXPECT_EQ(view_.rowCount(), 2);
    EXPECT_EQ(view_.row(1)->cells().size(), 1u);
    // Spaces are never drawn.
    view_.AddPun(mark(u' '));
    EXPECT_EQ(view_.row(1)->cells().size(), 1u);
}

TEST_F(PageView, AWordTooWideForAnEmptyRowIsDroppedAndFillingGoesOn) {
    words(1);
    // A word of 400 m's fits no empty row, so it is dropped. The words on either side are both
    // kept, in at most three rows.
    view_.AddWord(storyWord(QString(400, u'm')));
    words(1);
    int cells = 0;
    for (int i = 0; i < view_.rowCount(); ++i) cells += int(view_.row(i)->cells().size());
    EXPECT_EQ(cells, 2);
    EXPECT_LE(view_.rowCount(), 3);
}

TEST_F(PageView, PageFullOnlyWhenAFullRowIsLeftAtThePageBottom) {
    const QString wide(400, u'm');
    words(30);  // rows that merely wrap never fill the page
    EXPECT_FALSE(view_.bIsFull());
    // A word that fits no row leaves a full row behind: the page is full when that row ends
    // within 500 twips of the page's bottom, wherever it falls.
    int fullPages = 0;
    // For each row count from 1 to 40, the rows are filled and then a too-wide word is added. The
    // page must be full exactly when the last row's bottom, plus 500, passes the page height.
    // `fullPages` above zero proves that at least one count reached the bottom.
    for (int rows = 1; rows <= 40; ++rows) {
        view_.Clear();
        while (view_.rowCount() < rows) words(1);
        view_.AddWord(storyWord(wide));
        const bool nearBottom = view_.rowTop(view_.rowCount() - 1) + 795 + 500 > view_.pageHeightTwips();
        EXPECT_EQ(view_.bIsFull(), nearBottom) << rows;
        fullPages += view_.bIsFull();
    }
    EXPECT_GT(fullPages, 0);
    view_.Clear();
    EXPECT_FALSE(view_.bIsFull());
}

TEST_F(PageView, ScrollBarsFollowThePageStyle) {
    words(600);
    view_.setPage(1);
    // The vertical bar runs from 1 to the page height less the desk height, plus 1500. Its page
    // step is half of that maximum, so a 20000-twip page on a 12000-twip desk gives a maximum of
    // 9500 and a step of 4750.
    QScrollBar* v = view_.verticalBar();
    const double desk = twips::fromPixels(view_.desk()->height(), &view_);
    ASSERT_TRUE(v->isEnabled());
    EXPECT_EQ(v->minimum(), 1);
    EXPECT_EQ(v->maximum(), qRound(view_.pageHeightTwips() - desk + 1500));
    EXPECT_EQ(v->pageStep(), qRound(v->maximum() / 2.0));

    // A desk wider than the page: left, right, centred; a narrow desk scrolls in every style.
    const double deskWidth = twips::fromPixels(view_.desk()->width(), &view_);
    ASSERT_GT(deskWidth, ctlTarnlow::pageWidth + 200);
    // On a desk wider than the page the horizontal bar is off. Style 0 puts the page 200 twips
    // from the left, style 1 puts it 200 twips short of the right edge, and style 2 centres it.
    const struct { qint32 style; double left; } wide[] = {
        {0, 200}, {1, deskWidth - ctlTarnlow::pageWidth - 200}, {2, (deskWidth - ctlTarnlow::pageWidth) / 2}};
    for (const auto& c : wide) {
        view_.setPageStyle(c.style);
        EXPECT_FALSE(view_.horizontalBar()->isEnabled()) << c.style;
        EXPECT_NEAR(view_.pageTopLeft().x(), c.left, 1) << c.style;
    }
    // On a 400-pixel desk every style scrolls. The horizontal maximum is the page width less the
    // desk width, plus 300.
    view_.resize(400, 600);
    for (qint32 style : {0, 1, 2}) {
        view_.setPageStyle(style);
        EXPECT_TRUE(view_.horizontalBar()->isEnabled()) << style;
        const double narrow = twips::fromPixels(view_.desk()->width(), &view_);
        EXPECT_EQ(view_.horizontalBar()->maximum(), qRound(ctlTarnlow::pageWidth - narrow + 300)) << style;
    }

    // Moving the bars moves the page.
    view_.setPageStyle(0);
    // The page's top is 100 less the bar value, so a value of 700 puts it at -600. The page area
    // moves by the same amount in pixels.
    v->setValue(700);
    EXPECT_EQ(view_.pageTopLeft().y(), 100 - 700);
    EXPECT_EQ(view_.pageArea()->y(), twips::toPixels(100 - 700, &view_));
    // Hiding the page moves the bar to its end, and showing it again moves the bar back to the
    // start.
    view_.SetPageShow(false);
    EXPECT_EQ(v->value(), v->maximum());
    view_.SetPageShow(true);
    EXPECT_EQ(v->value(), v->minimum());
}

TEST_F(PageView, AShortPageNeedsNoVerticalBar) {
    words(3);
    view_.setPage(1);
    EXPECT_FALSE(view_.verticalBar()->isEnabled());
    EXPECT_EQ(view_.pageTopLeft().y(), 100);
}

TEST_F(PageView, WheelNotchesScrollByStepsAndStopShortOfTheEnds) {
    words(600);
    view_.setPage(1);
    QScrollBar* v = view_.verticalBar();
    QScrollBar* h = view_.horizontalBar();
    view_.resize(400, 600);
    view_.setPageStyle(0);
    // A notch moves a bar by 200: backward down, forward up, and Ctrl turns the horizontal bar. A
    // notch that would pass an end is not made at all, so 150 stays 150 rather than stopping at 1.
    v->setValue(1000);
    const struct { int direction; QScrollBar* bar; int from; int expected; } cases[] = {
        {ctlMouseWheel::Backward, v, 1000, 1200},
        {ctlMouseWheel::Forward, v, 1000, 800},
        {ctlMouseWheel::Forward, v, 150, 150},  // would pass the minimum: not made
        {ctlMouseWheel::Backward, v, -1, -1},   // at the maximum
        {ctlMouseWheel::CtrlBackward, h, 1, 201},
        {ctlMouseWheel::CtrlForward, h, 201, 1},
    };
    for (const auto& c : cases) {
        // A `from` of -1 stands for 100 below the bar's maximum, where one more notch would pass
        // it.
        const int from = c.from < 0 ? c.bar->maximum() - 100 : c.from;
        c.bar->setValue(from);
        view_.wheelNotch(c.direction);
        EXPECT_EQ(c.bar->value(), c.expected < 0 ? from : c.expected) << c.direction << " from " << from;
    }
    // A real wheel event over a focused page goes through the wheel control.
    v->setValue(1000);
    QApplication::setActiveWindow(&view_);
    view_.pageArea()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), view_.pageArea());
    // An angle delta of -240 is two standard notches of 120, so the bar goes from 1000 to 1400.
    QWheelEvent wheel(QPointF(10, 10), view_.pageArea()->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, -240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view_.pageArea(), &wheel);
    EXPECT_EQ(v->value(), 1400);
}

TEST_F(PageView, TheCardOpensUnderTheHoveredWordAndTheOldHighlightGoes) {
    // The forty plain words between "first" and "later" push "later" onto a row after the first.
    auto first = storyWord(QStringLiteral("first"));
    view_.AddWord(first);
    words(40);
    auto later = storyWord(QStringLiteral("later"));
    view_.AddWord(later);
    view_.setPage(1);
    const int lastRow = view_.rowCount() - 1;
    ASSERT_GE(lastRow, 1);
    const auto hover = [&](int row, int cell) {
        ctlSentence* r = view_.row(row);
        const double left = r->cells()[size_t(cell)].left;
        // The pointer rests 40 twips into the cell and 120 twips down its row.
        QTest::mouseMove(r->getViewControl(), QPoint(twips::toPixels(left + 40, r), twips::toPixels(120, r)));
    };
    hover(0, 0);
    myWordControl* card = view_.wordCard();
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->thisWord(), first.get());
    // The hovered cell is reported counting from 1. After the pointer moves to another row, this
    // row reports 0.
    EXPECT_EQ(view_.row(0)->hoverIndex(), 1);
    // Under the word: at its left edge, below its English line.
    const QPoint wordInDesk = view_.row(0)->getViewControl()->mapTo(view_.desk(), QPoint(twips::toPixels(100, &view_), 0));
    EXPECT_NEAR(card->x(), wordInDesk.x(), 2);
    EXPECT_NEAR(card->y(), view_.row(0)->mapTo(view_.desk(), QPoint(0, 0)).y() + twips::toPixels(0.7 * 795, &view_), 2);

    hover(lastRow, int(view_.row(lastRow)->cells().size()) - 1);
    EXPECT_EQ(card->thisWord(), later.get());
    EXPECT_EQ(view_.row(0)->hoverIndex(), 0);
    EXPECT_EQ(view_.lastHoveredRow(), lastRow);
    // Moving over the bare page hides the card; clicking it clears the card too.
    QTest::mouseMove(view_.pageArea(), QPoint(5, 5));
    EXPECT_FALSE(card->isVisible());
    QTest::mouseClick(view_.pageArea(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(card->thisWord(), nullptr);
}

TEST_F(PageView, RightClickIsReportedOnlyOnceAPageIsShown) {
    // Right clicks on the page area and on a row are not reported before a page is set. Once one
    // is set, each click is reported.
    QSignalSpy clicks(&view_, &ctlTarnlow::WorkAreaMouseRightClick);
    words(3);
    QTest::mouseClick(view_.pageArea(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(view_.row(0)->getViewControl(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.size(), 0);
    view_.setPage(2);
    QTest::mouseClick(view_.pageArea(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(view_.row(0)->getViewControl(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.size(), 2);
}

TEST_F(PageView, PropertiesComeFromAndGoToTheSettingsFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tarnlow.conf"));
    {
        // The file is written before the view binds to it. Binding reads the page style and the
        // tooltip. The page size, which the file lacks, reads 9. The style changes made after
        // binding are found in the file once the inner scope has closed.
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("PageStyle"), 2);
        s.setValue(QStringLiteral("ToolTipText"), QStringLiteral("阅读区"));
        clsNovelValue v;
        ctlTarnlow view(&v);
        view.bindSettings(&s);
        EXPECT_EQ(view.PageStyle(), 2);
        EXPECT_EQ(view.toolTip(), QStringLiteral("阅读区"));
        EXPECT_EQ(view.PageSize(), 9);
        view.setModeStyle(1);
        view.setPageStyle(1);
    }
    QSettings s(file, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("PageStyle")).toInt(), 1);
    EXPECT_EQ(s.value(QStringLiteral("ModeStyle")).toInt(), 1);
}

TEST_F(PageView, OnlyAPrinterCanBeThePrinter) {
    common::RecordingPresenter messages;
    // A null printer and a non-printer paint device are each rejected with their own message, in
    // that order.
    QImage notAPrinter(10, 10, QImage::Format_RGB32);
    view_.SetPrinter(nullptr);
    view_.SetPrinter(&notAPrinter);
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Print Can not Null!"), QStringLiteral("Param is not Print Device!")}));
}
