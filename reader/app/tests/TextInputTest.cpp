// Text files for new documents: encodings, line ends, and files that are not text.
#include "common/Gb18030.h"
#include "common/TextRules.h"
#include "reader/app/TextInput.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Each case pairs raw bytes with the text decode must give: a leading mark is dropped, every line
// end becomes CRLF, and a curly apostrophe between two letters becomes a straight one while curly
// quotes next to spaces stay.
TEST(TextInput, EncodingsAndLineEnds) {
    // Chinese, ASCII and a letter beyond Latin-1 appear together, so each encoding case must carry
    // all three through unchanged.
    const QString chinese = QStringLiteral("中文 stɒp");
    // In the UTF-16 little-endian case with a mark, the bytes '-' and 'N' are 0x2D and 0x4E; read
    // low byte first they give U+4E2D, the last character expected.
    const struct { const char* name; QByteArray bytes; QString text; } cases[] = {
        {"utf-8", chinese.toUtf8(), chinese},
        {"utf-8 with mark", "\xEF\xBB\xBF" + chinese.toUtf8(), chinese},
        {"gb18030", common::toCodePage(chinese), chinese},
        {"lf", "a\nb\n", QStringLiteral("a\r\nb\r\n")},
        {"crlf", "a\r\nb", QStringLiteral("a\r\nb")},
        {"cr", "a\rb", QStringLiteral("a\r\nb")},
        {"empty", "", QString()},
        {"curly apostrophe in words", "don\u2019t rock\u2019n\u2019roll", QStringLiteral("don't rock'n'roll")},
        {"curly quotes kept", "\u2018no\u2019 dogs\u2019 \u2019tis", QStringLiteral("\u2018no\u2019 dogs\u2019 \u2019tis")},
        {"utf-16 le with mark", QByteArray("\xFF\xFE" "a\0\n\0-N", 8), QStringLiteral("a\r\n\u4E2D")},
        {"utf-16 be with mark", QByteArray("\xFE\xFF" "\0a\0\n", 6), QStringLiteral("a\r\n")},
        // Without a mark, the side of the zero bytes tells the order; "一" is U+4E00.
        {"utf-16 le without mark", QByteArray("W\0o\0r\0d\0s\0:\0\n\0\0N-N", 18), QStringLiteral("Words:\r\n\u4E00\u4E2D")},
        {"utf-16 be without mark", QByteArray("\0a\0b\0\n", 6), QStringLiteral("ab\r\n")},
    };
    // value_or turns a refusal into a visible marker, so a refused case fails with a readable
    // mismatch; the empty case shows that empty input decodes to an empty text, not a refusal.
    for (const auto& c : cases) EXPECT_EQ(textinput::decode(c.bytes).value_or(QStringLiteral("<refused>")), c.text) << c.name;
    // Bytes that no encoding here explains are refused rather than guessed at.
    for (const QByteArray& bytes : {QByteArray("it\x92s"), QByteArray("\xFF\xFE" "a", 3), QByteArray("\xFF\xFE" "a\0\0\0", 6),
                                 QByteArray("a\0\x01\0\x02\0\x03\0", 8)})
        EXPECT_FALSE(textinput::decode(bytes)) << bytes.toHex().toStdString();
}

// UTF-8 with a few bytes that are not: read as UTF-8, those bytes as Windows-1252, and counted.
// Without good UTF-8 around them such bytes are still refused (see above).
TEST(TextInput, UtfEightWithAFewForeignBytesIsMended) {
    // This valid UTF-8 prefix holds enough multi-byte sequences to outweigh the few foreign bytes
    // each case appends after it.
    const QByteArray french = QStringLiteral("Café résumé naïve façade déjà vu, crème brûlée. ").toUtf8();
    // mended counts the foreign bytes: a truncated sequence counts each of its bytes, here two
    // read as ä and ¸, and an unassigned byte still counts once while becoming U+FFFD.
    const struct { const char* name; QByteArray bytes; QString text; qsizetype mended; } cases[] = {
        {"a Windows-1252 apostrophe", french + "I don\x92t know.\n", QStringLiteral("Café résumé naïve façade déjà vu, crème brûlée. I don't know.\r\n"), 1},
        {"Latin-1 letters", french + "\xE9t\xE9", QStringLiteral("Café résumé naïve façade déjà vu, crème brûlée. été"), 2},
        {"a byte Windows-1252 leaves unassigned", french + "\x81", QStringLiteral("Café résumé naïve façade déjà vu, crème brûlée. \uFFFD"), 1},
        {"cut at the end", french + "\xE4\xB8", QStringLiteral("Café résumé naïve façade déjà vu, crème brûlée. \u00E4\u00B8"), 2},
        {"plain utf-8", french, QStringLiteral("Café résumé naïve façade déjà vu, crème brûlée. "), 0},
        {"gb18030", common::toCodePage(QStringLiteral("中文课本，英文单词。")), QStringLiteral("中文课本，英文单词。"), 0},
    };
    for (const auto& c : cases) {
        // Starting at -1 makes the check fail if decode never writes the count; clean UTF-8 and
        // GB18030 must set it to 0.
        qsizetype mended = -1;
        EXPECT_EQ(textinput::decode(c.bytes, &mended).value_or(QStringLiteral("<refused>")), c.text) << c.name;
        EXPECT_EQ(mended, c.mended) << c.name;
    }
    // Too many foreign bytes for the good ones: not taken for UTF-8.
    EXPECT_FALSE(textinput::decode("Caf\xC3\xA9 \x92\x92\xFF"));
}

// looksBinary flags NULs, a run of control bytes and UTF-16's zero bytes, yet lets tabs, form
// feed, line ends and one stray control among 200 letters pass; empty input is not binary.
TEST(TextInput, BinaryIsNotText) {
    const struct { const char* name; QByteArray bytes; bool binary; } cases[] = {
        {"nul", QByteArray("text\0more", 9), true},
        {"control characters", QByteArray(50, 'a') + "\x01\x02\x03" + QByteArray(50, 'b'), true},
        {"utf-16", QByteArray("h\0e\0l\0", 6), true},
        {"tabs, form feed and line ends", "a\tb\fc\r\nd\n", false},
        {"one stray control in a long text", QByteArray(200, 'a') + "\x1a", false},
        {"gb18030", common::toCodePage(QStringLiteral("中文")), false},
        {"empty", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(common::looksBinary(c.bytes), c.binary) << c.name;

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("b.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These bytes include NULs, which the nul case above already marks as binary.
    file.write(QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
    file.close();
    QString text, error;
    // readText refuses such a file, returning false and reporting the reason through error.
    EXPECT_FALSE(textinput::readText(file.fileName(), text, error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a text file"))) << error.toStdString();
}
