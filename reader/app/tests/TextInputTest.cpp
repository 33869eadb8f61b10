// Text files for new documents: encodings and line ends.
#include "common/Gb18030.h"
#include "reader/app/TextInput.h"

#include <gtest/gtest.h>

TEST(TextInput, EncodingsAndLineEnds) {
    const QString chinese = QStringLiteral("中文 stɒp");
    const struct { const char* name; QByteArray bytes; QString text; } cases[] = {
        {"utf-8", chinese.toUtf8(), chinese},
        {"utf-8 with mark", "\xEF\xBB\xBF" + chinese.toUtf8(), chinese},
        {"gb18030", common::toCodePage(chinese), chinese},
        {"lf", "a\nb\n", QStringLiteral("a\r\nb\r\n")},
        {"crlf", "a\r\nb", QStringLiteral("a\r\nb")},
        {"cr", "a\rb", QStringLiteral("a\r\nb")},
        {"empty", "", QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(textinput::decode(c.bytes), c.text) << c.name;
}
