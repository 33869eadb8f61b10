#pragma once
// Keys by the codes a movie knows them by (Key.getCode()): from Qt's keys, and from the names
// that recorded input uses ("Tab", "LeftShift", or a character).
#include <QString>

namespace swf {

// 0 for a key a movie cannot see.
int flashKeyCode(int qtKey);
int flashKeyCode(const QString& name);
// The code of the key that types `character`: its upper-case letter, digit or punctuation key.
int flashKeyCodeOf(char16_t character);

}  // namespace swf
