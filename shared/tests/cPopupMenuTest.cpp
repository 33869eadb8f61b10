// The pop-up menu object: a real QMenu answered with the mouse or dismissed with Escape.
#include "shared/controls/cPopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Acts on the menu as soon as it is open.
void whenMenuOpens(std::function<void(QMenu*)> act) {
    // The action has to be armed before Popup is called, because the answer only comes back once
    // the menu has closed; the timer checks every 10 ms and acts only on a visible popup, then
    // stops and deletes itself.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(menu);
    });
    poll->start(10);
}

}  // namespace

TEST(cPopupMenu, ReturnsTheChosenPositionCountingSeparatorsAndTheTrimmedText) {
    cPopupMenu popup;
    QStringList shown;
    whenMenuOpens([&](QMenu* menu) {
        QAction* target = nullptr;
        for (QAction* action : menu->actions()) {
            shown << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (action->text() == QStringLiteral("  最大化 ")) target = action;
        }
        ASSERT_NE(target, nullptr);
        // Clicking the centre of the action's rectangle chooses it as a user would.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(target).center());
    });
    // The separator "-" takes a position too, so the fifth item answers 5, and SelMenuString trims
    // the blanks that the menu still shows.
    EXPECT_EQ(popup.Popup("&Play", "&Stop", "&Next", "-", QStringLiteral("  最大化 "), "关于 (About)"), 5);
    EXPECT_EQ(popup.SelMenuString(), QStringLiteral("最大化"));
    EXPECT_EQ(shown, (QStringList{"&Play", "&Stop", "&Next", "-", QStringLiteral("  最大化 "), "关于 (About)"}));
}

TEST(cPopupMenu, DismissedMenuAnswersZero) {
    cPopupMenu popup;
    whenMenuOpens([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); });
    // Escape closes the menu with no choice, which answers 0 and leaves the chosen text empty.
    EXPECT_EQ(popup.PopupArray({QStringLiteral("语音朗读"), QStringLiteral("-"), QStringLiteral("复制")}), 0);
    EXPECT_TRUE(popup.SelMenuString().isEmpty());
}
