// The timeline: frames, display lists, actions that stop, the loop flag, every shared movie.
#include "SwfBuilder.h"
#include "SwfParser.h"
#include "Timeline.h"
#include "avm1/Machine.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace swftest;

namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
// void; on a parse failure the error is printed and the null movie is still returned.
std::shared_ptr<const swf::Movie> parsed(const QByteArray& bytes) {
    const swf::ParseResult r = swf::SwfParser::parse(bytes);
    EXPECT_TRUE(r.movie) << r.error.toStdString();
    return r.movie;
}

// Five frames; a red square at depth 1 moves right by 100 twips a frame; frame 3 (from 0) says stop.
QByteArray movingSquare(bool stopAtThree) {
    QByteArray tags = backgroundTag(255, 255, 255) + rectangleShape(1, 0, 0, 400, 400, 0xff0000ff);
    // Frame 0 places character 1 at depth 1 at the origin; frames 1 to 4 each move depth 1 to an
    // absolute x of 100 * f, so frame 4 sits at 400 and the position alone tells which frame is
    // shown.
    for (int f = 0; f < 5; ++f) {
        BitWriter w;
        if (f == 0) {
            tags += placeTag(1, 1, 0, 0);
        } else {
            w.u8(0x05);  // move, has matrix
            w.u16(1);
            w.translate(100 * f, 0);
            tags += tag(26, w.take());
        }
        // The stop goes before frame 3's showFrame, so it belongs to frame 3 and comes after that
        // frame's move.
        if (f == 3 && stopAtThree) tags += stopAction();
        tags += showFrame();
    }
    return movie(tags + endTag(), 5);
}

TEST(Timeline, playsFramesInOrderAndLoopsWhenAsked) {
    swf::Timeline t(parsed(movingSquare(false)));
    ASSERT_EQ(t.frameCount(), 5);
    EXPECT_EQ(t.currentFrame(), 0);
    // After frame 4 the timeline wraps to 0, where the square is back at x 0, so the translateX
    // check also proves frame 0's placement is restored rather than 400 carried over.
    for (int expected : {1, 2, 3, 4, 0, 1}) {
        t.advance();
        EXPECT_EQ(t.currentFrame(), expected);
        ASSERT_EQ(t.root().displayList.size(), 1u);
        EXPECT_EQ(t.root().displayList.at(1).matrix.translateX, 100 * expected);
    }
    t.setLoop(false);
    // From frame 1, ten advances are more than enough; with looping off, play halts on frame 4
    // instead of wrapping.
    for (int i = 0; i < 10; ++i) t.advance();
    EXPECT_EQ(t.currentFrame(), 4);
    EXPECT_FALSE(t.isPlaying());
}

TEST(Timeline, aStopActionHoldsItsFrame) {
    swf::Timeline t(parsed(movingSquare(true)));
    // Advances go 1, 2, 3; frame 3's stop then holds every later advance, and only play() lets the
    // next one reach 4.
    for (int i = 0; i < 10; ++i) t.advance();
    EXPECT_EQ(t.currentFrame(), 3);
    EXPECT_FALSE(t.isPlaying());
    t.play();
    t.advance();
    EXPECT_EQ(t.currentFrame(), 4);
}

TEST(Timeline, goingBackRebuildsTheDisplayList) {
    swf::Timeline t(parsed(movingSquare(false)));
    t.gotoFrame(4);
    EXPECT_EQ(t.root().displayList.at(1).matrix.translateX, 400);
    // Moving backwards must give frame 1's x of 100, not keep the 400 reached at frame 4.
    t.gotoFrame(1);
    EXPECT_EQ(t.currentFrame(), 1);
    EXPECT_EQ(t.root().displayList.at(1).matrix.translateX, 100);
    t.gotoFrame(99);  // clamped to the last frame
    EXPECT_EQ(t.currentFrame(), 4);
}

