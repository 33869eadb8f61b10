// Movie clips' handlers: read from the place tag, run by the timeline (load, enterFrame) and by
// the mouse and the keyboard (mouse and key events, on(press) and the like).
#include "ClipVariable.h"
#include "Input.h"
#include "ShapeHitTest.h"
#include "SwfBuilder.h"
#include "SwfParser.h"

#include <gtest/gtest.h>

using namespace swftest;
namespace E = swf::ClipEvent;

namespace {

// A sprite (id 2) holding a 20×20 px square, placed at (40, 40) px with a handler per event that
// appends its name to the sprite's own `log`; a two-frame main timeline that stops at its first.
QByteArray handlersMovie(int version) {
    // Order matters: the tests below read clipActions[7] as the press/release pair and
    // clipActions[10] as the key press on 'x', the only handler with a key code.
    const std::vector<ClipHandler> handlers = {
        {E::Load, 0, actionSetVariable("log", "load,")},
        {E::EnterFrame, 0, actionAppend("log", "enter,")},
        {E::MouseMove, 0, actionAppend("log", "move,")},
        {E::MouseDown, 0, actionAppend("log", "down,")},
        {E::MouseUp, 0, actionAppend("log", "up,")},
        {E::KeyDown, 0, actionAppend("log", "keyDown,")},
        {E::KeyUp, 0, actionAppend("log", "keyUp,")},
        {E::Press | E::Release, 0, actionAppend("log", "press/release,")},
        {E::RollOver, 0, actionAppend("log", "over,")},
        {E::RollOut, 0, actionAppend("log", "out,")},
        {E::KeyPress, 'x', actionAppend("log", "x,")},
    };
    // Sprite 2's own timeline places shape 1 at depth 1 and shows one frame.
    const QByteArray sprite =
        tag(39, QByteArray("\x02\x00\x01\x00", 4) + placeTag(1, 1) + showFrame() + endTag(), true);
    // Sizes are in twips, 20 to a pixel: 400 gives the 20 px square and 800 places it at 40 px.
    // The main timeline stays on its first frame, so advancing it later only runs the clip's
    // enterFrame.
    return movie(rectangleShape(1, 0, 0, 400, 400, 0xff0000ff) + sprite +
                     placeWithHandlers(2, 1, 800, 800, handlers, version >= 6) + stopAction() + showFrame() + showFrame() +
                     endTag(),
                 2, 12, 100, 100, false, version);
}

struct Player {
    explicit Player(const QByteArray& bytes) {
        const swf::ParseResult r = swf::SwfParser::parse(bytes);
        EXPECT_TRUE(r.movie) << r.error.toStdString();
        timeline = std::make_unique<swf::Timeline>(r.movie);
        input = std::make_unique<swf::Input>(*timeline, std::make_unique<swf::ShapeHitTest>());
    }
    QString log() const {
        // The sprite is placed at depth 1 of the root. A display object with no clip yet gives an
        // empty log rather than a failure.
        const swf::DisplayObject& sprite = timeline->root().displayList.at(1);
        return sprite.clip ? clipVariable(*timeline, *sprite.clip, QStringLiteral("log")) : QString();
    }
    std::unique_ptr<swf::Timeline> timeline;
    std::unique_ptr<swf::Input> input;
};

}  // namespace

TEST(ClipEvents, handlersAreReadWithTheFlagsOfTheMoviesVersion) {
    for (int version : {5, 6, 10}) {
        const swf::ParseResult r = swf::SwfParser::parse(handlersMovie(version));
        ASSERT_TRUE(r.movie) << r.error.toStdString();
        // Tag 2 is the place tag, coming after the shape and the sprite.
        const auto& place = std::get<swf::PlaceObject>(r.movie->tags[2]);
        // Key presses came with version 6: in two bytes of flags the handler's flags read 0, the end.
        ASSERT_EQ(place.clipActions.size(), version >= 6 ? 11u : 10u) << version;
        EXPECT_EQ(place.clipActions[7].events, E::Press | E::Release);
        // Building the timeline alone runs the load handler once and nothing else.
        EXPECT_EQ(Player(handlersMovie(version)).log(), "load,") << version;
        if (version < 6) continue;
        EXPECT_EQ(place.clipActions[10].events, E::KeyPress);
        EXPECT_EQ(place.clipActions[10].keyCode, 'x');
        // The stored actions include the closing end action.
        EXPECT_EQ(place.clipActions[10].actions, actionAppend("log", "x,") + actionEnd());
    }
}

TEST(ClipEvents, aHandlerLongerThanItsTagIsRefused) {
    QByteArray bytes = handlersMovie(6);
    const QByteArray size = QByteArray::fromRawData("\x1c\x00\x00\x00", 4);  // the load handler's length
    // The first match of those four bytes is taken as the load handler's length. ASSERT_GT also
    // fails when indexOf finds nothing and gives -1.
    const qsizetype at = bytes.indexOf(size);
    ASSERT_GT(at, 0);
    // The new length claims more bytes than the tag holds, which must fail the whole parse rather
    // than just drop the handler.
    bytes.replace(at, 4, QByteArray("\xff\xff\x00\x00", 4));
    const swf::ParseResult r = swf::SwfParser::parse(bytes);
    EXPECT_FALSE(r.movie);
    EXPECT_TRUE(r.error.contains(QLatin1String("clip action length lies past the tag"))) << r.error.toStdString();
}

TEST(ClipEvents, theTimelineAndTheInputRunEachHandler) {
    enum Kind { Frame, Move, Down, Up, Key };
    struct Step {
        Kind kind;
        double x = 0, y = 0;
    };
    struct Case {
        std::vector<Step> steps;
        QString log;
    };
    // Each case starts a fresh player, so logs never carry over. A move to the point the mouse
    // already holds raises no second move. A press at a new point first counts as a move. On the
    // square, which spans 40 to 60 px, the mouse handlers run before over and press/release. The
    // key press on 'x' falls between keyDown and keyUp.
    const Case cases[] = {
        {{{Frame}, {Frame}}, "load,enter,enter,"},
        {{{Move, 10, 10}, {Move, 10, 10}, {Move, 11, 10}}, "load,move,move,"},
        {{{Down, 10, 10}, {Up, 10, 10}}, "load,move,down,up,"},
        {{{Move, 45, 45}, {Down, 45, 45}, {Up, 45, 45}, {Move, 90, 90}},
         "load,move,over,down,press/release,up,press/release,move,out,"},
        {{{Key}}, "load,keyDown,x,keyUp,"},
    };
    for (const Case& c : cases) {
        Player p(handlersMovie(6));
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Frame: p.timeline->advance(); break;
            case Move: p.input->mouseMove(s.x, s.y); break;
            case Down: p.input->mouseDown(s.x, s.y); break;
            case Up: p.input->mouseUp(s.x, s.y); break;
            case Key:
                // The key-press handler is keyed 'x', which matches the character rather than the
                // key code 'X'.
                p.input->keyDown('X', u'x');
                p.input->keyUp('X', u'x');
                break;
            }
        }
        EXPECT_EQ(p.log(), c.log);
    }
}
