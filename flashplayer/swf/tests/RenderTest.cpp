// Rendered frames: the target size, the background colour, shapes' colours where they stand.
#include "GuiEnvironment.h"
#include "Renderer.h"
#include "SwfBuilder.h"
#include "SwfParser.h"
#include "Timeline.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>

#include <cmath>
#include <gtest/gtest.h>

using namespace swftest;

namespace {

// The namespace-scope initializer registers GuiEnvironment once, before any test here runs; the
// variable exists only to carry that call.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new swftest::GuiEnvironment);

// EXPECT rather than ASSERT means a file that fails to parse fails the test but still returns its
// null movie, which the caller then skips.
std::shared_ptr<const swf::Movie> load(const QString& name) {
    const swf::ParseResult r = swf::SwfParser::parseFile(QStringLiteral(SHARED_DATA_DIR "/swf/") + name);
    EXPECT_TRUE(r.movie) << r.error.toStdString();
    return r.movie;
}

// Masking with 0xffffff compares only RGB, so a difference in the alpha byte between a pixel and
// the background value does not count.
int countNotBackground(const QImage& img, QRgb background) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xffffff) != (background & 0xffffff);
    return n;
}

// A 100×100 px stage is 2000 twips, so the square from 400 to 1200 twips covers 20..60 px. At
// 200×100 the scale stays 1 and the stage is centred between 50 px bars, so the square lies at
// 70..110 and x=40 falls in a bar drawn in the background colour. At 200×200 the scale is 2, so
// the square covers 40..120.
TEST(Render, aSquareFillsItsPlaceScaledAndLetterboxed) {
    // Stage 100×100 px; a blue square from (20,20) to (60,60) px.
    const QByteArray bytes = movie(backgroundTag(255, 255, 0) + rectangleShape(1, 400, 400, 1200, 1200, 0x0000ffff) +
                                       placeTag(1, 1) + showFrame() + endTag(),
                                   1);
    const auto m = swf::SwfParser::parse(bytes).movie;
    ASSERT_TRUE(m);
    swf::Timeline t(m);
    swf::Renderer r(m);
    const QImage one = r.renderImage(t.root(), QSize(100, 100));
    EXPECT_EQ(one.pixel(40, 40), qRgb(0, 0, 255));
    EXPECT_EQ(one.pixel(10, 10), qRgb(255, 255, 0));
    EXPECT_EQ(one.pixel(70, 70), qRgb(255, 255, 0));
    // Twice as wide as high: the stage is 100×100 in the middle.
    const QImage wide = r.renderImage(t.root(), QSize(200, 100));
    EXPECT_EQ(wide.pixel(90, 40), qRgb(0, 0, 255));
    EXPECT_EQ(wide.pixel(40, 40), qRgb(255, 255, 0));
    const QImage twice = r.renderImage(t.root(), QSize(200, 200));
    EXPECT_EQ(twice.pixel(80, 80), qRgb(0, 0, 255));
    EXPECT_EQ(twice.pixel(130, 130), qRgb(255, 255, 0));
}

// The trailing 0, 0 give a 0×0 stage. With no area to fit, the square stays at 20..60 px from the
// top left, and the rest of the 200×100 image, x=150 included, is background.
TEST(Render, aStageWithoutAreaIsDrawnUnscaledFromTheTopLeft) {
    const QByteArray bytes = movie(backgroundTag(255, 255, 0) + rectangleShape(1, 400, 400, 1200, 1200, 0x0000ffff) +
                                       placeTag(1, 1) + showFrame() + endTag(),
                                   1, 12, 0, 0);
    const auto m = swf::SwfParser::parse(bytes).movie;
    ASSERT_TRUE(m);
    swf::Timeline t(m);
    swf::Renderer r(m);
    const QImage img = r.renderImage(t.root(), QSize(200, 100));
    EXPECT_EQ(img.pixel(40, 40), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(70, 70), qRgb(255, 255, 0));
    EXPECT_EQ(img.pixel(150, 50), qRgb(255, 255, 0));
}

