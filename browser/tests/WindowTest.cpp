// The window as a whole: what it remembers, a server that dies under it, the voice tools,
// and the exit question.
#include "BrowserFixture.h"

#include "browser/myVoiceTools.h"
#include "shared/controls/SplitRegion.h"
#include "shared/controls/clsSpeaker.h"

#include <QComboBox>
#include <QDBusConnectionInterface>
#include <QSignalSpy>
#include <csignal>

TEST_F(BrowserFixture, SizeSplitAndMatchModeAreRememberedAndBrokenSettingsIgnored) {
    // The size is kept away from the minimum size, since the minimum size is what the broken
    // settings below fall back to.
    window_->resize(window_->minimumSize() + QSize(123, 45));
    const QSize size = window_->size();
    window_->split()->setSplitPercent(55);
    // The "leftinclude" mode is expected back as match code 1 in the next window.
    search(QStringLiteral("wh"), "leftinclude");
    // Yes answers the exit question, so close() succeeds and the next window is built from the
    // settings this one leaves.
    messages_.script({common::MsgAnswer::Yes});
    ASSERT_TRUE(window_->close());

    // A new window on the same settings path must show the size, split, match mode and search
    // history of the old one.
    window_ = std::make_unique<frmQDXMain>(*program_, settingsPath());
    EXPECT_EQ(window_->size(), size);
    EXPECT_DOUBLE_EQ(window_->split()->SplitPercent(), 55);
    EXPECT_EQ(window_->matchCode(), 1);
    EXPECT_EQ(window_->searchBox()->history(), QStringList{QStringLiteral("wh")});

    // Each of these is written over the settings file in turn: unreadable bytes, then values that
    // are out of range or not numbers.
    const QByteArray broken[] = {
        QByteArray("\x00\xff\xfe[Window\nWidth=\x01\x02", 18),
        "[Window]\nWidth=-5\nHeight=99999999\nSplitPercent=nan\n[Search]\nMatch=7\n",
        "[Window]\nWidth=abc\nSplitPercent=400\n[Search]\nMatch=-1\nHistory=@Variant(\\0\\0\\0\\x7f)\n",
    };
    for (const QByteArray& bytes : broken) {
        // The previous window is destroyed before its settings file is overwritten.
        window_.reset();
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        window_ = std::make_unique<frmQDXMain>(*program_, settingsPath());
        // Every broken file gives the defaults: the minimum size, a split of 40 and match code 0.
        EXPECT_EQ(window_->size(), window_->minimumSize());
        EXPECT_DOUBLE_EQ(window_->split()->SplitPercent(), 40);
        EXPECT_EQ(window_->matchCode(), 0);
    }
}

TEST_F(BrowserFixture, TheExitQuestionCanKeepTheWindowOpen) {
    window_->show();
    // A No answer makes close() return false, and the window stays shown.
    messages_.script({common::MsgAnswer::No});
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    // Exactly one question is asked.
    ASSERT_EQ(messages_.texts(), QStringList{QStringLiteral("Do You Want Exit Quenford Dictionary?")});
}

TEST_F(BrowserFixture, ADeadServerIsReportedAndTheNextSearchConnectsAgain) {
    // A first search starts the server, so its bus name has an owner pid to kill.
    search(QStringLiteral("quay"));
    ASSERT_EQ(roots(), QStringList{QStringLiteral("quay")});
    const QString service = bus::kDictionaryService;
    const uint pid = connection_.interface()->servicePid(service).value();
    ASSERT_GT(pid, 0u);
    ::kill(pid_t(pid), SIGKILL);
    // Waits at most 200 × 25 ms = 5 s for the bus to drop the name.
    for (int i = 0; i < 200 && connection_.interface()->isServiceRegistered(service).value(); ++i) QTest::qWait(25);

    // The first search after the server's death fails with one error message, and the status line
    // mentions reconnecting.
    search(QStringLiteral("wharf"));
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("RIZEVIDIVAZOZIDIZO Server Error.Please Restart.")});
    EXPECT_TRUE(window_->statusText(2).contains(QStringLiteral("重新连接")));

    // The bus starts a new server for the next search.
    search(QStringLiteral("wharf"));
    // The second search succeeds, and a different pid shows that a new server process answered it.
    EXPECT_EQ(roots(), QStringList{QStringLiteral("wharf")});
    EXPECT_EQ(window_->statusText(2), QStringLiteral("Search And Refsh Ok."));
    EXPECT_NE(connection_.interface()->servicePid(service).value(), pid);
}

