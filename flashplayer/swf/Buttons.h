#pragma once
// How a button reacts to the mouse: the four places it can be in, the state each one shows,
// the condition bits of its actions that a move from one place to another sets off, and the
// key codes its key-press conditions use.
#include "SwfTypes.h"

#include <cstdint>
#include <vector>

namespace swf {

enum class ButtonState : uint8_t { Up, Over, Down, Hit };

// Where the mouse is for one button: away, over it, pressed on it, pressed on it and dragged away.
enum class ButtonPhase : uint8_t { Idle, OverUp, OverDown, OutDown };

// Condition bits of DefineButton2 actions (a DefineButton's one action runs on release).
namespace ButtonCondition {
constexpr uint16_t RollOver = 0x0001, RollOut = 0x0002, Press = 0x0004, Release = 0x0008, DragOut = 0x0010,
                   DragOver = 0x0020, ReleaseOutside = 0x0040, MenuDragOver = 0x0080, MenuDragOut = 0x0100;
constexpr int keyPress(uint16_t conditions) { return conditions >> 9; }
}  // namespace ButtonCondition

ButtonState shownState(ButtonPhase phase);

// The conditions set off by going from `from` to `to`; a menu button drops back to Idle when
// dragged away and takes a press dragged onto it.
uint16_t transitionConditions(ButtonPhase from, ButtonPhase to, bool trackAsMenu);

// The records of `state` in depth order.
std::vector<const ButtonRecord*> buttonRecords(const DefineButton& button, ButtonState state);

// The code a key-press condition names for a key (a Key.getCode() code and the character it
// types): printable characters by their code, the editing and arrow keys by small numbers of
// their own; 0 when no condition can name it.
int buttonKeyCode(int keyCode, char16_t character);

// The conditions of `action`, a DefineButton's single action standing for a release.
uint16_t actionConditions(const DefineButton& button, const ButtonAction& action);

}  // namespace swf
