/*
 * Pure functions over button data that Input calls while it keeps each button's phase itself. They
 * map a mouse phase to the state drawn, a phase change to the action condition bits it fires, a
 * state to its records in depth order, and a key to the code that key-press conditions compare
 * against.
 */
#include "Buttons.h"

#include <algorithm>

namespace swf {

ButtonState shownState(ButtonPhase phase) {
    switch (phase) {
    case ButtonPhase::Idle: return ButtonState::Up;
    case ButtonPhase::OverDown: return ButtonState::Down;
    // Both OverUp and OutDown land here, so a press dragged off the button still draws Over.
    default: return ButtonState::Over;  // dragged away while pressed, Flash keeps the over look
    }
}

uint16_t transitionConditions(ButtonPhase from, ButtonPhase to, bool trackAsMenu) {
    using P = ButtonPhase;
    namespace C = ButtonCondition;
    if (from == to) return 0;
    if (from == P::Idle && to == P::OverUp) return C::RollOver;
    if (from == P::OverUp && to == P::Idle) return C::RollOut;
    if (from == P::OverUp && to == P::OverDown) return C::Press;
    if (from == P::OverDown && to == P::OverUp) return C::Release;
    // With trackAsMenu the same moves fire the menu variants, e.g. OverDown to Idle gives
    // MenuDragOut (0x0100) instead of DragOut (0x0010).
    if (from == P::OverDown && (to == P::OutDown || to == P::Idle)) return trackAsMenu ? C::MenuDragOut : C::DragOut;
    if ((from == P::OutDown || from == P::Idle) && to == P::OverDown) return trackAsMenu ? C::MenuDragOver : C::DragOver;
    if (from == P::OutDown && to == P::Idle) return C::ReleaseOutside;
    return 0;
}

std::vector<const ButtonRecord*> buttonRecords(const DefineButton& button, ButtonState state) {
    std::vector<const ButtonRecord*> out;
    for (const ButtonRecord& r : button.records) {
        const bool in = state == ButtonState::Up     ? r.up
                        : state == ButtonState::Over ? r.over
                        : state == ButtonState::Down ? r.down
                                                     : r.hitTest;
        if (in) out.push_back(&r);
    }
    // stable_sort keeps records of equal depth in their stored order.
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
    return out;
}

int buttonKeyCode(int keyCode, char16_t character) {
    // Printable ASCII comes back as its own code, so 'a' gives 97 and Space gives 32 before the
    // key table is reached.
    if (character >= 32 && character < 127) return character;
    switch (keyCode) {
    case 37: return 1;   // left
    case 39: return 2;   // right
    case 36: return 3;   // home
    case 35: return 4;   // end
    case 45: return 5;   // insert
    case 46: return 6;   // delete
    case 8: return 8;    // backspace
    case 13: return 13;  // enter
    case 38: return 14;  // up
    case 40: return 15;  // down
    case 33: return 16;  // page up
    case 34: return 17;  // page down
    case 9: return 18;   // tab
    case 27: return 19;  // escape
    default: return 0;
    }
}

uint16_t actionConditions(const DefineButton& button, const ButtonAction& action) {
    // Version 1 buttons carry no condition bits, so their one action is treated as Release.
    return button.version == 1 ? ButtonCondition::Release : action.conditions;
}

}  // namespace swf
