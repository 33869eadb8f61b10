// The split region on the offscreen platform: dragging the bar with the mouse, the limits of
// the minimum sizes, hiding, growing, resizing and the stored properties.
#include "shared/controls/SplitRegion.h"

#include <QRubberBand>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window with two panes side by side and a third control the region must leave alone.
struct Window {
    // Declared first so that it exists before the members below use its address. It owns every
    // child.
    QWidget container;
    QWidget* left = new QWidget(&container);
    QWidget* right = new QWidget(&container);
    QWidget* other = new QWidget(&container);
    SplitRegion* region = new SplitRegion(&container);

    // The region is placed at (20, 10), 600 by 380. The other control at (0, 400) lies outside it
    // and is checked to stay untouched. Panes are found by object name.
    explicit Window(bool vertical = true) {
        container.resize(640, 420);
        left->setObjectName(QStringLiteral("picLeft"));
        right->setObjectName(QStringLiteral("picRight"));
        other->setObjectName(QStringLiteral("picOther"));
        other->setGeometry(0, 400, 30, 20);
        region->setGeometry(20, 10, 600, 380);
        region->setSplitterBarVertical(vertical);
        region->setFirstControl(QStringLiteral("PICLEFT"));  // names match in any case
        region->setSecondControl(QStringLiteral("picRight"));
        container.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&container));
        // Lets pending show and layout events run before the tests measure anything.
        QCoreApplication::processEvents();
    }
    // Uses the same twips-to-pixels rule, 1440 to the logical inch, as the widgets under test.
    double px(double twips) const { return twips * region->logicalDpiX() / 1440.0; }
    // Drags the bar from where it is to `to` (region coordinates along the split axis).
    void drag(int to) {
        const bool vertical = region->SplitterBarVertical();
        const int size = vertical ? region->width() : region->height();
        // The bar's pixel position comes from the percent: 50% of 600 is 300. In a right-to-left
        // vertical region the percent counts from the right, so the press point is 600 - 300.
        int at = int(size * region->SplitPercent() / 100);
        if (vertical && region->RightToLeft()) at = size - at;
        const auto point = [&](int along) {
            return vertical ? QPoint(along, region->height() / 2) : QPoint(region->width() / 2, along);
        };
        // Press on the bar, one move midway, a move to the target, then release, so the region
        // sees a real drag with a move in between.
        QTest::mousePress(region, Qt::LeftButton, {}, point(at));
        QTest::mouseMove(region, point((at + to) / 2));
        QTest::mouseMove(region, point(to));
        QTest::mouseRelease(region, Qt::LeftButton, {}, point(to));
    }
};

}  // namespace

