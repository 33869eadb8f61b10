// The status pool writing into real widgets: a status bar's panels and labels.
#include "shared/clsStatePool.h"
#include "shared/controls/LabelDisplay.h"
#include "shared/controls/StatusBarDisplay.h"

#include <QLabel>
#include <QStatusBar>
#include <gtest/gtest.h>

TEST(StateDisplayTargets, PoolWritesPanelTextAndTooltipOfTheStatusBar) {
    QStatusBar bar;
    StatusBarDisplay display(&bar, 3);
    ASSERT_EQ(display.panelCount(), 3);
    clsStatePool pool;
    pool.PushState(&display, 2);
    // Indexes 0 and 4 fall outside panels 1 to 3, so their messages land on panel 2, the default
    // given to PushState; indexes 1 and 3 reach their own panel.
    struct Case { qint16 index; int panel; } cases[] = {{0, 2}, {1, 1}, {3, 3}, {4, 2}};
    for (const Case& c : cases) {
        const QString text = QStringLiteral("正在检测语音软件系统 %1").arg(c.index);
        pool.TopStateMessage(text, c.index);
        EXPECT_EQ(display.panel(c.panel)->text(), text) << c.index;
        EXPECT_EQ(display.panel(c.panel)->toolTip(), text) << c.index;
    }
    // Panels count from 1, so index 0 and any index past the count give no widget.
    EXPECT_EQ(display.panel(0), nullptr);
    EXPECT_EQ(display.panel(4), nullptr);
}

TEST(StateDisplayTargets, BrowserBarSetsOnlyTheTextAndAGoneBarIsIgnored) {
    auto* bar = new QStatusBar;
    // With false as the third argument, each panel takes the text but keeps an empty tooltip.
    StatusBarDisplay display(bar, 2, false);
    clsStatePool pool;
    pool.PushState(&display, 1);
    pool.TopStateMessage(QStringLiteral("Search Data Now ..."));
    EXPECT_EQ(display.panel(1)->text(), QStringLiteral("Search Data Now ..."));
    EXPECT_TRUE(display.panel(1)->toolTip().isEmpty());
    // The display still points at the deleted bar, so the next message must be dropped without
    // touching it, and panel(1) then answers null.
    delete bar;
    pool.TopStateMessage(QStringLiteral("after the window closed"));  // best-effort: nothing happens
    EXPECT_EQ(display.panel(1), nullptr);
}

TEST(StateDisplayTargets, LabelShowsMessagesAsTopAndAsSecondaryDisplay) {
    QLabel splashLine, bigLabel;
    LabelDisplay top(&splashLine), secondary(&bigLabel);
    clsStatePool pool;
    pool.PushState(&top, 1);
    pool.SetPoolA(&secondary);
    // With bUsePoolA set, each message goes to the top display and also to the one given by
    // SetPoolA.
    pool.bUsePoolA = true;
    pool.TopStateMessage(QStringLiteral("正在启动词典服务"), 3);
    EXPECT_EQ(splashLine.text(), QStringLiteral("正在启动词典服务"));
    EXPECT_EQ(bigLabel.text(), QStringLiteral("正在启动词典服务"));
    pool.PopState();
    // After the pop the stack is empty, so the splash line keeps its old text, while the secondary
    // label shows defaultMessage() in place of the empty string.
    pool.TopStateMessage(QString());
    EXPECT_EQ(splashLine.text(), QStringLiteral("正在启动词典服务"));
    EXPECT_EQ(bigLabel.text(), clsStatePool::defaultMessage());
}
