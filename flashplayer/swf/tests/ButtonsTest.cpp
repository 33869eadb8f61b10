// The button's state machine as tables: what each move sets off, what each place shows, which
// key codes the key-press conditions use.
#include "Buttons.h"

#include <gtest/gtest.h>

using namespace swf;
namespace C = swf::ButtonCondition;

// Each row is one move of the mouse between places, with or without the menu flag, and the exact
// set of conditions it must raise. A row whose place does not change, or a move the table leaves
// out such as Idle straight to OutDown, must raise 0.
TEST(Buttons, eachMoveSetsOffItsCondition) {
    using P = ButtonPhase;
    struct Case {
        P from, to;
        bool menu;
        uint16_t conditions;
    };
    const Case cases[] = {
        {P::Idle, P::OverUp, false, C::RollOver},
        {P::OverUp, P::Idle, false, C::RollOut},
        {P::OverUp, P::OverDown, false, C::Press},
        {P::OverDown, P::OverUp, false, C::Release},
        {P::OverDown, P::OutDown, false, C::DragOut},
        {P::OutDown, P::OverDown, false, C::DragOver},
        {P::OutDown, P::Idle, false, C::ReleaseOutside},
        {P::OverDown, P::Idle, true, C::MenuDragOut},
        {P::Idle, P::OverDown, true, C::MenuDragOver},
        {P::OverUp, P::OverUp, false, 0},
        {P::Idle, P::OutDown, false, 0},
    };
    // The streamed text names the failing row, with its two places printed as integers.
    for (const Case& c : cases)
        EXPECT_EQ(transitionConditions(c.from, c.to, c.menu), c.conditions)
            << int(c.from) << " -> " << int(c.to) << (c.menu ? " (menu)" : "");
}

TEST(Buttons, eachPlaceShowsItsState) {
    EXPECT_EQ(shownState(ButtonPhase::Idle), ButtonState::Up);
    EXPECT_EQ(shownState(ButtonPhase::OverUp), ButtonState::Over);
    EXPECT_EQ(shownState(ButtonPhase::OverDown), ButtonState::Down);
    // OutDown, pressed but dragged off, draws the Over look rather than Down.
    EXPECT_EQ(shownState(ButtonPhase::OutDown), ButtonState::Over);
}

TEST(Buttons, keyPressCodes) {
    struct Case {
        int keyCode;
        char16_t character;
        int code;
    };
    // Characters that print map to themselves, 'a' and 'A' alike from key 65. Keys without a
    // character map to small codes, such as 37 to 1. Keys with neither, here 16 and 112, map to 0.
    const Case cases[] = {
        {65, u'a', 'a'}, {65, u'A', 'A'}, {49, u'!', '!'}, {32, u' ', 32}, {37, 0, 1},  {39, 0, 2},
        {36, 0, 3},      {35, 0, 4},      {45, 0, 5},      {46, 0, 6},      {8, 0, 8},   {13, u'\r', 13},
        {38, 0, 14},     {40, 0, 15},     {33, 0, 16},     {34, 0, 17},     {9, u'\t', 18}, {27, 0, 19},
        {16, 0, 0},      {112, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(buttonKeyCode(c.keyCode, c.character), c.code) << c.keyCode;
    // The key code sits from bit 9 up in the condition word: 'n' << 9 is 56320, and keyPress
    // recovers 'n' although the Release bit is set too.
    EXPECT_EQ(C::keyPress(uint16_t(('n' << 9) | C::Release)), 'n');
}

TEST(Buttons, recordsOfAStateInDepthOrder) {
    // Each record gives its state flags in the order up, over, down, hit, then characterId and
    // depth. Results come back sorted by depth, so Up gives 6 (depth 1) before 5 (depth 3).
    DefineButton b;
    b.records = {{true, false, false, false, 5, 3, {}, {}},
                 {true, true, false, false, 6, 1, {}, {}},
                 {false, false, true, true, 7, 2, {}, {}}};
    auto ids = [&](ButtonState s) {
        std::vector<int> out;
        for (const ButtonRecord* r : buttonRecords(b, s)) out.push_back(r->characterId);
        return out;
    };
    EXPECT_EQ(ids(ButtonState::Up), (std::vector<int>{6, 5}));
    EXPECT_EQ(ids(ButtonState::Over), (std::vector<int>{6}));
    EXPECT_EQ(ids(ButtonState::Down), (std::vector<int>{7}));
    EXPECT_EQ(ids(ButtonState::Hit), (std::vector<int>{7}));
}
