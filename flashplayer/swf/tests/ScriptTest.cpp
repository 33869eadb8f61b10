// Scripts on the timeline: what they trace per movie version, and scripts that would never end.
#include "SwfBuilder.h"
#include "SwfParser.h"
#include "Timeline.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace swftest;

namespace {

// ActionPush (0x96) of one string of type 0. The length counts the type byte, the text and its
// terminating zero, so it is size + 2.
QByteArray pushString(const char* s) {
    const QByteArray text(s);
    BitWriter w;
    w.u8(0x96);
    w.u16(uint16_t(text.size() + 2));
    w.u8(0);
    w.raw(text + '\0');
    return w.take();
}

// ActionPush of type 7, a 32-bit integer. Length 5 is the type byte plus four value bytes.
QByteArray pushInt(int32_t i) {
    BitWriter w;
    w.u8(0x96);
    w.u16(5);
    w.u8(7);
    w.u32(uint32_t(i));
    return w.take();
}

// Puts the actions in a DoAction tag closed by a zero byte, inside a one-frame movie of the given
// version. The Timeline's callback collects each trace line. Constructing the Timeline runs frame
// 1, and each of the frames − 1 advances runs one more pass.
QStringList traced(const QByteArray& actions, int version, int frames = 1) {
    QStringList lines;
    const QByteArray swf = movie(tag(12, actions + QByteArray(1, '\0')) + showFrame() + endTag(), 1, 12, 100, 100,
                                 false, version);
    const swf::ParseResult r = swf::SwfParser::parse(swf);
    EXPECT_TRUE(r.movie) << r.error.toStdString();
    if (!r.movie) return lines;
    swf::Timeline t(r.movie, [&lines](const QString& line) { lines << line; });
    for (int i = 1; i < frames; ++i) t.advance();
    return lines;
}

TEST(Script, tracesValuesAsEachVersionConvertsThem) {
    // Opcodes: 0x0a Add, 0x47 Add2, 0x26 Trace, 0x0d Divide.
    const QByteArray add = QByteArray(1, '\x0a'), add2 = QByteArray(1, '\x47'), trace = QByteArray(1, '\x26');
    const QByteArray divide = QByteArray(1, '\x0d');
    struct Case {
        QByteArray actions;
        int version;
        QString expected;
    } cases[] = {
        {pushString("ab") + pushInt(1) + add2 + trace, 6, QStringLiteral("ab1")},
        {pushString("300") + pushString("150a") + add + trace, 4, QStringLiteral("450")},
        {pushString("0x10") + pushInt(1) + add + trace, 6, QStringLiteral("17")},
        {pushInt(3) + pushInt(0) + divide + trace, 4, QStringLiteral("#ERROR#")},
        {pushInt(3) + pushInt(0) + divide + trace, 6, QStringLiteral("Infinity")},
        {pushInt(1) + pushInt(3) + divide + trace, 6, QStringLiteral("0.333333333333333")},
    };
    // In version 4, "150a" becomes 150, so the sum is 450. Version 6 reads "0x10" as 16. Division
    // by zero traces #ERROR# in version 4 and Infinity in version 6, and 1/3 prints 15 significant
    // digits.
    for (const Case& c : cases)
        EXPECT_EQ(traced(c.actions, c.version), QStringList{c.expected}) << c.expected.toStdString();
}

TEST(Script, aScriptThatNeverEndsStopsAndTheMovieGoesOn) {
    // trace("start"); then jump back to the jump for ever.
    BitWriter loop;
    // ActionJump (0x99) with a 2-byte offset of −5. The offset counts from the end of this 5-byte
    // action, so the jump lands back on its own first byte.
    loop.u8(0x99);
    loop.u16(2);
    loop.u16(uint16_t(-5));
    // Three frames: the pass made by construction plus two advances.
    const QStringList lines = traced(pushString("start") + QByteArray(1, '\x26') + loop.take(), 6, 3);
    // The frame's script ran on each pass of the one-frame movie and stopped every time.
    EXPECT_EQ(lines, QStringList{QStringLiteral("start")});
}

}  // namespace
