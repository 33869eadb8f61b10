// The player's window on the offscreen platform with real movies of the shared data. The tick is
// driven by hand and the movies move on only when the test advances them, so every rule of the
// play modes is seen one second at a time. Only the playback widget's public operations are used.
#include "Buttons.h"
#include "Flickmoor.h"
#include "RegClass.h"
#include "SwfBuilder.h"
#include "SwfPlayerWidget.h"
#include "common/MessageBox.h"
#include "common/Registry.h"
#include "shared/controls/frmTip.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Every movie test reads its files from this folder; NEED_DATA skips a test when kLong is not
// there.
const QString kData = qEnvironmentVariable("SHARED_DATA") + QStringLiteral("/swf");
const QString kLong = QStringLiteral("shumway__timeline_Simple.swf");  // 121 frames

// A window on the shared movies in a temporary home, its timer stopped.
struct Player {
    // Declared before the window so it outlives it; the destructor also drops the window first,
    // before the settings paths are unset.
    QTemporaryDir home;
    std::unique_ptr<Flickmoor> window;
    explicit Player(const QString& programs = {}) {
        // XDG_CONFIG_HOME and HOME point into the temporary home, so files the window writes to
        // the user's configuration or home folder, such as the manifests, land there.
        qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
        QDir().mkpath(home.path() + "/machine");
        qputenv("XDG_CONFIG_DIRS", (home.path() + "/machine").toLocal8Bit());
        qputenv("HOME", home.path().toLocal8Bit());
        // With no programs folder given, the temporary home is used; it holds no host, so no
        // bridge is registered.
        window = std::make_unique<Flickmoor>(programs.isEmpty() ? home.path() : programs);
        // The window's timer is stopped so the tick runs only when a test calls Timer1_Timer; the
        // first QTimer child is taken to be that timer.
        window->findChild<QTimer*>()->stop();
        window->setFolder(kData);
        window->show();
    }
    ~Player() {
        window.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CONFIG_DIRS");
    }
    SwfPlayerWidget* ocx() const { return window->player(); }
    // Matched by the box's text as shown on screen; null when none matches.
    QCheckBox* checkBox(const QString& text) const {
        for (QCheckBox* box : window->findChildren<QCheckBox*>())
            if (box->text() == text) return box;
        return nullptr;
    }
    void open(const QString& name) const {
        // A name missing from the list gives indexOf -1, which selectFile receives as it is.
        window->selectFile(int(window->files().indexOf(name)));
        window->openSelected();
    }
    // One second of playing, then the tick.
    void second(int frames = 5) const {
        // The default five frames between ticks stand for one second of playing in these tests.
        for (int i = 0; i < frames; ++i) ocx()->advance();
        window->Timer1_Timer();
    }
};

// What the widget itself reports after loading `name` and going to `frame` (0: not at all).
int frameAfter(const QString& name, int frame) {
    // A fresh widget with no window around it gives the expected frame, so tests compare against
    // what the widget itself does with the requested frame instead of a fixed number.
    SwfPlayerWidget reference;
    reference.setMovie(kData + u'/' + name);
    if (frame > 0) reference.goToFrame(frame);
    return reference.currentFrame();
}

bool haveData() { return QFile::exists(kData + u'/' + kLong); }

#define NEED_DATA() \
    if (!haveData()) GTEST_SKIP() << "SKIPPED: no shared movies at " << kData.toStdString()

}  // namespace