TEST(SplitRegion, DraggingMovesBothPanesBesideTheBarWithAGhostMeanwhile) {
    Window w;
    QSignalSpy moved(w.region, &SplitRegion::RepositionSplit), before(w.region, &SplitRegion::SplitPercentChanging);
    // The bar starts at 300 (50%). Moving to 200 shows a rubber band centred at container x 220.
    // Releasing at 150 gives 25%, with one SplitPercentChanging and one RepositionSplit.
    QTest::mousePress(w.region, Qt::LeftButton, {}, QPoint(300, 100));
    QTest::mouseMove(w.region, QPoint(200, 100));
    const auto ghosts = w.container.findChildren<QRubberBand*>();
    ASSERT_EQ(ghosts.size(), 1);
    EXPECT_TRUE(ghosts[0]->isVisible());
    EXPECT_NEAR(ghosts[0]->geometry().center().x(), 20 + 200, 2);
    QTest::mouseMove(w.region, QPoint(150, 100));
    QTest::mouseRelease(w.region, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_FALSE(ghosts[0]->isVisible());

    EXPECT_NEAR(w.region->SplitPercent(), 25, 0.2);
    EXPECT_EQ(moved.size(), 1);
    EXPECT_EQ(before.size(), 1);
    // The bar is 100 twips in pixels. The left pane ends half a bar before 150, and the right pane
    // starts half a bar after it plus 5.
    const int bar = int(std::lround(w.px(100)));
    EXPECT_EQ(w.left->geometry(), QRect(20, 10, 150 - bar / 2, 380));
    EXPECT_NEAR(w.right->x(), 20 + 150 + bar / 2 + 5, 2);
    EXPECT_NEAR(w.right->geometry().right(), 20 + 600, 2);
    EXPECT_EQ(w.right->height(), 380);
    EXPECT_EQ(w.other->geometry(), QRect(0, 400, 30, 20));
}

TEST(SplitRegion, MinimumSizesHoldAndHidingCollapsesAPane) {
    struct Case { const char* name; bool hiding; int to; bool firstShown, secondShown; double percent; };
    const Case cases[] = {
        {"left edge stops", false, 3, true, true, -1},
        {"right edge stops", false, 597, true, true, -1},
        {"left edge hides the first", true, 3, false, true, 0},
        {"right edge hides the second", true, 597, true, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        // Both minimums are 1440 twips, one inch. Without hiding, a drag to 3 or 597 stops where
        // both panes keep the minimum less the bar. With hiding, the near pane collapses and the
        // percent becomes 0 or 100.
        w.region->setFirstControlMinSize(1440);
        w.region->setSecondControlMinSize(1440);
        w.region->setAllowControlHiding(c.hiding);
        w.drag(c.to);
        EXPECT_EQ(w.left->isVisible(), c.firstShown);
        EXPECT_EQ(w.right->isVisible(), c.secondShown);
        // A percent of -1 in a case means no exact percent is expected.
        if (c.percent >= 0) {
            EXPECT_EQ(w.region->SplitPercent(), c.percent);
        }
        const double inch = w.px(1440), bar = w.px(100);
        if (c.firstShown && c.secondShown) {
            EXPECT_GE(w.left->width(), inch - bar);
            EXPECT_GE(w.right->width(), inch - bar - 5);
            EXPECT_LE(w.left->width() + w.right->width(), 600);
        }
        if (!c.firstShown) {
            EXPECT_GE(w.right->width(), 600 - bar - 5);
        }
        if (!c.secondShown) {
            EXPECT_GE(w.left->width(), 600 - bar);
        }
    }
}

TEST(SplitRegion, TooSmallRegionGrowsToHoldBothMinimumsAndTheBar) {
    Window w(false);
    // A horizontal region 100 high must grow to hold 1440 + 720 twips of minimums plus the
    // 100-twip bar. At 96 dpi that is 2260 twips, about 150 pixels.
    w.region->setGeometry(20, 10, 600, 100);
    w.region->setFirstControlMinSize(1440);
    w.region->setSecondControlMinSize(720);
    EXPECT_GE(w.region->height(), int(w.px(1440 + 720 + 100)));
    EXPECT_TRUE(w.left->isVisible());
    EXPECT_TRUE(w.right->isVisible());
    EXPECT_GE(w.left->height(), int(w.px(1440 - 100)));
}

TEST(SplitRegion, UnknownNameLeavesThatSideEmpty) {
    Window w;
    w.region->setSplitPercent(40);
    const QRect leftBefore = w.left->geometry();
    // After the first control is renamed to an unknown name, the old left pane is no longer laid
    // out. The right pane still follows the new 30% (180 of 600): 20 + 180 - bar/2 + bar + 5.
    w.region->setFirstControl(QStringLiteral("picMissing"));
    w.region->setSplitPercent(30);
    EXPECT_EQ(w.left->geometry(), leftBefore);  // not the region's any more
    const int bar = int(std::lround(w.px(100)));
    EXPECT_NEAR(w.right->x(), 20 + 180 - bar / 2 + bar + 5, 2);
    EXPECT_EQ(w.other->geometry(), QRect(0, 400, 30, 20));
}

TEST(SplitRegion, HorizontalAndRightToLeftBarsFollowThePointer) {
    Window stacked(false);
    // A drag to 95 of 380 gives 25%. The panes are stacked, each as wide as the region.
    stacked.drag(95);
    EXPECT_NEAR(stacked.region->SplitPercent(), 95.0 / 380 * 100, 0.2);
    EXPECT_LT(stacked.left->geometry().bottom(), stacked.right->y());
    EXPECT_EQ(stacked.left->width(), 600);

    Window mirrored;
    mirrored.region->setRightToLeft(true);
    // In the mirrored region, a drag to 150 from the left gives 75%, because the percent counts
    // from the right edge where the first pane sits.
    mirrored.drag(150);
    EXPECT_NEAR(mirrored.region->SplitPercent(), 75, 0.2);
    EXPECT_GT(mirrored.left->x(), mirrored.right->x());  // the first pane is on the right
    EXPECT_NEAR(mirrored.right->x(), 20, 1);
    EXPECT_NEAR(mirrored.left->geometry().right(), 20 + 600, 2);
}

TEST(SplitRegion, ResizingKeepsThePercentOrTheBarPosition) {
    // The minimums are zeroed so they cannot move the bar. When the percent is kept, it stays 30.
    // Otherwise the bar stays at 180 pixels, and in a region 400 wide that is 180 / 400 = 45%.
    // Resize is emitted once in both cases.
    struct Case { bool keep; double percent; } cases[] = {{true, 30}, {false, 45}};
    for (const Case& c : cases) {
        Window w;
        w.region->setFirstControlMinSize(0);
        w.region->setSecondControlMinSize(0);
        w.region->setKeepSplitPercentOnResize(c.keep);
        w.region->setSplitPercent(30);  // the bar at 180 of 600
        QSignalSpy resized(w.region, &SplitRegion::Resize);
        w.region->resize(400, 380);
        EXPECT_EQ(resized.size(), 1);
        EXPECT_NEAR(w.region->SplitPercent(), c.percent, 1e-9) << c.keep;
        EXPECT_NEAR(w.right->geometry().right(), 20 + 400, 2) << c.keep;
    }
}

TEST(SplitRegion, HidingTheRegionHidesBothPanesAndShowingLaysThemOutAgain) {
    Window w;
    // A hidden region hides both panes, and setting the percent while it is hidden does not show
    // them. Showing it lays them out at 30%: 180 less half a bar.
    w.region->hide();
    EXPECT_FALSE(w.left->isVisible());
    EXPECT_FALSE(w.right->isVisible());
    w.region->setSplitPercent(30);
    EXPECT_FALSE(w.left->isVisible());
    EXPECT_FALSE(w.right->isVisible());
    w.region->show();
    EXPECT_TRUE(w.left->isVisible());
    EXPECT_TRUE(w.right->isVisible());
    EXPECT_NEAR(w.left->width(), 180 - w.px(100) / 2, 1);
}

TEST(SplitRegion, PropertiesSurviveSaveAndLoadAndBadValuesKeepTheirDefaults) {
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("reader.ini")), QSettings::IniFormat);
    {
        Window w;
        w.region->setSplitterBarThickness(120.78);
        w.region->setFirstControlMinSize(800);
        w.region->setAllowControlHiding(true);
        w.region->setKeepSplitPercentOnResize(true);
        w.region->setSplitterBarColor(QColor(10, 20, 30));
        w.region->setSplitPercent(30);
        w.region->saveSettings(settings, QStringLiteral("SplitRegion1"));
    }
    // Settings saved from a vertical window are loaded into a horizontal one whose first control
    // was cleared. The load restores the orientation and the stored name "PICLEFT".
    // SecondControlMinSize was never set, so the expected 400 is the value carried through from
    // the start.
    Window w(false);
    w.region->setFirstControl(QString());
    w.region->loadSettings(settings, QStringLiteral("SplitRegion1"));
    EXPECT_EQ(w.region->FirstControl(), QStringLiteral("PICLEFT"));
    EXPECT_TRUE(w.region->SplitterBarVertical());
    EXPECT_DOUBLE_EQ(w.region->SplitterBarThickness(), 120.78);
    EXPECT_DOUBLE_EQ(w.region->FirstControlMinSize(), 800);
    EXPECT_DOUBLE_EQ(w.region->SecondControlMinSize(), 400);
    EXPECT_TRUE(w.region->AllowControlHiding());
    EXPECT_TRUE(w.region->KeepSplitPercentOnResize());
    EXPECT_EQ(w.region->SplitterBarColor(), QColor(10, 20, 30));
    EXPECT_DOUBLE_EQ(w.region->SplitPercent(), 30);
    EXPECT_NEAR(w.left->width(), 180 - w.px(120.78) / 2, 1);

    // A non-numeric percent and a negative thickness are not applied, so the defaults 50 and 100
    // stay.
    settings.setValue(QStringLiteral("Broken/SplitPercent"), QStringLiteral("abc"));
    settings.setValue(QStringLiteral("Broken/SplitterBarThickness"), -5);
    Window fresh;
    fresh.region->loadSettings(settings, QStringLiteral("Broken"));
    EXPECT_DOUBLE_EQ(fresh.region->SplitPercent(), 50);
    EXPECT_DOUBLE_EQ(fresh.region->SplitterBarThickness(), 100);
}