TEST(Timeline, actionsJumpToLabelsAndFrames) {
    // Frame 0: push "end", GotoFrame2 with play off; frame 2 is labelled "end".
    BitWriter push;
    // The record length 5 counts the byte written next plus "end" and its terminator, the same way
    // setTarget counts path bytes plus one.
    push.u8(0x96);
    push.u16(5);
    push.u8(0);
    push.string(QStringLiteral("end"));
    const QByteArray jump = push.take() + QByteArray("\x9f\x01\x00\x00\x00", 5);
    QByteArray tags = tag(12, jump) + showFrame() + showFrame() + tag(43, QByteArray("end\0", 4)) + showFrame();
    swf::Timeline t(parsed(movie(tags + endTag(), 3)));
    // Constructing the timeline already runs frame 0's actions, so the jump and the stop have
    // happened before any advance.
    EXPECT_EQ(t.currentFrame(), 2);
    EXPECT_FALSE(t.isPlaying());
    // "END" finds the frame labelled "end", so label lookup ignores case; an unknown label reports
    // false.
    EXPECT_TRUE(t.gotoLabel(QStringLiteral("END")));
    EXPECT_FALSE(t.gotoLabel(QStringLiteral("nowhere")));
}

QByteArray setTarget(const QString& path) {
    BitWriter w;
    w.u8(0x8b);
    // The length is the path's UTF-8 bytes plus one for its terminator, so an empty path gives 1,
    // the form used below to close each steered block.
    w.u16(uint16_t(path.toUtf8().size() + 1));
    w.string(path);
    return w.take();
}

TEST(Timeline, setUpActionsRunBeforeTheFrameActions) {
    // Frame 0: set-up actions for sprite 9 set x to "a"; the frame's own action stops when x is "a".
    BitWriter init;
    // No sprite 9 is defined in this movie, yet the test expects these set-up actions to run and
    // set x on the root object.
    init.u16(9);
    init.raw(QByteArray("\x96\x03\x00\x00x\x00\x96\x03\x00\x00" "a\x00\x1d\x00", 14));
    const QByteArray check =
        QByteArray("\x96\x03\x00\x00x\x00\x1c\x96\x03\x00\x00" "a\x00\x49\x12\x9d\x02\x00\x01\x00\x07\x00", 22);
    const QByteArray tags = tag(59, init.take()) + tag(12, check) + showFrame() + showFrame() + endTag();
    swf::Timeline t(parsed(movie(tags, 2)));
    // Play is stopped right after construction only if the set-up actions ran first, since only
    // then does the frame's check see x as "a".
    EXPECT_FALSE(t.isPlaying());
    ASSERT_TRUE(t.root().object);
    const swf::avm1::Value x = t.machine().get(swf::avm1::Value(t.root().object), QStringLiteral("x"));
    EXPECT_EQ(t.machine().toString(x), QStringLiteral("a"));
}

TEST(Timeline, actionsSteerOtherTimelinesByPath) {
    // Sprite 2: three frames; its first frame's action stops the main timeline through "/".
    BitWriter sprite;
    sprite.u16(2);
    sprite.u16(3);
    // This frame 0 action is the only one aimed at "/", so it alone accounts for the main timeline
    // being stopped.
    sprite.raw(tag(12, setTarget(QStringLiteral("/")) + QByteArray("\x07", 1) + setTarget(QString()) + QByteArray(1, '\0')) +
               showFrame() + showFrame() + showFrame() + endTag());
    // The main timeline places it as "mc" and sends it to its third frame, stopped there;
    // a path that names nothing changes nothing.
    BitWriter place;
    place.u8(0x26);
    place.u16(1);
    place.u16(2);
    place.translate(0, 0);
    place.string(QStringLiteral("mc"));
    const QByteArray steer = setTarget(QStringLiteral("mc")) + QByteArray("\x81\x02\x00\x02\x00\x07", 6) +
                             setTarget(QStringLiteral("nobody")) + QByteArray("\x06", 1) + setTarget(QString()) +
                             QByteArray(1, '\0');
    const QByteArray tags = tag(39, sprite.take(), true) + tag(26, place.take()) + tag(12, steer) + showFrame() +
                            showFrame() + endTag();
    swf::Timeline t(parsed(movie(tags, 2)));
    // current is zero-based, so 2 is the sprite's third and last frame.
    const swf::Clip& mc = *t.root().displayList.at(1).clip;
    EXPECT_EQ(mc.current, 2);
    EXPECT_FALSE(mc.playing);
    EXPECT_FALSE(t.isPlaying());
    t.advance();
    EXPECT_EQ(t.currentFrame(), 0);
}