TEST(Flickmoor, PlayModesSetTheLoopFlagAndTheWidgetsOwnMenu) {
    NEED_DATA();
    Player p;
    // Each row gives the loop state before the action, the state the action leaves, and whether
    // the widget's own menu is on. rcautoplaynext clears the loop, onlyautoplaythis sets it, and
    // manualplay and continueplay keep whatever it was. Only manualplay turns the menu on. Those
    // last two appear twice so both loop states are seen.
    const struct {
        const char* key;
        bool loopBefore, loopAfter, ownMenu;
    } cases[] = {
        {"rcautoplaynext", true, false, false},   {"onlyautoplaythis", false, true, false},
        {"manualplay", true, true, true},         {"manualplay", false, false, true},
        {"continueplay", false, false, false},    {"continueplay", true, true, false},
    };
    for (const auto& c : cases) {
        p.ocx()->setLoop(c.loopBefore);
        p.window->action(c.key)->trigger();
        EXPECT_EQ(p.ocx()->loop(), c.loopAfter) << c.key;
        EXPECT_EQ(p.window->playerMenuOn(), c.ownMenu) << c.key;
        // Triggering the action also checks it.
        EXPECT_TRUE(p.window->action(c.key)->isChecked()) << c.key;
    }
}

TEST(Flickmoor, OpenedFilesStartAtTheChosenFrame) {
    NEED_DATA();
    Player p;
    auto* frames = p.window->findChild<QLineEdit*>();
    // The skip-frames box starts checked; with it on, an opened file starts at the frame in the
    // count field, 3 unless changed.
    ASSERT_TRUE(p.checkBox(QStringLiteral("跳帧"))->isChecked());
    for (const QString& name : {kLong, QStringLiteral("shumway__morphing_morph2.swf")}) {
        p.open(name);
        EXPECT_EQ(p.ocx()->currentFrame(), frameAfter(name, 3)) << name.toStdString();
        EXPECT_TRUE(p.ocx()->isPlaying());
        EXPECT_EQ(p.window->statusText(1), kData + u'/' + name);
    }
    frames->setText(QStringLiteral("x"));
    p.open(kLong);
    EXPECT_EQ(frames->text(), QStringLiteral("3")) << "a count that is no number becomes 3";
    EXPECT_EQ(p.ocx()->currentFrame(), frameAfter(kLong, 3));
    // A larger count is honoured: 20 gives the widget's frame after goToFrame(20).
    frames->setText(QStringLiteral("20"));
    p.open(kLong);
    EXPECT_EQ(p.ocx()->currentFrame(), frameAfter(kLong, 20));
}

TEST(Flickmoor, AutoNextFollowsTheLastFileWithTheFirst) {
    NEED_DATA();
    Player p;
    p.window->action("rcautoplaynext")->trigger();
    // Auto-next is started from the last row to check the wrap to row 0.
    const int last = int(p.window->files().size()) - 1;
    p.window->selectFile(last);
    p.window->openSelected();
    // While the movie still advances, a tick leaves the selection alone; only the stop below makes
    // the tick move on.
    p.second();
    EXPECT_EQ(p.window->selectedFile(), last) << "still advancing";
    p.ocx()->stop();
    p.window->Timer1_Timer();
    EXPECT_EQ(p.window->selectedFile(), 0);
    EXPECT_TRUE(p.ocx()->isPlaying());
    EXPECT_EQ(p.ocx()->movie(), kData + u'/' + p.window->files().first());
}

TEST(Flickmoor, OnlyThisStartsAStoppedFileAgainFromTheBeginning) {
    NEED_DATA();
    Player p;
    // Skipping is off here so that a restart can be compared with the frame right after loading,
    // frameAfter(kLong, 0).
    p.checkBox(QStringLiteral("跳帧"))->setChecked(false);
    p.window->action("onlyautoplaythis")->trigger();
    p.open(kLong);
    // Thirty frames take it clearly past its starting frame, so a return to the start is visible.
    p.second(30);
    ASSERT_GT(p.ocx()->currentFrame(), frameAfter(kLong, 0));
    p.ocx()->stop();
    p.window->Timer1_Timer();
    EXPECT_EQ(p.window->files().at(p.window->selectedFile()), kLong);
    EXPECT_EQ(p.ocx()->currentFrame(), frameAfter(kLong, 0));
    EXPECT_TRUE(p.ocx()->isPlaying());
}

