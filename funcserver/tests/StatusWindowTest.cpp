/*
 * Drives a real StatusWindow on the offscreen platform. Each menu case runs a position against a
 * RecordingPresenter that records the message boxes and answers from a script, then checks
 * visibility and exitConfirmed. The plain tests check the menu text, where the window stands and
 * its flags, and pixels from a grab of it.
 */
#include "common/MessageBox.h"
#include "funcserver/StatusWindow.h"
#include "funcserver/clsServerManger.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

#include <optional>

using namespace common;

namespace {

// Compared character for character, so the odd spacing and trailing space are part of what the
// window must show.
const QString exitQuestion =
    QStringLiteral("If you close this server ,other program will be close,do you want continue? ");

struct MenuCase {
    const char* name;
    int position;
    // Left empty when the entry asks nothing.
    std::optional<MsgAnswer> answer;  // the user's answer to the box the entry shows, if any
    // The one box the entry must show; left empty when it must show none.
    std::optional<Message> shown;
    bool visibleAfter;
    bool exits;
};

// Test names say enough; gtest would otherwise print the bytes of each case.
void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }

class MenuEntry : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuEntry, ActsAsItsPositionSays) {
    const MenuCase& c = GetParam();
    RecordingPresenter boxes;
    if (c.answer) boxes.script({*c.answer});
    StatusWindow window;
    window.show();
    bool exited = false;
    QObject::connect(&window, &StatusWindow::exitConfirmed, [&] { exited = true; });

    // Positions count the separators. With the entries About, "", Hide, www, "", Exit, "",
    // DictVersion, position 1 is About, 3 is Hide, 4 is www, 6 is Exit and 8 is the version.
    // Position 0 chooses nothing.
    window.menuAction(c.position);

    if (c.shown) {
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_EQ(boxes.messages()[0].text, c.shown->text);
        EXPECT_EQ(boxes.messages()[0].icon, c.shown->icon);
        EXPECT_EQ(boxes.messages()[0].buttons, c.shown->buttons);
    } else {
        EXPECT_TRUE(boxes.messages().empty());
    }
    // Even after Exit is confirmed the window stays visible. The entry only emits exitConfirmed;
    // main turns that signal into quitting.
    EXPECT_EQ(window.isVisible(), c.visibleAfter);
    EXPECT_EQ(exited, c.exits);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuEntry,
    ::testing::Values(
        MenuCase{"About", 1, {}, Message{"about", MsgIcon::None, MsgButtons::Ok, {}}, true, false},
        MenuCase{"Hide", 3, {}, {}, false, false},
        MenuCase{"Www", 4, {}, Message{"www", MsgIcon::None, MsgButtons::Ok, {}}, true, false},
        MenuCase{"ExitAnsweredNoKeepsRunning", 6, MsgAnswer::No,
                 Message{exitQuestion, MsgIcon::Question, MsgButtons::YesNo, {}}, true, false},
        MenuCase{"ExitAnsweredYesEnds", 6, MsgAnswer::Yes,
                 Message{exitQuestion, MsgIcon::Question, MsgButtons::YesNo, {}}, true, true},
        MenuCase{"DictVersionDoesNothing", 8, {}, {}, true, false},
        MenuCase{"SeparatorDoesNothing", 2, {}, {}, true, false},
        MenuCase{"NothingChosen", 0, {}, {}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusWindow, MenuShowsTheDictionaryVersion) {
    StatusWindow window;
    clsServerManger status(window);
    // No version has been set yet, so the last entry is the bare "DictVersion:".
    EXPECT_EQ(window.menuItems().last(), QStringLiteral("DictVersion:"));
    status.SetDictVerison(QStringLiteral("Version:1.0.170"));
    EXPECT_EQ(window.menuItems(), QStringList({"About", "", "Hide", "www", "", "Exit", "", "DictVersion:Version:1.0.170"}));
}

TEST(StatusWindow, HiddenFromTheMenuComesBackWithItsVersion) {
    StatusWindow window;
    clsServerManger status(window);
    status.Show();
    status.SetDictVerison(QStringLiteral("Version:1.0.170"));
    // Position 3 is Hide.
    window.menuAction(3);
    EXPECT_FALSE(status.Visible());
    status.Show();
    EXPECT_TRUE(status.Visible());
    // Hiding and showing the window keeps the version that was set.
    EXPECT_EQ(window.menuItems().last(), QStringLiteral("DictVersion:Version:1.0.170"));
}

TEST(StatusWindow, StandsCentredAtTheTopEdgeAboveOtherWindows) {
    StatusWindow window;
    window.show();
    const QRect screen = window.screen()->geometry();
    EXPECT_EQ(window.frameGeometry().top(), screen.top());
    EXPECT_LE(std::abs(window.frameGeometry().center().x() - screen.center().x()), 1);
    // Sizes are in twips, 1440 to the inch. At 96 dpi the width is 3150 * 96 / 1440 = 210 px and
    // the height is 285 * 96 / 1440 = 19 px.
    EXPECT_EQ(window.width(), qRound(3150 * window.logicalDpiX() / 1440.0));
    EXPECT_EQ(window.height(), qRound(285 * window.logicalDpiY() / 1440.0));
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    // Only the window-type bits are compared. Tool keeps the window out of the task bar.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool) << "kept out of the task bar";
}

TEST(StatusWindow, PaintsTheTitleInItsFontAndTheLampInItsColour) {
    StatusWindow window;
    clsServerManger status(window);
    EXPECT_EQ(QFontInfo(window.font()).family(), QStringLiteral("WenQuanYi Micro Hei"));
    const QFontMetrics metrics(window.font());
    // Each glyph is checked, because a family name can match while characters are still drawn from
    // a fallback font.
    for (char32_t c : QStringLiteral(">词典服务器 0123456789:").toUcs4())
        EXPECT_TRUE(metrics.inFontUcs4(c)) << "missing glyph U+" << std::hex << unsigned(c);

    status.FillLight(rgbValue(0, 255, 128));
    const QImage shot = window.grab().toImage();
    const double x = window.logicalDpiX() / 1440.0, y = window.logicalDpiY() / 1440.0;
    // The lamp is 74 twips wide at (2715, 60), so its centre is 37 in from each edge. At 96 dpi
    // that is (183, 6).
    const QPoint lampCentre(qRound((2715 + 37) * x), qRound((60 + 37) * y));
    EXPECT_EQ(shot.pixelColor(lampCentre), QColor(0, 255, 128));

    // The title is written in light yellow over the dark title picture (smoothed at the edges).
    int written = 0;
    // The first 2025 twips, 135 px at 96 dpi, cover the title. Red above 160 picks out the light
    // writing, and more than 100 such pixels rules out a few stray ones.
    for (int px = 0; px < qRound(2025 * x); ++px)
        for (int py = 0; py < shot.height(); ++py)
            if (shot.pixelColor(px, py).red() > 160) ++written;
    EXPECT_GT(written, 100);
}

}  // namespace
