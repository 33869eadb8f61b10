// The mouse and the keyboard on small movies: which button a point hits, the conditions a
// sequence of moves sets off, the state each button is drawn in, focus and key presses.
#include "Input.h"
#include "Renderer.h"
#include "ShapeHitTest.h"
#include "ClipVariable.h"
#include "SwfBuilder.h"
#include "SwfParser.h"
#include "Timeline.h"

#include <gtest/gtest.h>

using namespace swftest;
namespace C = swf::ButtonCondition;

namespace {

// Colours go to the builder as 0xRRGGBBAA. pixel() drops the alpha of Qt's 0xAARRGGBB, so kRed
// reads back as 0xff0000.
constexpr uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff;

// PlaceObject2 of a character used as a mask up to `clipDepth`.
QByteArray maskTag(uint16_t id, uint16_t depth, uint16_t clipDepth) {
    BitWriter w;
    w.u8(0x46);
    w.u16(depth);
    w.u16(id);
    w.translate(0, 0);
    // In buttonsMovie, shape 6 sits at depth 4 with clipDepth 6, so it covers the sprite at depth
    // 5.
    w.u16(clipDepth);
    return tag(26, w.take());
}

// PlaceObject2 of a character under a full matrix.
QByteArray placeScaled(uint16_t id, uint16_t depth, double scale, int x, int y) {
    BitWriter w;
    w.u8(0x06);
    w.u16(depth);
    w.u16(id);
    // Unlike placeTag, this matrix scales the character as well as moving it; x and y are in
    // twips.
    w.raw(scaleMatrix(scale, x, y));
    return tag(26, w.take());
}

// A button 50×30 pixels drawn red, green when the mouse is over it, blue when pressed; only its
// left half (25×30) is hit. Each condition appends its name to `log`; 'n' appends "key n,".
QByteArray logButton(uint16_t id) {
    // Sizes are in twips: 1000 by 600 is 50 by 30 px, and shape 4 at 500 by 600 is the 25 by 30 px
    // hit area. Each button record pairs one state bit with one shape. The key condition holds 'n'
    // from bit 9 up, with no other flag set.
    return rectangleShape(1, 0, 0, 1000, 600, kRed) + rectangleShape(2, 0, 0, 1000, 600, kGreen) +
           rectangleShape(3, 0, 0, 1000, 600, kBlue) + rectangleShape(4, 0, 0, 500, 600, kRed) +
           buttonTag(id, {{1, 1}, {2, 2}, {4, 3}, {8, 4}},
                     {{C::RollOver, actionAppend("log", "over,")},
                      {C::RollOut, actionAppend("log", "out,")},
                      {C::Press, actionAppend("log", "press,")},
                      {C::Release, actionAppend("log", "release,")},
                      {C::DragOut, actionAppend("log", "dragOut,")},
                      {C::DragOver, actionAppend("log", "dragOver,")},
                      {C::ReleaseOutside, actionAppend("log", "releaseOutside,")},
                      {uint16_t('n' << 9), actionAppend("log", "key n,")}});
}

// Stage 200×100 px: the log button at (20, 20) px on the main timeline; a sprite holding it at
// half size at (120, 20) px, under a mask that starts at x = 125 px.
QByteArray buttonsMovie() {
    // Sprite 20 holds the same button 10 at its own depth 1, so one button character is live
    // twice.
    const QByteArray sprite = tag(39, QByteArray("\x14\x00\x01\x00", 4) + placeTag(10, 1) + showFrame() + endTag(), true);
    // Twips to pixels: 400 gives the 20 px offset, 2400 gives 120 px, and shape 6 starting at 2500
    // puts the mask's left edge at 125 px.
    return movie(logButton(10) + sprite + rectangleShape(6, 2500, 0, 4000, 2000, kRed) +
                     placeTag(10, 2, 400, 400) + maskTag(6, 4, 6) + placeScaled(20, 5, 0.5, 2400, 400) +
                     doAction(actionSetVariable("log", "") + actionStop()) + showFrame() + endTag(),
                 1, 12, 200, 100);
}

struct Player {
    explicit Player(const QByteArray& bytes) {
        const swf::ParseResult r = swf::SwfParser::parse(bytes);
        EXPECT_TRUE(r.movie) << r.error.toStdString();
        movie = r.movie;
        timeline = std::make_unique<swf::Timeline>(movie);
        input = std::make_unique<swf::Input>(*timeline, std::make_unique<swf::ShapeHitTest>());
    }
    QString log() const { return rootVariable(*timeline, QStringLiteral("log")); }
    // Renders the root afresh at stage size, which is the header's twips divided by 20 (here 200
    // by 100 px), and compares colour without alpha.
    QRgb pixel(int x, int y) const {
        swf::Renderer renderer(movie);
        const QSize size(int(movie->header.frameSize.xMax / 20), int(movie->header.frameSize.yMax / 20));
        return renderer.renderImage(timeline->root(), size).pixel(x, y) & 0xffffff;
    }
    std::shared_ptr<const swf::Movie> movie;
    std::unique_ptr<swf::Timeline> timeline;
    std::unique_ptr<swf::Input> input;
};

}  // namespace

