// Damaged and hostile movies: each one ends as a clear error, never a crash or a huge allocation.
#include "AstJson.h"
#include "SwfBuilder.h"
#include "SwfParser.h"
#include "Timeline.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace swftest;

namespace {

QByteArray goodMovie() {
    return movie(backgroundTag(1, 2, 3) + rectangleShape(1, 0, 0, 200, 200, 0x00ff00ff) + placeTag(1, 1) +
                     showFrame() + endTag(),
                 1);
}

QByteArray withStatedLength(QByteArray m, uint32_t length) {
    for (int i = 0; i < 4; ++i) m[4 + i] = char((length >> (8 * i)) & 0xff);
    return m;
}

// A lossless bitmap tag claiming w×h pixels, with a tiny zlib body.
QByteArray bitmapTag(uint16_t w, uint16_t h) {
    BitWriter b;
    b.u16(7);
    b.u8(5);
    b.u16(w);
    b.u16(h);
    b.raw(zlibCompress(QByteArray(64, '\0')));
    return tag(36, b.take(), true);
}

QByteArray zlibBomb() {
    // 64 MiB of zeros packed into ~64 KiB, behind a header that states 100 bytes.
    const QByteArray body = QByteArray(64 << 20, '\0');
    QByteArray m = "CWS";
    m += char(10);
    m += QByteArray("\x64\x00\x00\x00", 4);
    return m + zlibCompress(body);
}

QByteArray nestedSprites(int depth) {
    QByteArray inner = showFrame() + endTag();
    for (int i = 0; i < depth; ++i) {
        BitWriter s;
        s.u16(uint16_t(100 + i));
        s.u16(1);
        s.raw(inner);
        inner = tag(39, s.take(), true) + showFrame() + endTag();
    }
    return movie(inner, 1);
}

struct Case {
    const char* name;
    QByteArray bytes;
    const char* errorContains;
};

TEST(HostileInput, everyCaseIsRefusedWithAClearMessage) {
    const QByteArray good = goodMovie();
    QByteArray lyingTag = good;
    lyingTag.insert(good.size() - 2, QByteArray("\xbf\x00\xff\xff\xff\x7f", 6));
    const QByteArray lyingFillCount = movie(tag(32, QByteArray("\x01\x00\x00\xff\xff\xff", 6)) + endTag(), 1);
    QByteArray brokenZlib =
        movie(rectangleShape(1, 0, 0, 200, 200, 0x00ff00ff) + placeTag(1, 1) + showFrame() + endTag(), 1, 12, 100, 100, true);
    brokenZlib[12] = char(brokenZlib[12] ^ 0x5a);
    brokenZlib[13] = char(brokenZlib[13] ^ 0x33);
    QByteArray brokenLzma = QByteArray("ZWS\x0d\x40\x00\x00\x00\x10\x00\x00\x00\x5d\x00\x00\x10\x00", 17) +
                            QByteArray(16, '\xee');
    const Case cases[] = {
        {"empty", QByteArray(), "too short"},
        {"not a movie", QByteArray("GIF89a and more bytes"), "signature"},
        {"stated length beyond the limit", withStatedLength(good, 0xfffffff0u), "stated length"},
        {"tag length past the end", withStatedLength(lyingTag, uint32_t(lyingTag.size())), "past the end"},
        {"fill count with no fills behind it", lyingFillCount, "DefineShape"},
        {"damaged zlib", brokenZlib, "compressed data"},
        {"damaged LZMA", brokenLzma, "LZMA"},
        {"inflates past the stated length", zlibBomb(), "beyond the stated size"},
        {"huge bitmap", movie(bitmapTag(8193, 10) + showFrame() + endTag(), 1), "larger than allowed"},
        {"bitmap over the byte budget", movie(bitmapTag(8000, 8000) + showFrame() + endTag(), 1), "larger than allowed"},
        {"bitmap data shorter than its size", movie(bitmapTag(100, 100) + showFrame() + endTag(), 1), "shorter"},
        {"sprites nested too deeply", nestedSprites(40), "nested too deeply"},
        {"no End tag", good.left(good.size() - 2), "without an End tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const swf::ParseResult r = swf::SwfParser::parse(c.bytes);
        EXPECT_FALSE(r.movie);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.errorContains))) << r.error.toStdString();
    }
}