// The outer region finds the inner region by object name as its first pane. With no orientation
// set, the outer region stacks its panes, so the inner region gets the top 30% of 420, less half a
// bar.
TEST(SplitRegion, NestedRegionIsMovedAsAPaneAndLaysItsOwnPanesOut) {
    QWidget container;
    container.resize(640, 420);
    auto* text = new QWidget(&container);
    text->setObjectName(QStringLiteral("picText"));
    auto* english = new QWidget(&container);
    english->setObjectName(QStringLiteral("oFile"));
    auto* chinese = new QWidget(&container);
    chinese->setObjectName(QStringLiteral("txtChinese"));
    auto* inner = new SplitRegion(&container);
    inner->setObjectName(QStringLiteral("SplitRegion2"));
    inner->setSplitterBarVertical(true);
    inner->setFirstControl(QStringLiteral("oFile"));
    inner->setSecondControl(QStringLiteral("txtChinese"));
    auto* outer = new SplitRegion(&container);
    outer->setGeometry(0, 0, 640, 420);
    outer->setFirstControl(QStringLiteral("SplitRegion2"));
    outer->setSecondControl(QStringLiteral("picText"));
    container.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&container));
    inner->setSplitPercent(40);
    // Being moved by the outer region must not emit the inner region's Resize. The inner region
    // still lays out its own panes at the 40% it kept.
    QSignalSpy innerResized(inner, &SplitRegion::Resize);

    outer->setSplitPercent(30);
    EXPECT_EQ(inner->geometry().top(), 0);
    EXPECT_NEAR(inner->height(), 420 * 0.3 - inner->logicalDpiY() * 100 / 1440.0 / 2, 1);
    EXPECT_TRUE(innerResized.isEmpty());  // moved by the outer region, not resized on its own
    EXPECT_DOUBLE_EQ(inner->SplitPercent(), 40);
    EXPECT_EQ(english->height(), inner->height());
    EXPECT_EQ(chinese->height(), inner->height());
    EXPECT_NEAR(english->width(), 640 * 0.4 - inner->logicalDpiX() * 100 / 1440.0 / 2, 1);
    EXPECT_GT(text->y(), inner->geometry().bottom());
}