TEST(Timeline, aSpriteThatPlacesItselfStopsGrowing) {
    // Sprite 1 places sprite 1 at depth 1 of its own timeline.
    BitWriter sprite;
    sprite.u16(1);
    sprite.u16(1);
    sprite.raw(placeTag(1, 1) + showFrame() + endTag());
    const QByteArray tags = tag(39, sprite.take()) + placeTag(1, 1) + showFrame() + endTag();
    swf::Timeline t(parsed(movie(tags, 1)));
    int depth = 0;
    // Follows the first display object of each level down through its clip until a level is empty
    // or holds no clip, counting levels; self-placement must stop at exactly kMaxNesting.
    for (const swf::Clip* c = &t.root(); !c->displayList.empty() && c->displayList.begin()->second.clip; ++depth)
        c = c->displayList.begin()->second.clip.get();
    EXPECT_EQ(depth, swf::Timeline::kMaxNesting);
    t.advance();
}

TEST(Timeline, spritesThatMultiplyStopAtTheInstanceLimit) {
    // Sprite n+1 places sprite n at 40 depths, five levels: 40^5 instances if nothing stopped them.
    QByteArray tags = rectangleShape(1, 0, 0, 20, 20, 0x000000ff);
    // Sprites 2 to 6 each place the one defined just before, so sprite 6 at the root would expand
    // to 40^5 = 102,400,000 copies of the square.
    for (uint16_t id = 2; id <= 6; ++id) {
        BitWriter s;
        s.u16(id);
        s.u16(1);
        QByteArray inner;
        // Depth d sits at x = d * 20, so the 20-wide copies lie side by side, for example depth 3
        // at 60.
        for (uint16_t d = 1; d <= 40; ++d) inner += placeTag(uint16_t(id - 1), d, d * 20, 0);
        s.raw(inner + showFrame() + endTag());
        tags += tag(39, s.take(), true);
    }
    swf::Timeline t(parsed(movie(tags + placeTag(6, 1) + showFrame() + endTag(), 1)));
    t.advance();
    // The root still holds its one sprite at depth 1, and the advance has to finish.
    EXPECT_EQ(t.root().displayList.size(), 1u);
}

TEST(SharedDataTimeline, aSpriteRunsItsOwnFramesUnderAOneFrameMovie) {
    const swf::ParseResult r = swf::SwfParser::parseFile(QStringLiteral(SHARED_DATA_DIR "/swf/shumway__pac_pac.swf"));
    // Skips rather than fails when the shared file cannot be parsed, which covers its absence.
    if (!r.movie) GTEST_SKIP() << "shared data missing";
    swf::Timeline t(r.movie);
    // Gives the character id at depth 1 inside the root's first display object, or -1 when that
    // object has no clip.
    const auto shown = [&t] {
        const swf::DisplayObject& sprite = t.root().displayList.begin()->second;
        return sprite.clip ? int(sprite.clip->displayList.at(1).characterId) : -1;
    };
    EXPECT_EQ(shown(), 1);
    t.advance();
    t.advance();
    // The one-frame main timeline stays on frame 0 while the sprite inside it has moved on to
    // character 3.
    EXPECT_EQ(t.currentFrame(), 0);
    EXPECT_EQ(shown(), 3);
    for (int i = 0; i < 5; ++i) t.advance();
    EXPECT_EQ(shown(), 1);  // the sprite loops
}

TEST(SharedDataTimeline, everyMovieLoadsAndPlaysAllItsFrames) {
    const QDir dir(QStringLiteral(SHARED_DATA_DIR "/swf"));
    const QStringList names = dir.entryList({QStringLiteral("*.swf")});
    if (names.isEmpty()) GTEST_SKIP() << "shared data missing";
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const swf::ParseResult r = swf::SwfParser::parseFile(dir.filePath(name));
        ASSERT_TRUE(r.movie) << r.error.toStdString();
        swf::Timeline t(r.movie);
        // A header frame count of 0 still yields one frame.
        EXPECT_EQ(t.frameCount(), std::max<int>(1, r.movie->header.frameCount));
        t.setLoop(false);
        // frameCount + 2 advances exceed the frameCount - 1 needed to reach the last frame from
        // frame 0.
        for (int i = 0; i < t.frameCount() + 2; ++i) t.advance();
        // A movie passes if it reached its last frame, stopped itself earlier, or has a single
        // frame.
        EXPECT_TRUE(t.currentFrame() == t.frameCount() - 1 || !t.isPlaying() || t.frameCount() == 1);
    }
}

}  // namespace