TEST(Input, aPointHitsAButtonThroughItsHitAreaItsPlaceAndTheMasksAboveIt) {
    Player p(buttonsMovie());
    struct Case {
        double x, y;
        bool hit;
        const char* why;
    };
    // The main button's hit area spans x 20 to 45 and y 20 to 50. In the sprite at half size it
    // spans x 120 to 132.5 and y 20 to 35, and the mask cuts off x below 125. So x 126 and 131
    // hit, while x 121, x 134 and y 36 miss.
    const Case cases[] = {
        {21, 21, true, "top left of the hit area"},
        {44.5, 49.5, true, "bottom right of the hit area"},
        {46, 30, false, "drawn, but right of the hit area"},
        {19, 30, false, "left of the button"},
        {30, 51, false, "below the button"},
        {126, 25, true, "inside the sprite, at half size, inside the mask"},
        {131, 34, true, "near the scaled hit area's corner"},
        {134, 30, false, "past the scaled hit area"},
        {121, 21, false, "inside the scaled hit area but masked out"},
        {126, 36, false, "below the scaled hit area"},
    };
    for (const Case& c : cases) {
        p.input->mouseMove(c.x, c.y);
        // The hand cursor is the observable result of the hit test here.
        EXPECT_EQ(p.input->handCursor(), c.hit) << c.why;
    }
}

TEST(Input, sequencesOfTheMouseSetOffTheButtonConditions) {
    enum Kind { Move, Down, Up };
    struct Step {
        Kind kind;
        double x, y;
    };
    struct Case {
        std::vector<Step> steps;
        QString log;
    };
    // Each case starts from a fresh player. A press or release at a point the mouse has not moved
    // to first counts as a move. So Down alone gives over then press, and Up back on the button
    // gives dragOver then release. Pressing off the button and then moving onto it gives only
    // over, and releasing there releases nothing.
    const Case cases[] = {
        {{{Move, 30, 30}, {Move, 35, 35}, {Move, 10, 10}}, "over,out,"},
        {{{Move, 30, 30}, {Down, 30, 30}, {Up, 31, 31}}, "over,press,release,"},
        {{{Down, 30, 30}, {Up, 30, 30}}, "over,press,release,"},
        {{{Move, 30, 30}, {Down, 30, 30}, {Move, 90, 90}, {Move, 30, 30}, {Move, 90, 90}, {Up, 90, 90}},
         "over,press,dragOut,dragOver,dragOut,releaseOutside,"},
        {{{Move, 30, 30}, {Down, 30, 30}, {Move, 90, 90}, {Up, 30, 30}}, "over,press,dragOut,dragOver,release,"},
        {{{Down, 10, 10}, {Move, 30, 30}, {Up, 30, 30}}, "over,"},
    };
    for (const Case& c : cases) {
        Player p(buttonsMovie());
        for (const Step& s : c.steps) {
            if (s.kind == Move) p.input->mouseMove(s.x, s.y);
            else if (s.kind == Down) p.input->mouseDown(s.x, s.y);
            else p.input->mouseUp(s.x, s.y);
        }
        EXPECT_EQ(p.log(), c.log);
    }
}

TEST(Input, theButtonIsDrawnInTheStateTheMouseLeftItIn) {
    Player p(buttonsMovie());
    EXPECT_EQ(p.pixel(30, 30), 0xff0000u);
    p.input->mouseMove(30, 30);
    EXPECT_EQ(p.pixel(30, 30), 0x00ff00u);
    EXPECT_TRUE(p.input->handCursor());
    p.input->mouseDown(30, 30);
    EXPECT_EQ(p.pixel(30, 30), 0x0000ffu);
    // Dragged off while pressed, the button is in OutDown, which is drawn with the Over look. The
    // pointer is no longer over its hit area.
    p.input->mouseMove(90, 90);
    EXPECT_EQ(p.pixel(30, 30), 0x00ff00u) << "dragged away while pressed: the over look";
    EXPECT_FALSE(p.input->handCursor());
    // Releasing off the button returns it to Idle and the Up look.
    p.input->mouseUp(90, 90);
    EXPECT_EQ(p.pixel(30, 30), 0xff0000u);
    EXPECT_FALSE(p.input->handCursor());
}

