#pragma once
// The parsed form of a movie: header, characters and control tags, in file units (twips,
// 16.16 and 8.8 fixed point) so that nothing is lost before the renderer converts.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace swf {

struct Rect {
    int xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool operator==(const Rect&) const = default;
};

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// 16.16 scale/skew, translation in twips.
struct Matrix {
    int32_t scaleX = 65536, scaleY = 65536, rotateSkew0 = 0, rotateSkew1 = 0;
    int32_t translateX = 0, translateY = 0;
    bool operator==(const Matrix&) const = default;
};

// 8.8 multipliers (256 = 1.0) and additive terms.
struct ColorTransform {
    bool hasMult = false, hasAdd = false;
    int16_t rMult = 256, gMult = 256, bMult = 256, aMult = 256;
    int16_t rAdd = 0, gAdd = 0, bAdd = 0, aAdd = 0;
    bool isIdentity() const {
        return rMult == 256 && gMult == 256 && bMult == 256 && aMult == 256 && rAdd == 0 && gAdd == 0 && bAdd == 0 &&
               aAdd == 0;
    }
};

struct GradientStop {
    uint8_t ratio = 0, morphRatio = 0;
    Rgba color, morphColor;
};

struct Gradient {
    int spread = 0;         // 0 pad, 1 reflect, 2 repeat
    int interpolation = 0;  // 0 sRGB, 1 linear RGB
    std::vector<GradientStop> stops;
    int16_t focalPoint = 0;  // 8.8, focal gradients only
};

struct FillStyle {
    enum class Kind { Solid, LinearGradient, RadialGradient, FocalGradient, Bitmap };
    Kind kind = Kind::Solid;
    Rgba color, morphColor;
    Matrix matrix, morphMatrix;
    Gradient gradient;
    uint16_t bitmapId = 0;
    bool repeating = true, smoothed = true;
};

struct LineStyle {
    enum Cap { RoundCap = 0, NoCap = 1, SquareCap = 2 };
    enum Join { RoundJoin = 0, BevelJoin = 1, MiterJoin = 2 };
    uint16_t width = 0, morphWidth = 0;
    int startCap = RoundCap, endCap = RoundCap, join = RoundJoin;
    uint16_t miterLimit = 0;  // 8.8
    bool noHScale = false, noVScale = false, noClose = false, pixelHinting = false;
    FillStyle fill;  // solid colour for the older line styles
};

struct ShapeStyles {
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
};

struct Point {
    int x = 0, y = 0;
};

// A style change or an edge. Edges keep the whole displacement (anchor) and, for curves, the
// control point relative to the edge's start; morph shapes carry the end shape's values beside.
struct ShapeRecord {
    enum class Kind { StyleChange, Edge };
    Kind kind = Kind::Edge;
    // Edge
    Point delta, control, morphDelta, morphControl;
    bool curved = false, morphCurved = false;
    // Style change
    std::optional<Point> moveTo, morphMoveTo;
    std::optional<int> leftFill, rightFill, lineStyle;
    std::optional<ShapeStyles> newStyles;
};

struct Shape {
    ShapeStyles styles;
    std::vector<ShapeRecord> records;
};

struct DefineShape {
    uint16_t id = 0;
    int version = 1;
    Rect bounds, edgeBounds;
    bool usesFillWinding = false, usesNonScalingStrokes = false, usesScalingStrokes = false;
    Shape shape;
};

struct DefineMorphShape {
    uint16_t id = 0;
    int version = 1;
    Rect bounds, morphBounds, edgeBounds, morphEdgeBounds;
    bool usesNonScalingStrokes = false, usesScalingStrokes = false;
    Shape shape;  // records hold both ends
};

// Pixels stay encoded here; the renderer decodes them (JPEG needs an image library).
struct DefineBitmap {
    enum class Format { Jpeg, Lossless };
    uint16_t id = 0;
    int tagVersion = 1;  // DefineBits 1, JPEG2 2, JPEG3 3, JPEG4 4; lossless 1 or 2
    Format format = Format::Jpeg;
    QByteArray jpeg;        // complete JPEG/PNG/GIF stream (tables merged in)
    QByteArray alpha;       // inflated alpha plane for JPEG3/4, width*height bytes when present
    int width = 0, height = 0;  // lossless only (JPEG sizes come from the stream)
    int losslessFormat = 0;     // 3 colour-mapped, 4 15-bit, 5 32-bit
    bool hasAlpha = false;
    std::vector<uint32_t> argb;  // lossless, premultiplied ARGB32 rows
};

struct Glyph {
    std::vector<ShapeRecord> records;
};

struct FontLayout {
    int ascent = 0, descent = 0, leading = 0;
    std::vector<int16_t> advances;
    std::vector<Rect> bounds;
};

