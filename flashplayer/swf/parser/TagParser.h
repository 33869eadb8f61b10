/*
 * Declares the tag codes and TagParser, which turns tag lists into Tag values while filling in the
 * shared Movie. Defined characters go into movie_.characters, and the first top-level colour goes
 * into movie_.background. The Movie and the limits are held by reference and must outlive the
 * parser. The counters, the JPEG tables and the background flag persist across every parseTags
 * call on one instance, including calls for sprites.
 */
#pragma once
// Reads the tags of a movie or a sprite into a Movie; one file per tag family holds its readers.
#include "BitReader.h"
#include "SwfParser.h"

namespace swf {

// Values are the codes found in the upper 10 bits of a record header. They are not contiguous, and
// kDefineVideoStream is listed out of numeric order.
enum TagCode : uint16_t {
    kEnd = 0, kShowFrame = 1, kDefineShape = 2, kPlaceObject = 4, kRemoveObject = 5, kDefineBits = 6,
    kDefineButton = 7, kJpegTables = 8, kSetBackgroundColor = 9, kDefineFont = 10, kDefineText = 11,
    kDoAction = 12, kDefineSound = 14, kStartSound = 15, kSoundStreamHead = 18, kSoundStreamBlock = 19,
    kDefineBitsLossless = 20, kDefineBitsJpeg2 = 21, kDefineShape2 = 22, kPlaceObject2 = 26, kRemoveObject2 = 28,
    kDefineShape3 = 32, kDefineText2 = 33, kDefineButton2 = 34, kDefineBitsJpeg3 = 35, kDefineBitsLossless2 = 36,
    kDefineEditText = 37, kDefineSprite = 39, kFrameLabel = 43, kSoundStreamHead2 = 45, kDefineMorphShape = 46,
    kDefineFont2 = 48, kDoInitAction = 59, kFileAttributes = 69, kPlaceObject3 = 70, kDefineFontAlignZones = 73,
    kCsmTextSettings = 74, kDefineFont3 = 75, kMetadata = 77, kDefineShape4 = 83, kDefineMorphShape2 = 84,
    kDefineSceneAndFrameLabelData = 86, kDefineFontName = 88, kDefineBitsJpeg4 = 90,
    kDefineVideoStream = 60,
};

class TagParser {
public:
    TagParser(Movie& movie, const ParseLimits& limits) : movie_(movie), limits_(limits) {}

    // Whether the list closed with an End tag.
    bool parseTags(BitReader& r, std::vector<Tag>& out, int nesting);

private:
    // Comes from movie_.header, so the header must be filled in before any string is read.
    int version() const { return movie_.header.version; }
    Rect rect(BitReader& r);
    Matrix matrix(BitReader& r);
    ColorTransform colorTransform(BitReader& r, bool withAlpha);
    // Three bytes in red, green, blue order. Alpha keeps Rgba's default value.
    Rgba rgb(BitReader& r) { Rgba c; c.r = r.u8(); c.g = r.u8(); c.b = r.u8(); return c; }
    Rgba rgba(BitReader& r) { Rgba c = rgb(r); c.a = r.u8(); return c; }
    Gradient gradient(BitReader& r, int shapeVersion, bool focal);
    FillStyle fillStyle(BitReader& r, int shapeVersion);
    FillStyle morphFillStyle(BitReader& r);
    LineStyle lineStyle(BitReader& r, int shapeVersion);
    LineStyle morphLineStyle(BitReader& r, int morphVersion);
    ShapeStyles styles(BitReader& r, int shapeVersion);
    std::vector<ShapeRecord> shapeRecords(BitReader& r, int shapeVersion, bool allowNewStyles);

    // Shapes.cpp
    Tag defineShape(BitReader& r, int version);
    Tag defineMorphShape(BitReader& r, int version);
    // Bitmaps.cpp
    Tag defineBitsJpeg(BitReader& r, int version);
    Tag defineBitsLossless(BitReader& r, int version);
    // Text.cpp
    Tag defineFont(BitReader& r, int version);
    Tag defineText(BitReader& r, int version);
    Tag defineEditText(BitReader& r);
    Tag fontAlignZones(BitReader& r);
    Tag fontName(BitReader& r);
    Tag csmTextSettings(BitReader& r);
    // Sounds.cpp
    Tag defineSound(BitReader& r);
    Tag startSound(BitReader& r);
    SoundInfo soundInfo(BitReader& r);
    Tag soundStreamHead(BitReader& r, int version);
    // DisplayList.cpp
    Tag placeObject(BitReader& r, int version);
    std::vector<ClipAction> clipActions(BitReader& r);
    Tag removeObject(BitReader& r, int version);
    std::vector<Filter> filters(BitReader& r);
    // ButtonsAndSprites.cpp
    Tag defineButton(BitReader& r, int version);
    Tag defineSprite(BitReader& r, int nesting);
    // Video.cpp
    Tag defineVideoStream(BitReader& r);
    // Actions.cpp
    Tag doAction(BitReader& r, bool init);
    void buttonActions(BitReader& r, DefineButton& button, qsizetype actionStart);
    // TagParser.cpp: tags about the movie as a whole
    Tag setBackgroundColor(BitReader& r, int nesting);
    Tag frameLabel(BitReader& r);
    Tag fileAttributes(BitReader& r);
    Tag sceneAndFrameLabels(BitReader& r);

    // try_emplace keeps the first character when an id repeats. The later definition is still
    // returned as a tag, but it is not registered.
    template <class T>
    Tag define(std::shared_ptr<T> c) {
        // The map entry and the returned tag share the same object through the shared_ptr, both as
        // const.
        movie_.characters.try_emplace(c->id, Character(std::shared_ptr<const T>(c)));
        return Tag(std::shared_ptr<const T>(std::move(c)));
    }

    // Counts bitmap bytes against the movie's budget before they are unpacked.
    void spendOnBitmaps(qint64 bytes);

    Movie& movie_;
    // limits_ is held by reference, not copied.
    const ParseLimits& limits_;
    QByteArray jpegTables_;
    // bitmapBytes_ is the running total that spendOnBitmaps checks against the movie's budget.
    qint64 bitmapBytes_ = 0;
    bool backgroundSet_ = false;
    qint64 tags_ = 0;
};

}  // namespace swf
