// The codes a movie knows keys by, from Qt's keys and from recorded names.
#include "KeyCodes.h"

#include <gtest/gtest.h>

// Letters and digits keep their ASCII codes, function keys start at 112, Return and Enter both
// give 13, Tab and Backtab both give 9, Exclam gives 49 and Semicolon 186, and keys with no code,
// such as Meta or VolumeUp, give 0.
TEST(KeyCodes, fromQtKeys) {
    const std::pair<int, int> cases[] = {
        {Qt::Key_A, 65},     {Qt::Key_Z, 90},        {Qt::Key_0, 48},      {Qt::Key_F1, 112},   {Qt::Key_F12, 123},
        {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},   {Qt::Key_Tab, 9},     {Qt::Key_Backtab, 9}, {Qt::Key_Space, 32},
        {Qt::Key_Left, 37},  {Qt::Key_Down, 40},     {Qt::Key_Escape, 27}, {Qt::Key_Shift, 16}, {Qt::Key_Exclam, 49},
        {Qt::Key_Semicolon, 186}, {Qt::Key_Meta, 0}, {Qt::Key_VolumeUp, 0},
    };
    for (const auto& [qt, code] : cases) EXPECT_EQ(swf::flashKeyCode(qt), code) << std::hex << qt;
}

TEST(KeyCodes, fromRecordedNamesAndCharacters) {
    const std::pair<const char*, int> names[] = {
        {"Tab", 9}, {"Escape", 27}, {"Enter", 13}, {"Space", 32}, {"LeftShift", 16}, {"RightShift", 16},
        {"LeftControl", 17}, {"CapsLock", 20}, {"Hyper", 0}, {"", 0},
    };
    // Both Shift sides give 16, and an unknown name or the empty string gives 0.
    for (const auto& [name, code] : names) EXPECT_EQ(swf::flashKeyCode(QString::fromLatin1(name)), code) << name;
    // A lower-case letter gets the upper-case code (a gives 65), punctuation gets its key's code,
    // and é gives 0.
    const std::pair<char16_t, int> characters[] = {{u'a', 65}, {u'R', 82}, {u'6', 54}, {u'"', 222}, {u'?', 191}, {u'é', 0}};
    for (const auto& [c, code] : characters) EXPECT_EQ(swf::flashKeyCodeOf(c), code) << int(c);
}