TEST(VoiceTools, TheButtonSpeaksOnlyOnALeftReleaseOverIt) {
    clsSpeaker speaker;
    myVoiceTools tools(speaker);
    tools.show();
    QSignalSpy spoken(&tools, &myVoiceTools::SpeakFullPage);
    QWidget* button = tools.button();
    // Without voice engines the voice list is disabled and even a click over the button speaks
    // nothing, so the test ends here.
    if (tools.unavailable()) {
        EXPECT_FALSE(tools.voiceList()->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_EQ(spoken.count(), 0);
        return;
    }
    EXPECT_TRUE(tools.voiceList()->isEnabled());
    EXPECT_EQ(tools.VoiceEnginesCount(), speaker.CountEngines());
    // Pressing sinks the frame; releasing over the button speaks once and raises it again.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(tools.frame(), myVoiceTools::Frame::Sunken);
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(spoken.count(), 1);
    EXPECT_EQ(tools.frame(), myVoiceTools::Frame::Raised);
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    // Releasing 40 px past the right edge does not speak and leaves no frame.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(button->width() + 40, 2));
    EXPECT_EQ(spoken.count(), 1);
    EXPECT_EQ(tools.frame(), myVoiceTools::Frame::None);
    // A right click never speaks.
    QTest::mouseClick(button, Qt::RightButton, {}, button->rect().center());
    EXPECT_EQ(spoken.count(), 1);
}

// With QUENSCOPE_SNAPSHOTS set to a folder, the window with a real result is drawn into PNGs
// there, for a person to look at.
TEST_F(BrowserFixture, Snapshots) {
    const QString folder = qEnvironmentVariable("QUENSCOPE_SNAPSHOTS");
    // Without the variable the test is skipped, so normal runs write no images.
    if (folder.isEmpty()) GTEST_SKIP() << "QUENSCOPE_SNAPSHOTS not set";
    window_->resize(1100, 720);
    window_->show();
    search(QStringLiteral("quay"));
    window_->resultTree()->expandItem(root(QStringLiteral("quay")));
    window_->report()->finishList();
    // The short wait lets pending paint events run before the window is grabbed.
    QTest::qWait(50);
    EXPECT_TRUE(window_->grab().save(folder + QStringLiteral("/quenscope-report.png")));
    search(QStringLiteral("码头"));
    window_->resultTree()->expandItem(root(QStringLiteral("码头")));
    window_->rightTabs()->setCurrentIndex(1);
    QTest::qWait(50);
    EXPECT_TRUE(window_->grab().save(folder + QStringLiteral("/quenscope-grid.png")));
    window_->rightTabs()->setCurrentIndex(0);
    window_->report()->loadPage(QStringLiteral("default.htm"));
    window_->leftTabs()->setCurrentIndex(1);
    QTest::qWait(50);
    EXPECT_TRUE(window_->grab().save(folder + QStringLiteral("/quenscope-home.png")));
    window_->rightTabs()->setCurrentIndex(2);
    QTest::qWait(50);
    EXPECT_TRUE(window_->grab().save(folder + QStringLiteral("/quenscope-setting.png")));
    // A prefix search's first screen, as it shows while the rest is still read.
    window_->rightTabs()->setCurrentIndex(0);
    // Small batches keep the prefix search for "w" still pending when the window is grabbed.
    window_->setSearchBatches(30, 30);
    search(QStringLiteral("w"), "leftinclude");
    EXPECT_TRUE(window_->searchPending());
    EXPECT_TRUE(window_->grab().save(folder + QStringLiteral("/quenscope-prefix.png")));
    // The pending search must finish before the next one starts.
    waitForSearch();
    // The grid as a search leaves it, on a laptop's screen and a larger one.
    for (const QSize size : {QSize(1366, 768), QSize(1600, 1000)}) {
        window_->resize(size);
        search(QStringLiteral("w0"), "leftinclude");
        waitForSearch();
        window_->rightTabs()->setCurrentIndex(1);
        QTest::qWait(50);
        EXPECT_TRUE(window_->grab().save(
            folder + QStringLiteral("/quenscope-grid-%1x%2.png").arg(size.width()).arg(size.height())));
    }
}