TEST(Flickmoor, ContinueJumpsTenFramesPastTheLastFrameSeen) {
    NEED_DATA();
    Player p;
    p.checkBox(QStringLiteral("跳帧"))->setChecked(false);
    p.window->action("continueplay")->trigger();
    p.open(kLong);
    // For example, if seen is 21, the tick after the stop is expected to show the frame the widget
    // reaches for goToFrame(31).
    p.second(20);
    const int seen = p.ocx()->currentFrame();
    p.ocx()->stop();
    p.window->Timer1_Timer();
    EXPECT_EQ(p.ocx()->currentFrame(), frameAfter(kLong, seen + 10));
    EXPECT_TRUE(p.ocx()->isPlaying());
    EXPECT_EQ(p.window->files().at(p.window->selectedFile()), kLong);
}

TEST(Flickmoor, ManualLeavesAStoppedFileStopped) {
    NEED_DATA();
    Player p;
    p.open(kLong);
    p.second();
    EXPECT_FALSE(p.window->action("play")->isEnabled()) << "playing: play is off, next on";
    EXPECT_TRUE(p.window->action("next")->isEnabled());
    EXPECT_EQ(p.window->windowTitle(), kLong);
    // After stop the window is in manual mode with the widget's own menu, which is why the three
    // ticks below leave the movie stopped.
    p.window->action("stop")->trigger();
    EXPECT_TRUE(p.window->action("manualplay")->isChecked());
    EXPECT_TRUE(p.window->playerMenuOn());
    EXPECT_FALSE(p.ocx()->isPlaying());
    for (int i = 0; i < 3; ++i) p.second();
    EXPECT_FALSE(p.ocx()->isPlaying());
    EXPECT_TRUE(p.window->action("play")->isEnabled());
    EXPECT_FALSE(p.window->action("next")->isEnabled());
    // Once stopped and ticked, the title falls back to the program's name and the second status
    // panel shows the frame.
    EXPECT_EQ(p.window->windowTitle(), QStringLiteral("Flickmoor"));
    EXPECT_TRUE(p.window->statusText(2).startsWith(QStringLiteral("Frame:")));
}

