/*
 * Maps keys to the codes a movie sees. flashKeyCode(int) takes Qt key values,
 * flashKeyCode(QString) takes recorded key names, and flashKeyCodeOf takes typed characters. Both
 * overloads read the one kKeys table, so a key's name and its Qt key give the same code.
 */
#include "KeyCodes.h"

#include <QHash>

#include <utility>

namespace swf {

namespace {

// One special key, as its recorded name, its Qt key and its movie code.
struct NamedKey {
    const char* name;
    Qt::Key qt;
    int code;
};

constexpr NamedKey kKeys[] = {
    {"Backspace", Qt::Key_Backspace, 8}, {"Tab", Qt::Key_Tab, 9},         {"Enter", Qt::Key_Return, 13},
    {"LeftShift", Qt::Key_Shift, 16},    {"LeftControl", Qt::Key_Control, 17}, {"LeftAlt", Qt::Key_Alt, 18},
    {"CapsLock", Qt::Key_CapsLock, 20},  {"Escape", Qt::Key_Escape, 27},  {"Space", Qt::Key_Space, 32},
    {"PageUp", Qt::Key_PageUp, 33},      {"PageDown", Qt::Key_PageDown, 34}, {"End", Qt::Key_End, 35},
    {"Home", Qt::Key_Home, 36},          {"Left", Qt::Key_Left, 37},      {"Up", Qt::Key_Up, 38},
    {"Right", Qt::Key_Right, 39},        {"Down", Qt::Key_Down, 40},      {"Insert", Qt::Key_Insert, 45},
    {"Delete", Qt::Key_Delete, 46},
};

}  // namespace

int flashKeyCode(int qtKey) {
    // Qt's values for letter and digit keys are their upper-case ASCII codes, so they come back
    // unchanged: Qt::Key_A (0x41) gives 65.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
    // The function keys take consecutive codes from 112, so F3 gives 112 + 2 = 114.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
    // The keypad Enter answers like Return, and Backtab (Shift+Tab) answers like Tab.
    if (qtKey == Qt::Key_Enter) return 13;
    if (qtKey == Qt::Key_Backtab) return 9;
    for (const NamedKey& k : kKeys)
        if (k.qt == qtKey) return k.code;
    // Any other printable ASCII key has a Qt value equal to its character, so it goes through the
    // character mapping; a key that is neither listed nor printable gives 0.
    return qtKey >= 0x20 && qtKey < 0x7f ? flashKeyCodeOf(char16_t(qtKey)) : 0;
}

int flashKeyCode(const QString& name) {
    for (const NamedKey& k : kKeys)
        if (name == QLatin1String(k.name)) return k.code;
    // The right-hand Shift and Control keys have no table entries of their own and share the codes
    // of the left-hand ones.
    if (name == QLatin1String("RightShift")) return 16;
    if (name == QLatin1String("RightControl")) return 17;
    return 0;
}

int flashKeyCodeOf(char16_t c) {
    // Lower-case letters fold to their key's upper-case code: 'c' gives 'c' - 'a' + 'A' = 67.
    if (c >= u'a' && c <= u'z') return c - u'a' + 'A';
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ') return c;
    // The punctuation keys of a US keyboard, shifted or not.
    static const QHash<char16_t, int> punctuation = {
        {u';', 186}, {u':', 186}, {u'=', 187}, {u'+', 187}, {u',', 188}, {u'<', 188}, {u'-', 189}, {u'_', 189},
        {u'.', 190}, {u'>', 190}, {u'/', 191}, {u'?', 191}, {u'`', 192}, {u'~', 192}, {u'[', 219}, {u'{', 219},
        {u'\\', 220}, {u'|', 220}, {u']', 221}, {u'}', 221}, {u'\'', 222}, {u'"', 222}, {u'!', 49}, {u'@', 50},
        {u'#', 51}, {u'$', 52}, {u'%', 53}, {u'^', 54}, {u'&', 55}, {u'*', 56}, {u'(', 57}, {u')', 48},
    };
    // The table is a function-local static, built once on the first call; a character not in it
    // gives 0.
    return punctuation.value(c, 0);
}

}  // namespace swf