struct DefineFont {
    uint16_t id = 0;
    int version = 1;
    QString name;
    bool bold = false, italic = false, ansi = false, small = false, shiftJis = false, wideCodes = false;
    int language = 0;
    std::vector<Glyph> glyphs;
    std::vector<uint16_t> codes;  // empty for DefineFont 1
    std::optional<FontLayout> layout;
    int emSquare() const { return version >= 3 ? 20480 : 1024; }
};

struct GlyphEntry {
    uint32_t index = 0;
    int32_t advance = 0;
};

struct TextRecord {
    std::optional<uint16_t> fontId;
    std::optional<Rgba> color;
    std::optional<int> offsetX, offsetY;
    std::optional<uint16_t> fontSize;
    std::vector<GlyphEntry> entries;
};

struct DefineText {
    uint16_t id = 0;
    int version = 1;
    Rect bounds;
    Matrix matrix;
    std::vector<TextRecord> records;
};

struct DefineEditText {
    uint16_t id = 0;
    Rect bounds;
    bool wordWrap = false, multiline = false, password = false, readOnly = false, autoSize = false;
    bool noSelect = false, border = false, html = false, useOutlines = false;
    std::optional<uint16_t> fontId;
    QString fontClass;
    std::optional<uint16_t> fontHeight;
    std::optional<Rgba> color;
    std::optional<uint16_t> maxLength;
    int align = 0;  // 0 left, 1 right, 2 centre, 3 justify
    uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
    int16_t leading = 0;
    QString variableName, initialText;
    bool hasLayout = false;
};

struct ButtonRecord {
    bool up = false, over = false, down = false, hitTest = false;
    uint16_t characterId = 0, depth = 0;
    Matrix matrix;
    ColorTransform colorTransform;
};

struct ButtonAction {
    uint16_t conditions = 0;
    QByteArray actions;
};

struct DefineButton {
    uint16_t id = 0;
    int version = 1;
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;
    std::vector<ButtonAction> actions;
};

struct DefineSound {
    uint16_t id = 0;
    int format = 0;    // 0 raw native-endian, 1 ADPCM, 2 MP3, 3 raw little-endian, ...
    int rate = 0;      // 0..3 = 5.5, 11, 22, 44 kHz
    bool is16Bit = false, stereo = false;
    uint32_t sampleCount = 0;
    QByteArray data;
};

struct SoundInfo {
    bool syncStop = false, syncNoMultiple = false;
    std::optional<uint32_t> inPoint, outPoint;
    std::optional<uint16_t> loopCount;
};

struct StartSound {
    uint16_t soundId = 0;
    SoundInfo info;
};

struct SoundStreamHead {
    int version = 1;
    int playbackRate = 0, streamRate = 0, format = 0;
    bool playback16Bit = false, playbackStereo = false, is16Bit = false, stereo = false;
    uint16_t sampleCount = 0;
    int16_t latencySeek = 0;
};

struct SoundStreamBlock {
    QByteArray data;
};

// An embedded video's frame size and codec (2 Sorenson H.263, 3 screen video, 4 VP6, 5 VP6 with alpha).
// Its frames are not decoded: the player shows a placeholder of its size.
struct DefineVideoStream {
    uint16_t id = 0;
    uint16_t frameCount = 0;
    uint16_t width = 0, height = 0;
    bool smoothing = false;
    uint8_t codec = 0;
};

// A bitmap filter of PlaceObject3, sizes in stage pixels.
struct Filter {
    enum class Kind { DropShadow, Blur, Glow, Bevel, GradientGlow, Convolution, ColorMatrix, GradientBevel };
    Kind kind = Kind::Blur;
    Rgba color;      // shadow or glow; a bevel's shadow side
    Rgba highlight;  // a bevel's lit side
    std::vector<std::pair<uint8_t, Rgba>> gradient;  // gradient glow and bevel: ratio, colour
    double blurX = 0, blurY = 0;
    double angle = 0, distance = 0;  // radians, pixels
    double strength = 1;
    bool inner = false, knockout = false, compositeSource = true, onTop = false;
    int passes = 1;
    std::vector<float> matrix;  // colour matrix 4×5, or convolution kernel
    int matrixX = 0, matrixY = 0;
    float divisor = 1, bias = 0;
};

// Blend modes by their code in PlaceObject3 (0 and 1 are both normal).
enum class BlendMode : uint8_t {
    Normal = 1, Layer, Multiply, Screen, Lighten, Darken, Difference, Add, Subtract, Invert, Alpha, Erase, Overlay,
    HardLight,
};