// A damaged file is reported once; then the play mode moves on to the next file, or leaves the
// player stopped, without reading the file again (even when it has been mended meanwhile).
TEST(Flickmoor, ADamagedFileIsReportedOnceAndPassedOver) {
    NEED_DATA();
    QTemporaryDir lessons;
    QFile good(kData + u'/' + kLong);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray movie = good.readAll();
    const auto write = [&lessons](const QString& name, const QByteArray& bytes) {
        QFile file(lessons.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    for (const char* mode : {"rcautoplaynext", "onlyautoplaythis", "manualplay"}) {
        SCOPED_TRACE(mode);
        write(QStringLiteral("1.swf"), movie);
        // The first forty bytes of a good movie make a file the widget cannot read.
        write(QStringLiteral("2.swf"), movie.left(40));
        write(QStringLiteral("3.swf"), movie);
        // A fresh window for each mode, so the damaged set of one round does not carry into the
        // next; continueplay is not among the modes.
        Player p;
        // The messages the window shows while this lives are read back from boxes.
        common::RecordingPresenter boxes;
        p.window->setFolder(lessons.path());
        p.window->action(mode)->trigger();
        p.open(QStringLiteral("2.swf"));
        // Exactly one exclamation box names the file in native separators, and the first status
        // panel carries the failure.
        ASSERT_EQ(boxes.messages().size(), 1u);
        EXPECT_TRUE(boxes.messages()[0].text.contains(QDir::toNativeSeparators(lessons.filePath("2.swf"))));
        EXPECT_EQ(boxes.messages()[0].icon, common::MsgIcon::Exclamation);
        EXPECT_TRUE(p.window->statusText(1).startsWith(QStringLiteral("这个 Flash 文件无法读取")));
        EXPECT_FALSE(p.ocx()->isPlaying());

        // The file is mended on disk before the tick, to show that only the window's damaged set
        // decides whether it is read.
        write(QStringLiteral("2.swf"), movie);  // not read again from this folder
        p.second();
        if (QLatin1String(mode) == "rcautoplaynext") {
            // Auto-next goes on from row 1 (2.swf) to row 2 (3.swf) and plays it.
            EXPECT_EQ(p.window->selectedFile(), 2);
            EXPECT_TRUE(p.ocx()->isPlaying());
            // Opening the damaged row again neither reports nor reads it; the next tick lands on
            // 3.swf once more.
            p.window->selectFile(1);  // round again: passed over without a word
            p.window->openSelected();
            p.second();
            EXPECT_EQ(p.window->selectedFile(), 2);
        } else {
            // In the other two modes the tick leaves row 1 selected with nothing loaded, tick
            // after tick.
            for (int i = 0; i < 3; ++i) p.second();
            EXPECT_EQ(p.window->selectedFile(), 1);
            EXPECT_FALSE(p.ocx()->isPlaying());
            EXPECT_TRUE(p.ocx()->movie().isEmpty());
        }
        // Still only the one message from the first failure.
        EXPECT_EQ(boxes.messages().size(), 1u);
        p.window->setFolder(lessons.path());  // choosing the folder again reads it afresh
        p.open(QStringLiteral("2.swf"));
        EXPECT_TRUE(p.ocx()->isPlaying());
    }
}

// Where the scrolling text stands: s when `shown` is the text from position s on, nine spaces
// and its first s characters; 0 when it is not that text.
int scrollOf(const QString& shown, const QString& text) {
    // For "abc", s = 1 matches "abc" + nine spaces + "a", and s = 3 matches "c" + nine spaces +
    // "abc"; the first s that matches is returned.
    for (int s = 1; s <= text.size(); ++s)
        if (shown == text.mid(s - 1) + QString(9, u' ') + text.left(s)) return s;
    return 0;
}

TEST(Flickmoor, InformationTextFollowsTheClockAndScrolls) {
    NEED_DATA();
    Player p;
    p.window->action("manualplay")->trigger();
    const QStringList& texts = Flickmoor::informationTexts();
    // The minute over ten, rounded half to even: 25 -> 2 (the first text), 26 -> 3, 35 -> 4.
    const struct {
        int minute;
        int text;
    } cases[] = {{0, 0}, {25, 0}, {26, 1}, {35, 1}, {59, 1}, {5, 0}};
    int last = 0;
    for (const auto& c : cases) {
        // The clock lambda holds c by reference; the array lives to the end of the test and the
        // clock is replaced after the loop.
        p.window->clock = [&c] { return QDateTime(QDate(2026, 1, 1), QTime(10, c.minute)); };
        p.window->Timer1_Timer();
        const int s = scrollOf(p.window->information(), texts[c.text]);
        EXPECT_GT(s, 0) << c.minute << ": " << p.window->information().toStdString();
        EXPECT_EQ(s, last + 1) << "one character a second";
        last = s;
    }
    // At the end of the text it starts again at the beginning.
    p.window->clock = [] { return QDateTime(QDate(2026, 1, 1), QTime(10, 0)); };
    while (scrollOf(p.window->information(), texts[0]) != int(texts[0].size())) p.window->Timer1_Timer();
    p.window->Timer1_Timer();
    EXPECT_EQ(scrollOf(p.window->information(), texts[0]), 1);
}

TEST(Flickmoor, BelowHalfTheScreenThePlayerFillsTheWindow) {
    NEED_DATA();
    Player p;
    const QSize screen = p.window->screen()->availableGeometry().size();
    // Three quarters of the available screen each way keeps the player in the split beside Frame1.
    p.window->resize(screen.width() * 3 / 4, screen.height() * 3 / 4);
    QApplication::processEvents();
    EXPECT_TRUE(p.window->playerInSplit());
    EXPECT_TRUE(p.window->findChild<QWidget*>("Frame1")->isVisible());
    EXPECT_LT(p.ocx()->width(), p.window->width() * 3 / 4);
    // Each dimension is tried alone, ten pixels under half, and either one is enough to hide
    // Frame1 and give the player the whole central widget.
    for (const QSize small : {QSize(screen.width() / 2 - 10, screen.height() * 3 / 4),
                              QSize(screen.width() * 3 / 4, screen.height() / 2 - 10)}) {
        p.window->resize(small);
        QApplication::processEvents();
        EXPECT_FALSE(p.window->playerInSplit());
        EXPECT_FALSE(p.window->findChild<QWidget*>("Frame1")->isVisible());
        EXPECT_EQ(p.ocx()->geometry(), p.window->centralWidget()->rect());
    }
    // Growing back restores the split.
    p.window->resize(screen.width() * 3 / 4, screen.height() * 3 / 4);
    QApplication::processEvents();
    EXPECT_TRUE(p.window->playerInSplit());
    EXPECT_TRUE(p.window->findChild<QWidget*>("Frame1")->isVisible());
}

// The registry object comes with the first tips window of a run and registers then; the check
// box stores the tips setting.
TEST(Flickmoor, TipsWindowRegistersOnceARunAndStoresItsSetting) {
    // No NEED_DATA here: the test needs only an empty host file with the owner's execute bit,
    // which RegClass takes as an installed host.
    QTemporaryDir programs;
    QFile host(programs.path() + "/mirelight-host");
    ASSERT_TRUE(host.open(QIODevice::WriteOnly));
    host.setPermissions(host.permissions() | QFile::ExeOwner);
    Player p(programs.path());
    const QString key = QStringLiteral("Software\\Orvo\\Wispen\\English Word Wispen\\HelpTip");
    // Nothing is registered before the first tips window.
    EXPECT_EQ(p.window->registry(), nullptr);
    // AboutThis shows the tips window, which brings the registry object and a tips setting of 1.
    p.window->action("AboutThis")->trigger();
    ASSERT_NE(p.window->tipsWindow(), nullptr);
    EXPECT_EQ(p.window->tipsWindow()->windowTitle(), QStringLiteral("Tip of the Day"));
    EXPECT_EQ(common::Registry::value(common::RegistryRoot::LocalMachine, key, "FlickmoorPlayer"), "1");
    ASSERT_TRUE(QFile::exists(RegClass::chromiumManifest()));
    // The manifest is removed so that a second registration in this run would be seen.
    QFile::remove(RegClass::chromiumManifest());

    p.window->tipsWindow()->findChild<QCheckBox*>()->setChecked(false);
    EXPECT_EQ(common::Registry::value(common::RegistryRoot::LocalMachine, key, "FlickmoorPlayer"), "0");
    p.window->tipsWindow()->close();
    QApplication::processEvents();
    // Showing the tips again writes the setting back to 1 but does not recreate the manifest.
    p.window->action("AboutThis")->trigger();
    EXPECT_EQ(common::Registry::value(common::RegistryRoot::LocalMachine, key, "FlickmoorPlayer"), "1");
    EXPECT_FALSE(QFile::exists(RegClass::chromiumManifest())) << "registered once a run";

    // A second window stands for a new run and registers on its first showTips.
    Flickmoor nextRun(programs.path());
    nextRun.showTips();
    EXPECT_TRUE(QFile::exists(RegClass::chromiumManifest())) << "a new run registers again";
}

TEST(Flickmoor, ABookmarkThatCannotOpenSaysSo) {
    NEED_DATA();
    Player p;
    common::RecordingPresenter boxes;
    QList<QUrl> opened;
    // The seam refuses every address, which makes the window show its information box.
    p.window->openUrl = [&](const QUrl& url) {
        opened << url;
        return false;
    };
    // The first bookmark's address is passed once to openUrl.
    p.window->openBookmark(Flickmoor::bookmarks().first());
    EXPECT_EQ(opened, QList<QUrl>{Flickmoor::bookmarks().first().address});
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_TRUE(boxes.messages()[0].text.startsWith(QStringLiteral("启动 InternetExplorer 错误!")));
    EXPECT_EQ(boxes.messages()[0].icon, common::MsgIcon::Information);
}

// Every text of the window and its tool tips has real glyphs in the font it is drawn with. With
// FLICKMOOR_GRAB set, the window is also saved there as a picture to look at.
TEST(Flickmoor, ItsTextsHaveGlyphs) {
    NEED_DATA();
    Player p;
    p.window->resize(1000, 640);
    p.open(kLong);
    p.second();
    QApplication::processEvents();
    // Gathered here: the tips, the information texts, every action's and widget's tool tip and
    // every check box's label.
    QStringList texts = Flickmoor::tips() + Flickmoor::informationTexts();
    for (QAction* action : p.window->findChildren<QAction*>()) texts << action->toolTip();
    for (QWidget* widget : p.window->findChildren<QWidget*>()) {
        texts << widget->toolTip();
        if (auto* box = qobject_cast<QCheckBox*>(widget)) texts << box->text();
    }
    const QFontMetrics metrics(p.window->font());
    for (const QString& text : texts)
        for (const QChar c : text) {
            // Spaces have no glyph to test, and inFont takes one UTF-16 unit, so surrogate halves
            // are passed over.
            if (c.isSpace() || c.isSurrogate()) continue;
            EXPECT_TRUE(metrics.inFont(c)) << text.toStdString();
        }
    // Only with FLICKMOOR_GRAB set are the window, the tips, the about box and a small window
    // saved as pictures.
    if (const QString grab = qEnvironmentVariable("FLICKMOOR_GRAB"); !grab.isEmpty()) {
        p.window->grab().save(grab + "/flickmoor.png");
        p.window->showTips();
        QApplication::processEvents();
        p.window->tipsWindow()->grab().save(grab + "/flickmoor-tips.png");
        p.window->showAbout();
        QApplication::processEvents();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowTitle() == QStringLiteral("About Flickmoor")) top->grab().save(grab + "/flickmoor-about.png");
        p.window->resize(360, 260);
        QApplication::processEvents();
        p.window->grab().save(grab + "/flickmoor-small.png");
    }
}

// The play menu's and the title band's choices; the size item reads "还原" once it maximized.
TEST(Flickmoor, MenuChoicesActOnTheFileAndTheWindow) {
    NEED_DATA();
    Player p;
    // From row 0, &Next selects row 1 and plays it; &Stop leaves manual mode checked; &Play
    // resumes on the same row.
    p.window->selectFile(0);
    p.window->playMenuChosen(QStringLiteral("&Next"));
    EXPECT_EQ(p.window->selectedFile(), 1);
    EXPECT_TRUE(p.ocx()->isPlaying());
    p.window->playMenuChosen(QStringLiteral("&Stop"));
    EXPECT_FALSE(p.ocx()->isPlaying());
    EXPECT_TRUE(p.window->action("manualplay")->isChecked());
    p.window->playMenuChosen(QStringLiteral("&Play"));
    EXPECT_TRUE(p.ocx()->isPlaying());
    EXPECT_EQ(p.window->selectedFile(), 1);
    // The play menu toggles size with its maximize and restore texts and the band's menu with its
    // own; the band's close item hides the window.
    p.window->playMenuChosen(QStringLiteral("最大化"));
    EXPECT_TRUE(p.window->isMaximized());
    p.window->playMenuChosen(QStringLiteral("还原"));
    EXPECT_FALSE(p.window->isMaximized());
    p.window->bandMenuChosen(QStringLiteral("最大化 (&Max)"));
    EXPECT_TRUE(p.window->isMaximized());
    p.window->bandMenuChosen(QStringLiteral("还原"));
    EXPECT_FALSE(p.window->isMaximized());
    p.window->bandMenuChosen(QStringLiteral("关闭 (&Close)"));
    EXPECT_FALSE(p.window->isVisible());
}

namespace {

// A two-page lesson, 550×400: a title, then page 1 with a "Next" button (release or the N key
// go to page 2), page 2 with a "Back" button (release goes back to page 1).
QByteArray lessonMovie() {
    using namespace swftest;
    namespace C = swf::ButtonCondition;
    // Each button maps its up, over and down states to shapes 4, 5 and 6 and its hit area to shape
    // 4, with its label (7 or 8) drawn in all three visible states. Release always runs `release`,
    // and `more`, when given, runs under a key condition.
    auto button = [](uint16_t id, uint16_t label, const QByteArray& release, const QByteArray& more = {}) {
        std::vector<std::pair<uint16_t, QByteArray>> actions{{C::Release, release}};
        // The key goes into the condition's upper bits as 'n' shifted by 9; it is the N key the
        // test presses last.
        if (!more.isEmpty()) actions.emplace_back(uint16_t('n' << 9), more);
        return buttonTag(id, {{1, 4}, {2, 5}, {4, 6}, {8, 4}, {7, label, 2}}, actions);
    };
    // Goto and then stop: page 2 is frame index 2, counting the title as 0, as currentFrame
    // reports it in the test.
    const QByteArray toPage2 = actionGotoFrame(2) + actionStop();
    const QByteArray defs =
        backgroundTag(0xff, 0xf8, 0xe0) +
        editTextTag(1, 400, 400, 10600, 1400, QStringLiteral("第一课 Lesson 1: Greetings"), 28, 0x203070ff) +
        editTextTag(2, 400, 2000, 10600, 5600, QStringLiteral("Hello! 你好！\nNice to meet you. 很高兴认识你。"), 22, 0x000000ff) +
        editTextTag(3, 400, 2000, 10600, 5600, QStringLiteral("Goodbye! 再见！\nSee you tomorrow. 明天见。"), 22, 0x000000ff) +
        rectangleShape(4, 0, 0, 2400, 800, 0x3366ccff) + rectangleShape(5, 0, 0, 2400, 800, 0x66aaffff) +
        rectangleShape(6, 0, 0, 2400, 800, 0x1a2a66ff) +
        editTextTag(7, 0, 100, 2400, 800, QStringLiteral("下一页 Next"), 18, 0xffffffff) +
        editTextTag(8, 0, 100, 2400, 800, QStringLiteral("上一页 Back"), 18, 0xffffffff) +
        button(10, 7, toPage2, toPage2) + button(11, 8, actionGotoFrame(1) + actionStop());
    // Three frames: the title; page 1 with the Next button at 8000, 6600 twips (stage pixels 400,
    // 330 at 20 twips a pixel); page 2 with its own text and the Back button at 600, 6600 twips
    // (30, 330). Each button is 2400 × 800 twips, or 120 × 40 pixels, so (460, 350) is Next's
    // middle and (515, 366) is a point near its lower right.
    const QByteArray frames = placeTag(1, 1) + showFrame() +                                          // title
                              placeTag(2, 2) + placeTag(10, 3, 8000, 6600) + stopAction() + showFrame() +  // page 1
                              tag(28, QByteArray("\x02\x00", 2)) + tag(28, QByteArray("\x03\x00", 2)) + placeTag(3, 4) +
                              placeTag(11, 5, 600, 6600) + stopAction() + showFrame();  // page 2
    // Three frames on a 550 × 400 stage, the size onStage assumes.
    return movie(defs + frames + endTag(), 3, 12, 550, 400);
}

// Where stage pixel `at` shows in the player, which keeps the stage's shape inside it.
QPoint onStage(const QWidget* player, QPointF at) {
    // For a 1100 × 600 player, scale is min(2, 1.5) = 1.5 and the stage fills 825 × 600 from
    // origin (137.5, 0). Stage point (460, 350) then lands at (827.5, 525), rounded to (828, 525).
    const double scale = std::min(player->width() / 550.0, player->height() / 400.0);
    const QPointF origin((player->width() - 550 * scale) / 2, (player->height() - 400 * scale) / 2);
    return (origin + at * scale).toPoint();
}

}  // namespace

// A lesson's buttons with the mouse and the keyboard, sent where a user's would go.
TEST(Flickmoor, ALessonMovieAnswersTheMouseAndTheKeyboard) {
    // No NEED_DATA here: the movie is built by the test itself.
    Player p;
    QTemporaryDir lessons;
    QFile file(lessons.filePath(QStringLiteral("lesson.swf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lessonMovie());
    file.close();
    // Skipping is off so the movie starts at the title and runs on to page 1 by itself.
    p.checkBox(QStringLiteral("跳帧"))->setChecked(false);
    p.window->setFolder(lessons.path());
    p.window->resize(1366, 768);
    p.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.window.get()));
    p.open(QStringLiteral("lesson.swf"));
    // At most five advances; page 1's stop ends the loop early.
    for (int i = 0; i < 5 && p.ocx()->isPlaying(); ++i) p.ocx()->advance();
    ASSERT_EQ(p.ocx()->currentFrame(), 1) << "page 1 stops and waits";
    const QString grab = qEnvironmentVariable("FLICKMOOR_GRAB");
    if (!grab.isEmpty()) p.window->grab().save(grab + "/lesson-before.png");

    const QPoint next = onStage(p.ocx(), {460, 350});
    // The click point must reach the player itself, with no other widget of the window over it.
    QWidget* underMouse = p.window->childAt(p.ocx()->mapTo(p.window.get(), next));
    ASSERT_EQ(underMouse, p.ocx());
    // Over the empty middle of the stage the cursor stays an arrow, and the button shows shape 4's
    // colour.
    QTest::mouseMove(underMouse, onStage(p.ocx(), {300, 200}));
    EXPECT_EQ(underMouse->cursor().shape(), Qt::ArrowCursor);
    const QPoint corner = onStage(p.ocx(), {515, 366});  // of the button, clear of its label
    auto buttonColour = [&] { return p.ocx()->grab().toImage().pixelColor(corner); };
    EXPECT_EQ(buttonColour(), QColor(0x33, 0x66, 0xcc));
    QTest::mouseMove(underMouse, next);
    EXPECT_EQ(underMouse->cursor().shape(), Qt::PointingHandCursor) << "the hand over a button";
    EXPECT_EQ(buttonColour(), QColor(0x66, 0xaa, 0xff)) << "over";
    if (!grab.isEmpty()) p.window->grab().save(grab + "/lesson-over.png");
    // Press and release are sent separately so that the down state and the page turn on release
    // can each be checked.
    QTest::mousePress(underMouse, Qt::LeftButton, {}, next);
    EXPECT_EQ(buttonColour(), QColor(0x1a, 0x2a, 0x66)) << "down";
    EXPECT_EQ(p.ocx()->currentFrame(), 1) << "a press alone does not turn the page";
    QTest::mouseRelease(underMouse, Qt::LeftButton, {}, next);
    EXPECT_EQ(p.ocx()->currentFrame(), 2) << "release went to page 2";
    EXPECT_FALSE(p.ocx()->isPlaying());
    if (!grab.isEmpty()) p.window->grab().save(grab + "/lesson-after.png");

    // The keyboard checks below depend on this focus.
    ASSERT_EQ(QApplication::focusWidget(), p.ocx()) << "the click gave the movie the keyboard";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), p.ocx()) << "Tab stays in the movie";
    const QImage focused = p.ocx()->grab().toImage();
    // One pixel left of (30, 350), the Back button's left edge, lies just outside the button,
    // where the focus frame is drawn.
    EXPECT_EQ(focused.pixelColor(onStage(p.ocx(), {30, 350}) - QPoint(1, 0)), QColor(255, 255, 0))
        << "the focused Back button has a yellow frame";
    if (!grab.isEmpty()) {
        p.window->grab().save(grab + "/lesson-focus.png");
        p.window->resize(1600, 1000);
        p.window->grab().save(grab + "/lesson-focus-1600.png");
        p.window->resize(1366, 768);
    }
    // Return presses the focused Back button; N then runs the key action of page 1's Next button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(p.ocx()->currentFrame(), 1) << "Enter pressed Back";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N);
    EXPECT_EQ(p.ocx()->currentFrame(), 2) << "the N key is Next's key";
}