TEST(Input, keysRunKeyPressConditionsAndOnlyThoseButtons) {
    Player p(buttonsMovie());
    // Only 'n' matches a key condition; 'm' and the key release add nothing.
    p.input->keyDown('N', u'n');
    p.input->keyDown('M', u'm');
    p.input->keyUp('N', u'n');
    // The same button sits inside the sprite too; its log is the sprite's own.
    EXPECT_EQ(p.log(), "key n,");
}

// Two buttons side by side and one below; Enter on the focused one presses and releases it.
TEST(Input, tabMovesTheFocusAsTheButtonsReadAndEnterPressesTheFocusedOne) {
    auto button = [](uint16_t id, const QString& name) {
        return buttonTag(id, {{15, 1}}, {{C::Release, actionAppend("log", name)}});
    };
    // Places c at (10, 50) px at depth 1, b at (50, 10) at depth 2 and a at (10, 10) at depth 3.
    // So the focus order a, b, c follows position rather than depth, and it wraps back to a. Each
    // box is shape 1's 400 by 200 twips, which is 20 by 10 px.
    Player p(movie(rectangleShape(1, 0, 0, 400, 200, kBlue) + button(10, "a,") + button(11, "b,") + button(12, "c,") +
                       placeTag(12, 1, 200, 1000) + placeTag(11, 2, 1000, 200) + placeTag(10, 3, 200, 200) +
                       doAction(actionSetVariable("log", "")) + showFrame() + endTag(),
                   1, 12, 100, 100));
    EXPECT_FALSE(p.input->focusBox());
    p.input->keyDown(swf::Input::kEnter, u'\r');
    EXPECT_EQ(p.log(), "") << "nothing focused";
    QStringList order;
    for (int i = 0; i < 4; ++i) {
        p.input->keyDown(swf::Input::kTab, u'\t');
        const std::optional<swf::StageBox> box = p.input->focusBox();
        ASSERT_TRUE(box);
        EXPECT_DOUBLE_EQ(box->width, 20);
        EXPECT_DOUBLE_EQ(box->height, 10);
        order << QStringLiteral("%1,%2").arg(box->x).arg(box->y);
    }
    EXPECT_EQ(order, QStringList({"10,10", "50,10", "10,50", "10,10"}));
    // The trailing true is Shift: from a, the focus goes back to c at y 50.
    p.input->keyDown(swf::Input::kTab, u'\t', true);
    EXPECT_EQ(p.input->focusBox()->y, 50) << "Shift+Tab goes back";
    // Enter and Space each run Release on the focused button, so c logs twice.
    p.input->keyDown(swf::Input::kEnter, u'\r');
    p.input->keyDown(swf::Input::kSpace, u' ');
    EXPECT_EQ(p.log(), "c,c,");
    // The point (5, 95) lies under no button.
    p.input->mouseDown(5, 95);
    EXPECT_FALSE(p.input->focusBox()) << "the mouse takes the focus away";
}

// Release jumps to a frame without the button, whose own button goes back to frame 0.
TEST(Input, aReleaseThatJumpsAwayLeavesNothingBehind) {
    // Frame 0 holds red button 10, whose Release goes to frame 1. Frame 1 drops it and holds green
    // button 11, whose Press returns to frame 0.
    const QByteArray tags =
        rectangleShape(1, 0, 0, 1000, 1000, kRed) + rectangleShape(2, 0, 0, 1000, 1000, kGreen) +
        buttonTag(10, {{15, 1}}, {{C::Release, actionGotoFrame(1) + actionStop()}}) +
        buttonTag(11, {{15, 2}}, {{C::Press, actionGotoFrame(0) + actionStop()}}) + placeTag(10, 1) + stopAction() +
        showFrame() + tag(28, QByteArray("\x01\x00", 2)) + placeTag(11, 2) + showFrame() + endTag();
    Player p(movie(tags, 2, 12, 100, 100));
    p.input->mouseDown(10, 10);
    p.input->mouseUp(10, 10);
    EXPECT_EQ(p.timeline->currentFrame(), 1);
    EXPECT_EQ(p.pixel(10, 10), 0x00ff00u) << "the new button, under the mouse, shows its over state";
    EXPECT_TRUE(p.input->handCursor());
    // Pressing button 11 jumps back before any release. The release at (12, 12) then lands on
    // button 10, which saw no press and must not run Release.
    p.input->mouseDown(10, 10);
    EXPECT_EQ(p.timeline->currentFrame(), 0);
    p.input->mouseUp(12, 12);
    EXPECT_EQ(p.timeline->currentFrame(), 0) << "released over a button that was not pressed";
    p.input->mouseDown(12, 12);
    p.input->mouseUp(12, 12);
    EXPECT_EQ(p.timeline->currentFrame(), 1) << "the first button again, pressed and released afresh";
}
