// The player control on the offscreen platform: loading, frame control, the timer, failures.
#include "SwfBuilder.h"
#include "SwfPlayerWidget.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace swftest;

namespace {

// Five frames at 20 fps; a green square; frame 3 (from 0) stops the movie when `withStop`.
QByteArray fiveFrames(bool withStop) {
    // Dark blue background with a green square 1000 twips (50 px) wide placed at the origin, so on
    // the 100×100 stage it covers the top-left quarter.
    QByteArray tags = backgroundTag(0, 0, 128) + rectangleShape(1, 0, 0, 1000, 1000, 0x00ff00ff) + placeTag(1, 1);
    // The stop action is attached to the fourth showFrame, that is, frame 3 counting from 0.
    for (int f = 0; f < 5; ++f) tags += (f == 3 && withStop ? stopAction() : QByteArray()) + showFrame();
    return movie(tags + endTag(), 5, 20, 100, 100, true);
}

class PlayerWidget : public ::testing::Test {
protected:
    // Files go into a temporary folder that is removed with the fixture; returns the full path.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir_;
    SwfPlayerWidget widget_;
};

TEST_F(PlayerWidget, aMovieThatStopsAtAFrameStaysThere) {
    widget_.setMovie(write(QStringLiteral("stop.swf"), fiveFrames(true)));
    // Stopped straight after loading, so the movie holds at frame 0.
    widget_.stop();
    EXPECT_EQ(widget_.currentFrame(), 0);
    widget_.play();
    // Ten steps, but the stop in frame 3 halts it there, so the extra steps leave it in place.
    for (int i = 0; i < 10; ++i) widget_.advance();
    EXPECT_EQ(widget_.currentFrame(), 3);
    EXPECT_EQ(widget_.frameNumber(), 3);
    EXPECT_FALSE(widget_.isPlaying());
    EXPECT_FALSE(widget_.playingFlag());
    // Playing again resumes past the stop to frame 4.
    widget_.play();
    widget_.advance();
    EXPECT_EQ(widget_.currentFrame(), 4);
}

TEST_F(PlayerWidget, frameControlAndTheLoopFlag) {
    widget_.setMovie(write(QStringLiteral("five.swf"), fiveFrames(false)));
    widget_.stopPlaying();
    widget_.goToFrame(2);
    EXPECT_EQ(widget_.currentFrame(), 2);
    EXPECT_FALSE(widget_.isPlaying());
    widget_.setLoop(false);
    EXPECT_FALSE(widget_.loop());
    widget_.play();
    // With looping off, five steps from frame 2 end on the last frame, 4, and stop there.
    for (int i = 0; i < 5; ++i) widget_.advance();
    EXPECT_EQ(widget_.currentFrame(), 4);
    EXPECT_FALSE(widget_.isPlaying());
    widget_.setLoop(true);
    widget_.goToFrame(4);
    widget_.play();
    widget_.advance();
    // With looping on, a step past the last frame wraps to 0.
    EXPECT_EQ(widget_.currentFrame(), 0);
}

TEST_F(PlayerWidget, theTimerPlaysAtTheFrameRate) {
    widget_.setLoop(false);
    widget_.setMovie(write(QStringLiteral("five.swf"), fiveFrames(false)));
    widget_.play();
    // Four frames at 20 fps: about 200 ms.
    QElapsedTimer clock;
    clock.start();
    // qWaitFor runs the event loop, so the widget's own timer steps the movie; gives up after 5 s.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !widget_.isPlaying(); }, 5000));
    EXPECT_EQ(widget_.currentFrame(), 4);
    // Four frames at 50 ms each should take about 200 ms; the 150 ms lower bound leaves slack for
    // timer jitter.
    EXPECT_GE(clock.elapsed(), 150);
}

TEST_F(PlayerWidget, relativePathsStartAtTheBasePathAndLayersUnload) {
    write(QStringLiteral("five.swf"), fiveFrames(false));
    // The base path names a file, so the player resolves relative paths against its folder.
    widget_.setBasePath(dir_.filePath(QStringLiteral("five.swf")));
    EXPECT_EQ(widget_.basePath(), dir_.filePath(QStringLiteral("five.swf")));
    widget_.loadMovie(1, QStringLiteral("five.swf"));
    widget_.setMovie(QStringLiteral("five.swf"));
    EXPECT_EQ(widget_.movie(), QStringLiteral("five.swf"));
    EXPECT_EQ(widget_.currentFrame(), 0);
    widget_.loadMovie(1, QString());
    widget_.setMovie(QString());
    EXPECT_EQ(widget_.currentFrame(), -1);
    EXPECT_FALSE(widget_.isPlaying());
}

TEST_F(PlayerWidget, aBrokenOrMissingFileIsReportedAndNothingPlays) {
    QSignalSpy failed(&widget_, &SwfPlayerWidget::loadFailed);
    for (const QString& path : {dir_.filePath(QStringLiteral("missing.swf")),
                                write(QStringLiteral("cut.swf"), fiveFrames(false).left(40))}) {
        widget_.setMovie(path);
        EXPECT_EQ(widget_.currentFrame(), -1);
        EXPECT_FALSE(widget_.isPlaying());
    }
    ASSERT_EQ(failed.size(), 2);
    // The message names the file that failed.
    EXPECT_TRUE(failed[1][0].toString().contains(QLatin1String("cut.swf")));
}

TEST_F(PlayerWidget, showsTheStageScaledIntoTheWidget) {
    widget_.resize(300, 200);
    widget_.setMovie(write(QStringLiteral("five.swf"), fiveFrames(false)));
    widget_.show();
    const QImage shot = widget_.grab().toImage();
    shot.save(QDir::temp().filePath(QStringLiteral("swfplayerwidget.png")));
    // Stage 100×100 scaled to 200×200 in the middle: the square covers its top-left quarter.
    EXPECT_EQ(shot.pixel(100, 50), qRgb(0, 255, 0));
    EXPECT_EQ(shot.pixel(200, 150), qRgb(0, 0, 128));
    EXPECT_EQ(shot.pixel(10, 10), qRgb(0, 0, 128));
}

}  // namespace

namespace {

TEST(SharedDataPlayerWidget, showsTheBlueGreetingOfTheSharedMovie) {
    const QString path = QStringLiteral(SHARED_DATA_DIR "/swf/openflash__hello-world.swf");
    // Skipped rather than failed when the shared movie is absent.
    if (!QFile::exists(path)) GTEST_SKIP() << "shared data missing";
    SwfPlayerWidget widget;
    widget.resize(480, 320);
    widget.setMovie(path);
    widget.show();
    const QImage shot = widget.grab().toImage();
    shot.save(QDir::temp().filePath(QStringLiteral("swfplayerwidget-hello.png")));
    int blue = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) blue += shot.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_GT(blue, 100);
}

}  // namespace