TEST(HostileInput, everyCutOfARealMovieIsAnErrorOrAMovie) {
    for (const QString& name : {QStringLiteral("openflash__hello-world.swf"), QStringLiteral("shumway__lzma.swf"),
                               QStringLiteral("shumway__acid_acid-morph.swf")}) {
        QFile f(QStringLiteral(SHARED_DATA_DIR "/swf/") + name);
        if (!f.open(QIODevice::ReadOnly)) GTEST_SKIP() << "shared data missing";
        const QByteArray whole = f.readAll();
        QString error;
        const QByteArray plain = whole.left(8) + swf::SwfParser::decompress(whole, {}, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        QByteArray fws = plain;
        fws[0] = 'F';
        const QJsonObject full = swf::AstJson::movie(*swf::SwfParser::parse(whole).movie);
        for (const QByteArray& bytes : {whole, fws}) {
            for (qsizetype cut = 0; cut < bytes.size(); cut += std::max<qsizetype>(1, bytes.size() / 300)) {
                // A compressed stream may end before its last bytes: then the whole movie is there.
                const swf::ParseResult r = swf::SwfParser::parse(bytes.left(cut));
                if (r.movie) ASSERT_EQ(swf::AstJson::movie(*r.movie), full) << name.toStdString() << " cut at " << cut;
                else ASSERT_FALSE(r.error.isEmpty());
            }
        }
    }
}

// A file of a few kilobytes can unpack into millions of tags or gigabytes of pixels: what a whole
// movie holds is capped, and a movie within the caps still plays.
TEST(HostileInput, wholeMoviesPastTheirCapsAreRefused) {
    QByteArray frames;
    for (int i = 0; i < 65536; ++i) frames += showFrame();
    QByteArray labels;
    for (int i = 0; i < 100; ++i) labels += backgroundTag(1, 2, 3);
    const auto bitmaps = [](int count) {  // of 256×256 pixels, 256 KiB each
        QByteArray tags;
        for (int id = 1; id <= count; ++id) tags += losslessTag(uint16_t(id), 256, 256, 0xff102030);
        return tags + showFrame() + endTag();
    };
    swf::ParseLimits tagsAndBitmaps;
    tagsAndBitmaps.maxTags = 100;
    tagsAndBitmaps.maxBitmapTotalBytes = 1 << 20;
    const struct { const char* name; QByteArray bytes; swf::ParseLimits limits; const char* errorContains; } cases[] = {
        {"frames past the cap", movie(frames + endTag(), 1, 12, 100, 100, true), {}, "more than 65535 frames"},
        {"tags past the cap", movie(labels + showFrame() + endTag(), 1), tagsAndBitmaps, "more than 100 tags"},
        {"bitmaps past the budget", movie(bitmaps(5), 1), tagsAndBitmaps, "bitmaps take more than 1 MiB in all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const swf::ParseResult r = swf::SwfParser::parse(c.bytes, c.limits);
        EXPECT_FALSE(r.movie);
        EXPECT_TRUE(r.error.contains(QLatin1String(c.errorContains))) << r.error.toStdString();
    }
    EXPECT_TRUE(swf::SwfParser::parse(movie(frames.chopped(2) + endTag(), 1, 12, 100, 100, true)).movie);
    EXPECT_TRUE(swf::SwfParser::parse(movie(bitmaps(4), 1), tagsAndBitmaps).movie);
}

// The hostile movie of 60 bitmaps of 4096×4096 is refused before its first bitmap is unpacked
// when the budget is below one of them; under the usual budget, after the fourth.
TEST(HostileInput, sharedBitmapFloodIsRefusedBeforeUnpacking) {
    const QString path = QStringLiteral(SHARED_DATA_DIR "/hostile/swf/bitmaps-60x64MiB.swf");
    if (!QFile::exists(path)) GTEST_SKIP() << "shared data missing: " << path.toStdString();
    swf::ParseLimits limits;
    limits.maxBitmapTotalBytes = 32 << 20;
    const swf::ParseResult r = swf::SwfParser::parseFile(path, limits);
    EXPECT_FALSE(r.movie);
    EXPECT_TRUE(r.error.contains(QLatin1String("bitmaps take more than 32 MiB in all"))) << r.error.toStdString();
}

// What the Flash player plays although it is not quite well formed.
TEST(HostileInput, whatFlashPlaysIsAccepted) {
    const QByteArray shape = rectangleShape(1, 0, 0, 200, 200, 0x00ff00ff) + placeTag(1, 1);
    BitWriter sprite;
    sprite.u16(5);
    sprite.u16(1);
    sprite.raw(showFrame());  // the sprite's data ends at its tag's length, with no End tag
    // A scene count that promises more than the tag holds: its strings run off its end.
    const QByteArray badLabels = tag(86, QByteArray("\x01\x00Scene", 7));
    const struct { const char* name; QByteArray bytes; int frames; } cases[] = {
        {"main timeline without End tag", movie(shape + showFrame() + showFrame(), 2), 2},
        {"sprite without End tag", movie(tag(39, sprite.take()) + placeTag(5, 2) + showFrame() + endTag(), 1), 1},
        {"damaged scene and label table", movie(badLabels + shape + showFrame() + endTag(), 1), 1},
        {"stage of 0×0", movie(shape + showFrame() + endTag(), 1, 12, 0, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const swf::ParseResult r = swf::SwfParser::parse(c.bytes);
        ASSERT_TRUE(r.movie) << r.error.toStdString();
        swf::Timeline t(r.movie);
        EXPECT_EQ(t.frameCount(), c.frames);
        t.advance();
    }
    // A file shorter than its header says is cut, not complete.
    const QByteArray cut = withStatedLength(movie(shape + showFrame(), 1), 4096);
    const swf::ParseResult r = swf::SwfParser::parse(cut);
    EXPECT_FALSE(r.movie);
    EXPECT_TRUE(r.error.contains(QLatin1String("cut short"))) << r.error.toStdString();
}

TEST(HostileInput, nestingWithinTheLimitStillPlays) {
    const swf::ParseResult r = swf::SwfParser::parse(nestedSprites(10));
    ASSERT_TRUE(r.movie) << r.error.toStdString();
    swf::Timeline t(r.movie);
    t.advance();
}

}  // namespace