// The events of onClipEvent and on() handlers of movie clips, as bits of their flags.
namespace ClipEvent {
constexpr uint32_t Load = 1u << 0, EnterFrame = 1u << 1, Unload = 1u << 2, MouseMove = 1u << 3, MouseDown = 1u << 4,
                   MouseUp = 1u << 5, KeyDown = 1u << 6, KeyUp = 1u << 7, Data = 1u << 8, Initialize = 1u << 9,
                   Press = 1u << 10, Release = 1u << 11, ReleaseOutside = 1u << 12, RollOver = 1u << 13,
                   RollOut = 1u << 14, DragOver = 1u << 15, DragOut = 1u << 16, KeyPress = 1u << 17, Construct = 1u << 18;
constexpr uint32_t ButtonEvents = Press | Release | ReleaseOutside | RollOver | RollOut | DragOver | DragOut;
}  // namespace ClipEvent

// An onClipEvent handler: the events it answers (ClipEvent bits), the key of a key-press one.
struct ClipAction {
    uint32_t events = 0;
    uint8_t keyCode = 0;
    QByteArray actions;
};

struct PlaceObject {
    int version = 1;
    bool isMove = false;  // updates the object already at the depth
    uint16_t depth = 0;
    std::optional<uint16_t> characterId;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> colorTransform;
    std::optional<uint16_t> ratio;
    std::optional<QString> name, className;
    std::optional<uint16_t> clipDepth;
    bool hasClipActions = false, visible = true;
    std::optional<uint8_t> blendMode;
    std::optional<std::vector<Filter>> filters;
    std::vector<ClipAction> clipActions;
};

struct RemoveObject {
    int version = 1;
    std::optional<uint16_t> characterId;
    uint16_t depth = 0;
};

struct FrameLabel {
    QString name;
    bool anchor = false;
};

struct DoAction {
    QByteArray actions;
    std::optional<uint16_t> initSpriteId;  // DoInitAction
};

struct ShowFrame {};
struct End {};

struct SetBackgroundColor {
    Rgba color;
};

struct FileAttributes {
    bool useDirectBlit = false, useGpu = false, hasMetadata = false, useAs3 = false;
    bool noCrossDomainCaching = false, useRelativeUrls = false, useNetwork = false;
};

struct Metadata {
    QString text;
};

struct SceneAndFrameLabels {
    std::vector<std::pair<uint32_t, QString>> scenes, labels;
};

struct FontAlignZones {
    uint16_t fontId = 0;
    int hint = 0;  // 0 thin, 1 medium, 2 thick
    struct Zone {
        std::vector<std::pair<double, double>> data;  // origin, size
        bool hasX = false, hasY = false;
    };
    std::vector<Zone> zones;
};

struct FontName {
    uint16_t fontId = 0;
    QString name, copyright;
};

struct CsmTextSettings {
    uint16_t textId = 0;
    int renderer = 0, fitting = 0;
    float thickness = 0, sharpness = 0;
};

struct DefineSprite;

// A tag of a type we do not interpret: kept by code so that tools can still list it.
struct UnknownTag {
    uint16_t code = 0;
    uint32_t length = 0;
};

using Tag = std::variant<ShowFrame, End, SetBackgroundColor, PlaceObject, RemoveObject, FrameLabel, DoAction,
                         StartSound, SoundStreamHead, SoundStreamBlock, FileAttributes, Metadata, SceneAndFrameLabels,
                         FontAlignZones, FontName, CsmTextSettings, UnknownTag,
                         std::shared_ptr<const DefineShape>, std::shared_ptr<const DefineMorphShape>,
                         std::shared_ptr<const DefineBitmap>, std::shared_ptr<const DefineFont>,
                         std::shared_ptr<const DefineText>, std::shared_ptr<const DefineEditText>,
                         std::shared_ptr<const DefineButton>, std::shared_ptr<const DefineSprite>,
                         std::shared_ptr<const DefineSound>, std::shared_ptr<const DefineVideoStream>>;

struct DefineSprite {
    uint16_t id = 0;
    uint16_t frameCount = 0;
    std::vector<Tag> tags;
};

using Character =
    std::variant<std::shared_ptr<const DefineShape>, std::shared_ptr<const DefineMorphShape>,
                 std::shared_ptr<const DefineBitmap>, std::shared_ptr<const DefineFont>,
                 std::shared_ptr<const DefineText>, std::shared_ptr<const DefineEditText>,
                 std::shared_ptr<const DefineButton>, std::shared_ptr<const DefineSprite>,
                 std::shared_ptr<const DefineSound>, std::shared_ptr<const DefineVideoStream>>;

struct Header {
    char signature = 'F';  // F, C or Z
    int version = 0;
    uint32_t fileLength = 0;  // uncompressed length stated by the header
    Rect frameSize;
    uint16_t frameRate = 0;  // 8.8
    uint16_t frameCount = 0;
    double framesPerSecond() const { return frameRate / 256.0; }
};

struct Movie {
    Header header;
    std::vector<Tag> tags;
    std::map<uint16_t, Character> characters;
    Rgba background{255, 255, 255, 255};
    const Character* character(uint16_t id) const {
        const auto it = characters.find(id);
        return it == characters.end() ? nullptr : &it->second;
    }
};

}  // namespace swf