// Wraps the tags in a one-frame 100×100 movie, parses it and renders frame 1 at the given size; if
// parsing fails it records the failure and returns a null image.
QImage firstFrame(const QByteArray& tags, QSize size = QSize(100, 100)) {
    const auto m = swf::SwfParser::parse(movie(tags + showFrame() + endTag(), 1)).movie;
    EXPECT_TRUE(m);
    if (!m) return {};
    swf::Timeline t(m);
    return swf::Renderer(m).renderImage(t.root(), size);
}

// Both colour tags are in frame 1, and the first one set is kept, so red wins over blue.
TEST(Render, theFirstBackgroundColourIsTheStages) {
    const QImage img = firstFrame(backgroundTag(255, 0, 0) + backgroundTag(0, 0, 255));
    EXPECT_EQ(img.pixel(50, 50), qRgb(255, 0, 0));
}

// A gradient 100 px wide across the stage, read along its middle row.
TEST(Render, gradientStopsAsFlashPlacesThem) {
    // The tolerance is the largest difference allowed in each channel at x on row 50.
    const struct {
        const char* name;
        QByteArray fill;
        int x;
        QRgb expected;
        int tolerance;
    } cases[] = {
        // Two stops at one ratio: a hard edge, both colours kept.
        {"equal ratios, before the edge", linearGradientFill(0, 2000, {{0, 0xff0000ff}, {128, 0xff0000ff}, {128, 0x0000ffff}, {255, 0x0000ffff}}), 45, qRgb(255, 0, 0), 0},
        {"equal ratios, after the edge", linearGradientFill(0, 2000, {{0, 0xff0000ff}, {128, 0xff0000ff}, {128, 0x0000ffff}, {255, 0x0000ffff}}), 55, qRgb(0, 0, 255), 0},
        // A ratio below the one before it is raised to it: blue starts at 200 with a hard edge.
        {"unordered ratios, before the edge", linearGradientFill(0, 2000, {{0, 0x00ff00ff}, {200, 0x00ff00ff}, {100, 0x0000ffff}}), 70, qRgb(0, 255, 0), 0},
        {"unordered ratios, after the edge", linearGradientFill(0, 2000, {{0, 0x00ff00ff}, {200, 0x00ff00ff}, {100, 0x0000ffff}}), 90, qRgb(0, 0, 255), 0},
        // Halfway from black to white is 50 % light: sRGB 188, not 128.
        {"linear RGB", linearGradientFill(0, 2000, {{0, 0x000000ff}, {255, 0xffffffff}}, 1), 50, qRgb(188, 188, 188), 6},
        {"sRGB", linearGradientFill(0, 2000, {{0, 0x000000ff}, {255, 0xffffffff}}), 50, qRgb(128, 128, 128), 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangle and the gradient both span 0..2000 twips, so pixel x matches a ratio of
        // about x × 255 / 100. The 128 edge therefore falls near 50 px, between 45 and 55, and
        // ratio 200 near 78 px, between 70 and 90.
        const QImage img = firstFrame(rectangleShape(1, 0, 0, 2000, 2000, c.fill) + placeTag(1, 1));
        const QRgb got = img.pixel(c.x, 50);
        EXPECT_NEAR(qRed(got), qRed(c.expected), c.tolerance);
        EXPECT_NEAR(qGreen(got), qGreen(c.expected), c.tolerance);
        EXPECT_NEAR(qBlue(got), qBlue(c.expected), c.tolerance);
    }
}

TEST(Render, aFieldBorderIsOneBlackPixelAtAnyScale) {
    for (const QSize size : {QSize(100, 100), QSize(300, 300)}) {
        // k is the render scale: 1 at 100 px and 3 at 300 px. At k = 3 the left border is column
        // 30 alone, with the white inside at 31 and the green background at 29.
        const int k = size.width() / 100;
        SCOPED_TRACE(k);
        // The field spans 10..50 × 10..30 stage pixels.
        const QImage img = firstFrame(backgroundTag(0, 128, 0) + borderedFieldTag(1, 200, 200, 1000, 600) + placeTag(1, 1), size);
        EXPECT_EQ(img.pixel(10 * k, 20 * k), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(10 * k + 1, 20 * k), qRgb(255, 255, 255));
        EXPECT_EQ(img.pixel(10 * k - 1, 20 * k), qRgb(0, 128, 0));
        // The right and bottom edges are inclusive: the border lies on column 50k and row 30k, not
        // one pixel inside them.
        EXPECT_EQ(img.pixel(50 * k, 30 * k), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(50 * k - 1, 20 * k), qRgb(255, 255, 255));
        EXPECT_EQ(img.pixel(30 * k, 30 * k + 1), qRgb(0, 128, 0));
    }
}

// The line runs from 100 to 400 twips at y = 200 (5..20 px at y 10) and is 20 twips wide. The 4×
// place matrix moves it to 20..80 px at y 40, so column 50 crosses it. A scaling stroke becomes 4
// px tall there, and a non-scaling one stays 1 px.
TEST(Render, aLineFlaggedNotToScaleKeepsItsWidth) {
    for (const bool noScale : {false, true}) {
        SCOPED_TRACE(noScale);
        // A line 1 px wide in a clip scaled four times.
        BitWriter place;
        // PlaceObject2 flags 0x06 mean a character id and a matrix follow the depth.
        place.u8(0x06);
        place.u16(1);
        place.u16(1);
        place.raw(scaleMatrix(4));
        const QImage img = firstFrame(backgroundTag(255, 255, 255) + lineShape(1, 100, 400, 200, 20, noScale) + tag(26, place.take()));
        int dark = 0;
        // Counts the rows of column 50 whose grey level is under 128, which is the stroke's height
        // in pixels.
        for (int y = 0; y < 100; ++y) dark += qGray(img.pixel(50, y)) < 128;
        EXPECT_EQ(dark, noScale ? 1 : 4);
    }
}

// An orange stage-wide square under a sky-blue one over its left half, drawn in each blend mode.
TEST(Render, blendModesMixWithWhatLiesBelow) {
    // The lower square is orange (255,128,0) and the upper one sky blue (0,128,255). Worked per
    // channel: multiply gives green 128×128/255 ≈ 64, screen gives 128+128−64 = 192, subtract is
    // lower minus upper clamped at 0, invert is 255 minus lower giving 0,127,255, and add clamps
    // at 255.
    const struct { const char* name; uint8_t mode; QRgb expected; } cases[] = {
        {"normal", 1, qRgb(0, 128, 255)},      {"layer", 2, qRgb(0, 128, 255)},
        {"multiply", 3, qRgb(0, 64, 0)},       {"screen", 4, qRgb(255, 192, 255)},
        {"lighten", 5, qRgb(255, 128, 255)},   {"darken", 6, qRgb(0, 128, 0)},
        {"difference", 7, qRgb(255, 0, 255)},  {"add", 8, qRgb(255, 255, 255)},
        {"subtract", 9, qRgb(255, 0, 0)},      {"invert", 10, qRgb(0, 127, 255)},
        {"erase on the stage", 12, qRgb(0, 128, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = firstFrame(rectangleShape(1, 0, 0, 2000, 2000, 0xff8000ff) +
                                      rectangleShape(2, 0, 0, 1000, 2000, 0x0080ffff) + placeTag(1, 1) +
                                      placeWithEffects(2, 2, c.mode));
        // At x = 25 both squares overlap. At x = 75 only the orange square lies, and the mode must
        // leave it untouched.
        const QRgb got = img.pixel(25, 50);
        EXPECT_NEAR(qRed(got), qRed(c.expected), 2);
        EXPECT_NEAR(qGreen(got), qGreen(c.expected), 2);
        EXPECT_NEAR(qBlue(got), qBlue(c.expected), 2);
        EXPECT_EQ(img.pixel(75, 50), qRgb(255, 128, 0));
    }
}

// A red square from 20 to 60 px on white, with one filter.
TEST(Render, filtersChangeTheObjectsPixels) {
    // The matrix is row-major 4×5. The first row takes blue into red and the third takes red into
    // blue, while green and alpha pass through, so red (255,0,0) becomes (0,0,255).
    const std::array<float, 20> swapRedAndBlue{0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    // The square spans 20..60 px. A 10 px box blur reaches 5 px past the edge, so x = 13 stays
    // white and x = 20 is about half red, half white. The shadow moves 10 px at 45°, about 7 px
    // right and down to roughly 27..67, so (64,64) is black, (40,40) shows the square above its
    // shadow, and (16,16) shows neither.
    const struct { const char* name; QByteArray filter; QPoint at; QRgb expected; int tolerance; } cases[] = {
        {"blur keeps the middle", blurFilter(10, 10, 1), {40, 40}, qRgb(255, 0, 0), 0},
        {"blur spreads the edge", blurFilter(10, 10, 1), {20, 40}, qRgb(255, 128, 128), 30},
        {"blur stops at its box", blurFilter(10, 10, 1), {13, 40}, qRgb(255, 255, 255), 0},
        {"shadow falls down and right", dropShadowFilter(0x000000ff, 0, M_PI / 4, 10), {64, 64}, qRgb(0, 0, 0), 0},
        {"shadow stays under the object", dropShadowFilter(0x000000ff, 0, M_PI / 4, 10), {40, 40}, qRgb(255, 0, 0), 0},
        {"no shadow up and left", dropShadowFilter(0x000000ff, 0, M_PI / 4, 10), {16, 16}, qRgb(255, 255, 255), 0},
        {"colour matrix", colorMatrixFilter(swapRedAndBlue), {40, 40}, qRgb(0, 0, 255), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage img = firstFrame(backgroundTag(255, 255, 255) + rectangleShape(1, 400, 400, 1200, 1200, 0xff0000ff) +
                                      placeWithEffects(1, 1, 0, {c.filter}));
        const QRgb got = img.pixel(c.at);
        EXPECT_NEAR(qRed(got), qRed(c.expected), c.tolerance);
        EXPECT_NEAR(qGreen(got), qGreen(c.expected), c.tolerance);
        EXPECT_NEAR(qBlue(got), qBlue(c.expected), c.tolerance);
    }
}

TEST(Render, aVideoShowsAPlaceholderOfItsSize) {
    // This is a hand-written DefineVideoStream (tag 60): id, frame count, a 40×30 px size, a flags
    // byte, then the codec.
    BitWriter video;
    video.u16(1);
    video.u16(10);  // frames
    video.u16(40);
    video.u16(30);
    video.u8(0);
    video.u8(2);  // Sorenson H.263
    // Placed at 200,200 twips (10,10 px), the placeholder covers 10..50 × 10..40. Its corners at
    // (12,12) and (48,38) are dark grey, its middle holds the play sign, and (52,25) and (30,42)
    // lie outside it.
    const QImage img = firstFrame(backgroundTag(255, 255, 255) + tag(60, video.take()) + placeTag(1, 1, 200, 200));
    EXPECT_EQ(img.pixel(12, 12), qRgb(40, 40, 40));
    EXPECT_EQ(img.pixel(48, 38), qRgb(40, 40, 40));
    EXPECT_NE(img.pixel(31, 25), qRgb(40, 40, 40));  // the play sign
    EXPECT_EQ(img.pixel(52, 25), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(30, 42), qRgb(255, 255, 255));
}

TEST(Render, aClipDepthMasksTheLayersAboveIt) {
    // A mask square at depth 1 (clip depth 2) over the left half; a red full-stage square at depth 2.
    BitWriter w;
    w.u8(0x46);  // clip depth, character, matrix
    w.u16(1);
    w.u16(1);
    w.translate(0, 0);
    // The clip depth follows the matrix. The mask at depth 1 clips every layer up to depth 2 and
    // is not drawn itself.
    w.u16(2);
    const QByteArray tags = backgroundTag(255, 255, 255) + rectangleShape(1, 0, 0, 1000, 2000, 0x000000ff) +
                            rectangleShape(2, 0, 0, 2000, 2000, 0xff0000ff) + tag(26, w.take()) + placeTag(2, 2) +
                            showFrame() + endTag();
    const auto m = swf::SwfParser::parse(movie(tags, 1)).movie;
    ASSERT_TRUE(m);
    swf::Timeline t(m);
    const QImage img = swf::Renderer(m).renderImage(t.root(), QSize(100, 100));
    // The mask covers 0..50 px, so the red square shows at x = 25, and the white background shows
    // at x = 75, where there is no mask.
    EXPECT_EQ(img.pixel(25, 50), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(75, 50), qRgb(255, 255, 255));
}

// DefineBitsJPEG3: a JPEG of one colour with a constant alpha plane.
QByteArray jpegTag(uint16_t id, int w, int h, QColor color, uint8_t alpha) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Quality 100 keeps the single colour close to exact through lossy JPEG.
    img.save(&buffer, "JPG", 100);
    BitWriter b;
    b.u16(id);
    // The JPEG length comes first so the reader knows where the alpha plane after it starts.
    b.u32(uint32_t(jpeg.size()));
    b.raw(jpeg);
    // The alpha plane has one byte per pixel, w×h bytes, compressed with zlib.
    b.raw(zlibCompress(QByteArray(w * h, char(alpha))));
    return tag(35, b.take(), true);
}

// Each shape is 800 twips (40 px), and bitmapFill scales by 20, so one bitmap pixel is one screen
// pixel. Placing at (1200,1200) and (1200,0) twips puts shapes at 60..100 px. Half-transparent
// blue over white gives red ≈ 127 and blue 255, and no shape covers (50,50).
TEST(Render, bitmapsFillTheirShapes) {
    // Stage 100×100: a 40×40 lossless red bitmap at the top left, an opaque green JPEG at the
    // bottom right, a half-transparent blue JPEG over white at the top right.
    const QByteArray tags = backgroundTag(255, 255, 255) + losslessTag(1, 40, 40, 0xffff0000) +
                            jpegTag(2, 40, 40, QColor(0, 255, 0), 255) + jpegTag(3, 40, 40, QColor(0, 0, 255), 128) +
                            rectangleShape(10, 0, 0, 800, 800, bitmapFill(1)) +
                            rectangleShape(11, 0, 0, 800, 800, bitmapFill(2)) +
                            rectangleShape(12, 0, 0, 800, 800, bitmapFill(3)) + placeTag(10, 1) +
                            placeTag(11, 2, 1200, 1200) + placeTag(12, 3, 1200, 0) + showFrame() + endTag();
    const auto m = swf::SwfParser::parse(movie(tags, 1)).movie;
    ASSERT_TRUE(m);
    swf::Timeline t(m);
    const QImage img = swf::Renderer(m).renderImage(t.root(), QSize(100, 100));
    EXPECT_EQ(img.pixel(20, 20), qRgb(255, 0, 0));
    // A range is used instead of an exact value because JPEG decoding can shift the colour
    // slightly.
    const QColor green = img.pixelColor(80, 80);
    EXPECT_TRUE(green.green() > 240 && green.red() < 16 && green.blue() < 16) << green.name().toStdString();
    const QColor blended = img.pixelColor(80, 20);
    EXPECT_NEAR(blended.red(), 127, 8);
    EXPECT_NEAR(blended.blue(), 255, 8);
    EXPECT_EQ(img.pixel(50, 50), qRgb(255, 255, 255));
}

TEST(Render, aButtonShowsItsUpState) {
    // DefineButton2: shape 1 (blue) in the up state at depth 1, shape 2 (red) only when over.
    BitWriter b;
    // Button id 5, followed by a flags byte of 0 and an action offset of 0.
    b.u16(5);
    b.u8(0);
    b.u16(0);  // no actions
    // State flags of the first record: 0x01 is up, while the second record's 0x02 is over only.
    b.u8(0x01);
    b.u16(1);
    b.u16(1);
    b.translate(0, 0);
    b.u8(0);  // colour transform: none
    b.u8(0x02);
    b.u16(2);
    b.u16(2);
    b.translate(0, 0);
    b.u8(0);
    b.u8(0);  // end of records
    const QByteArray tags = backgroundTag(255, 255, 255) + rectangleShape(1, 0, 0, 2000, 2000, 0x0000ffff) +
                            rectangleShape(2, 0, 0, 2000, 2000, 0xff0000ff) + tag(34, b.take()) + placeTag(5, 1) +
                            showFrame() + endTag();
    const auto m = swf::SwfParser::parse(movie(tags, 1)).movie;
    ASSERT_TRUE(m);
    swf::Timeline t(m);
    // With no pointer over it, the button shows its up state, so only the blue shape 1 is drawn.
    EXPECT_EQ(swf::Renderer(m).renderImage(t.root(), QSize(100, 100)).pixel(50, 50), qRgb(0, 0, 255));
}

// Names a shared file to render and a pixel a shape must cover; (-1,-1) skips that check.
struct SharedCase {
    const char* file;
    QPoint shapePixel;  // somewhere a shape covers, in stage pixels
};

TEST(SharedDataRender, framesHaveStageSizeBackgroundAndShapes) {
    // The test is skipped, not failed, when the shared data directory is absent.
    if (!QDir(QStringLiteral(SHARED_DATA_DIR "/swf")).exists()) GTEST_SKIP() << "shared data missing: " SHARED_DATA_DIR "/swf";
    const SharedCase cases[] = {
        {"openflash__squares.swf", QPoint(200, 100)},
        {"shumway__timeline_Simple.swf", QPoint(-1, -1)},
        {"shumway__acid_acid-gradient.swf", QPoint(-1, -1)},
        {"shumway__clipping_mask.swf", QPoint(-1, -1)},
        {"openflash__hello-world.swf", QPoint(-1, -1)},
        {"shumway__acid_acid-text-2.swf", QPoint(-1, -1)},
        {"shumway__pac_pac.swf", QPoint(-1, -1)},
        {"openflash__morph-rotating-square.swf", QPoint(250, 200)},
    };
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto m = load(QString::fromLatin1(c.file));
        // load has already recorded the failure.
        if (!m) continue;
        swf::Timeline t(m);
        swf::Renderer r(m);
        const swf::Rect& s = m->header.frameSize;
        // frameSize is in twips, so dividing by 20 renders at the stage's own pixel size, at scale
        // 1.
        const QSize stage((s.xMax - s.xMin) / 20, (s.yMax - s.yMin) / 20);
        const QImage img = r.renderImage(t.root(), stage);
        EXPECT_EQ(img.size(), stage);
        const QRgb bg = qRgb(m->background.r, m->background.g, m->background.b);
        EXPECT_EQ(img.pixel(0, 0) & 0xffffff, bg & 0xffffff);
        // More than 50 pixels that differ from the background show that something was drawn.
        EXPECT_GT(countNotBackground(img, bg), 50);
        if (c.shapePixel.x() >= 0) {
            EXPECT_NE(img.pixel(c.shapePixel) & 0xffffff, bg & 0xffffff);
        }
    }
}

}  // namespace
