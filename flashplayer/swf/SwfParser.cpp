#include "SwfParser.h"

#include "BitReader.h"

#include <QFile>
#include <QLoggingCategory>

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace swf {

namespace {

Q_LOGGING_CATEGORY(lcParse, "flashplayer.swf.parse")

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
};

// Inflates at most `cap` bytes; more output than that, or a broken stream, is an error.
QByteArray inflateCapped(const char* data, qsizetype size, qint64 cap, QString* error) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        *error = QStringLiteral("zlib could not start");
        return {};
    }
    QByteArray out;
    out.resize(qsizetype(std::min<qint64>(cap, std::max<qint64>(size * 4, 4096))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    qint64 produced = 0;
    int rc = Z_OK;
    while (true) {
        if (produced == out.size()) {
            if (out.size() >= cap) {
                // Full: the stream must end here.
                uint8_t probe;
                z.next_out = &probe;
                z.avail_out = 1;
                rc = inflate(&z, Z_NO_FLUSH);
                if (rc == Z_STREAM_END && z.avail_out == 1) break;
                *error = QStringLiteral("compressed data inflates beyond the stated size");
                inflateEnd(&z);
                return {};
            }
            out.resize(qsizetype(std::min<qint64>(cap, out.size() * 2)));
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = uInt(out.size() - produced);
        rc = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - z.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_OK) continue;
        if (rc == Z_BUF_ERROR && z.avail_in == 0) {
            *error = QStringLiteral("compressed data ends early");
        } else {
            *error = QStringLiteral("compressed data is damaged (%1)").arg(QString::fromLatin1(z.msg ? z.msg : "zlib"));
        }
        inflateEnd(&z);
        return {};
    }
    inflateEnd(&z);
    out.resize(qsizetype(produced));
    return out;
}

QByteArray lzmaDecode(const QByteArray& file, qint64 outSize, QString* error) {
    // "ZWS" ver len32 compressedLen32 props5 data: rebuilt into the classic .lzma header.
    if (file.size() < 17) {
        *error = QStringLiteral("LZMA header is cut short");
        return {};
    }
    QByteArray alone = file.mid(12, 5);
    for (int i = 0; i < 8; ++i) alone.append(char((uint64_t(outSize) >> (8 * i)) & 0xff));
    alone.append(file.constData() + 17, file.size() - 17);
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&s, 128u << 20) != LZMA_OK) {
        *error = QStringLiteral("LZMA decoder could not start");
        return {};
    }
    QByteArray out(qsizetype(outSize), Qt::Uninitialized);
    s.next_in = reinterpret_cast<const uint8_t*>(alone.constData());
    s.avail_in = size_t(alone.size());
    s.next_out = reinterpret_cast<uint8_t*>(out.data());
    s.avail_out = size_t(out.size());
    lzma_ret rc = LZMA_OK;
    while (rc == LZMA_OK && s.avail_out > 0 && s.avail_in > 0) rc = lzma_code(&s, LZMA_FINISH);
    const qint64 produced = qint64(out.size()) - qint64(s.avail_out);
    lzma_end(&s);
    if (rc == LZMA_MEMLIMIT_ERROR) {
        *error = QStringLiteral("LZMA data asks for too much memory");
        return {};
    }
    if ((rc != LZMA_OK && rc != LZMA_STREAM_END) || produced < outSize) {
        *error = produced < outSize && (rc == LZMA_OK || rc == LZMA_BUF_ERROR)
                     ? QStringLiteral("LZMA data ends early")
                     : QStringLiteral("LZMA data is damaged");
        return {};
    }
    return out;
}

class TagParser {
public:
    TagParser(Movie& movie, const ParseLimits& limits) : movie_(movie), limits_(limits) {}

    void parseTags(BitReader& r, std::vector<Tag>& out, int nesting);

private:
    int version() const { return movie_.header.version; }
    Rect rect(BitReader& r);
    Matrix matrix(BitReader& r);
    ColorTransform colorTransform(BitReader& r, bool withAlpha);
    Rgba rgb(BitReader& r) { Rgba c; c.r = r.u8(); c.g = r.u8(); c.b = r.u8(); return c; }
    Rgba rgba(BitReader& r) { Rgba c = rgb(r); c.a = r.u8(); return c; }
    Gradient gradient(BitReader& r, int shapeVersion, bool focal);
    FillStyle fillStyle(BitReader& r, int shapeVersion);
    FillStyle morphFillStyle(BitReader& r);
    LineStyle lineStyle(BitReader& r, int shapeVersion);
    LineStyle morphLineStyle(BitReader& r, int morphVersion);
    ShapeStyles styles(BitReader& r, int shapeVersion);
    std::vector<ShapeRecord> shapeRecords(BitReader& r, int shapeVersion, bool allowNewStyles);
    void skipFilters(BitReader& r);

    Tag defineShape(BitReader& r, int version);
    Tag defineMorphShape(BitReader& r, int version);
    Tag defineBitsJpeg(BitReader& r, int version);
    Tag defineBitsLossless(BitReader& r, int version);
    Tag defineFont(BitReader& r, int version);
    Tag defineText(BitReader& r, int version);
    Tag defineEditText(BitReader& r);
    Tag defineButton(BitReader& r, int version);
    Tag defineSound(BitReader& r);
    Tag placeObject(BitReader& r, int version);
    SoundInfo soundInfo(BitReader& r);
    Tag soundStreamHead(BitReader& r, int version);
    Tag defineSprite(BitReader& r, int nesting);

    template <class T>
    Tag define(std::shared_ptr<T> c) {
        movie_.characters.try_emplace(c->id, Character(std::shared_ptr<const T>(c)));
        return Tag(std::shared_ptr<const T>(std::move(c)));
    }

    // Counts bitmap bytes against the movie's budget before they are unpacked.
    void spendOnBitmaps(qint64 bytes);

    Movie& movie_;
    const ParseLimits& limits_;
    QByteArray jpegTables_;
    qint64 bitmapBytes_ = 0;
    qint64 tags_ = 0;
};

void TagParser::spendOnBitmaps(qint64 bytes) {
    bitmapBytes_ += bytes;
    if (bitmapBytes_ > limits_.maxBitmapTotalBytes)
        throw ParseError(QStringLiteral("bitmaps take more than %1 MiB in all").arg(limits_.maxBitmapTotalBytes >> 20).toStdString());
}

Rect TagParser::rect(BitReader& r) {
    r.align();
    const int n = int(r.ubits(5));
    Rect rc;
    rc.xMin = r.sbits(n);
    rc.xMax = r.sbits(n);
    rc.yMin = r.sbits(n);
    rc.yMax = r.sbits(n);
    r.align();
    return rc;
}

Matrix TagParser::matrix(BitReader& r) {
    r.align();
    Matrix m;
    if (r.ubits(1)) {
        const int n = int(r.ubits(5));
        m.scaleX = r.sbits(n);
        m.scaleY = r.sbits(n);
    }
    if (r.ubits(1)) {
        const int n = int(r.ubits(5));
        m.rotateSkew0 = r.sbits(n);
        m.rotateSkew1 = r.sbits(n);
    }
    const int n = int(r.ubits(5));
    m.translateX = r.sbits(n);
    m.translateY = r.sbits(n);
    r.align();
    return m;
}

ColorTransform TagParser::colorTransform(BitReader& r, bool withAlpha) {
    r.align();
    ColorTransform c;
    c.hasAdd = r.ubits(1);
    c.hasMult = r.ubits(1);
    const int n = int(r.ubits(4));
    if (c.hasMult) {
        c.rMult = int16_t(r.sbits(n));
        c.gMult = int16_t(r.sbits(n));
        c.bMult = int16_t(r.sbits(n));
        if (withAlpha) c.aMult = int16_t(r.sbits(n));
    }
    if (c.hasAdd) {
        c.rAdd = int16_t(r.sbits(n));
        c.gAdd = int16_t(r.sbits(n));
        c.bAdd = int16_t(r.sbits(n));
        if (withAlpha) c.aAdd = int16_t(r.sbits(n));
    }
    r.align();
    return c;
}

Gradient TagParser::gradient(BitReader& r, int shapeVersion, bool focal) {
    Gradient g;
    g.spread = int(r.ubits(2));
    g.interpolation = int(r.ubits(2));
    const int count = int(r.ubits(4));
    for (int i = 0; i < count; ++i) {
        GradientStop s;
        s.ratio = r.u8();
        s.color = shapeVersion >= 3 ? rgba(r) : rgb(r);
        s.morphRatio = s.ratio;
        s.morphColor = s.color;
        g.stops.push_back(s);
    }
    if (focal) g.focalPoint = r.s16();
    return g;
}

FillStyle TagParser::fillStyle(BitReader& r, int shapeVersion) {
    FillStyle f;
    const uint8_t type = r.u8();
    switch (type) {
    case 0x00:
        f.kind = FillStyle::Kind::Solid;
        f.color = shapeVersion >= 3 ? rgba(r) : rgb(r);
        break;
    case 0x10:
    case 0x12:
    case 0x13:
        f.kind = type == 0x10 ? FillStyle::Kind::LinearGradient
                 : type == 0x12 ? FillStyle::Kind::RadialGradient
                                : FillStyle::Kind::FocalGradient;
        f.matrix = matrix(r);
        f.gradient = gradient(r, shapeVersion, type == 0x13);
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.kind = FillStyle::Kind::Bitmap;
        f.bitmapId = r.u16();
        f.matrix = matrix(r);
        f.repeating = !(type & 1);
        f.smoothed = !(type & 2);
        break;
    default:
        throw ParseError(QStringLiteral("unknown fill style type %1").arg(type).toStdString());
    }
    f.morphColor = f.color;
    f.morphMatrix = f.matrix;
    return f;
}

FillStyle TagParser::morphFillStyle(BitReader& r) {
    FillStyle f;
    const uint8_t type = r.u8();
    switch (type) {
    case 0x00:
        f.color = rgba(r);
        f.morphColor = rgba(r);
        break;
    case 0x10:
    case 0x12:
    case 0x13: {
        f.kind = type == 0x10 ? FillStyle::Kind::LinearGradient
                 : type == 0x12 ? FillStyle::Kind::RadialGradient
                                : FillStyle::Kind::FocalGradient;
        f.matrix = matrix(r);
        f.morphMatrix = matrix(r);
        const int count = r.u8() & 0x0f;
        for (int i = 0; i < count; ++i) {
            GradientStop s;
            s.ratio = r.u8();
            s.color = rgba(r);
            s.morphRatio = r.u8();
            s.morphColor = rgba(r);
            f.gradient.stops.push_back(s);
        }
        if (type == 0x13) {
            f.gradient.focalPoint = r.s16();
            (void)r.s16();  // the end shape's focal point
        }
        break;
    }
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        f.kind = FillStyle::Kind::Bitmap;
        f.bitmapId = r.u16();
        f.matrix = matrix(r);
        f.morphMatrix = matrix(r);
        f.repeating = !(type & 1);
        f.smoothed = !(type & 2);
        break;
    default:
        throw ParseError(QStringLiteral("unknown morph fill style type %1").arg(type).toStdString());
    }
    return f;
}

LineStyle TagParser::lineStyle(BitReader& r, int shapeVersion) {
    LineStyle l;
    l.width = r.u16();
    l.morphWidth = l.width;
    if (shapeVersion < 4) {
        l.fill.color = shapeVersion >= 3 ? rgba(r) : rgb(r);
        l.fill.morphColor = l.fill.color;
        return l;
    }
    l.startCap = int(r.ubits(2));
    l.join = int(r.ubits(2));
    const bool hasFill = r.ubits(1);
    l.noHScale = r.ubits(1);
    l.noVScale = r.ubits(1);
    l.pixelHinting = r.ubits(1);
    r.ubits(5);
    l.noClose = r.ubits(1);
    l.endCap = int(r.ubits(2));
    if (l.join == LineStyle::MiterJoin) l.miterLimit = r.u16();
    if (hasFill) {
        l.fill = fillStyle(r, 4);
    } else {
        l.fill.color = rgba(r);
        l.fill.morphColor = l.fill.color;
    }
    return l;
}

LineStyle TagParser::morphLineStyle(BitReader& r, int morphVersion) {
    LineStyle l;
    l.width = r.u16();
    l.morphWidth = r.u16();
    if (morphVersion < 2) {
        l.fill.color = rgba(r);
        l.fill.morphColor = rgba(r);
        return l;
    }
    l.startCap = int(r.ubits(2));
    l.join = int(r.ubits(2));
    const bool hasFill = r.ubits(1);
    l.noHScale = r.ubits(1);
    l.noVScale = r.ubits(1);
    l.pixelHinting = r.ubits(1);
    r.ubits(5);
    l.noClose = r.ubits(1);
    l.endCap = int(r.ubits(2));
    if (l.join == LineStyle::MiterJoin) l.miterLimit = r.u16();
    if (hasFill) {
        l.fill = morphFillStyle(r);
    } else {
        l.fill.color = rgba(r);
        l.fill.morphColor = rgba(r);
    }
    return l;
}

ShapeStyles TagParser::styles(BitReader& r, int shapeVersion) {
    ShapeStyles s;
    int fills = r.u8();
    if (fills == 0xff && shapeVersion >= 2) fills = r.u16();
    for (int i = 0; i < fills; ++i) s.fills.push_back(fillStyle(r, shapeVersion));
    int lines = r.u8();
    if (lines == 0xff && shapeVersion >= 2) lines = r.u16();
    for (int i = 0; i < lines; ++i) s.lines.push_back(lineStyle(r, shapeVersion));
    return s;
}

std::vector<ShapeRecord> TagParser::shapeRecords(BitReader& r, int shapeVersion, bool allowNewStyles) {
    std::vector<ShapeRecord> records;
    r.align();
    int fillBits = int(r.ubits(4));
    int lineBits = int(r.ubits(4));
    while (true) {
        if (r.ubits(1) == 0) {
            const uint32_t flags = r.ubits(5);
            if (flags == 0) break;
            ShapeRecord s;
            s.kind = ShapeRecord::Kind::StyleChange;
            if (flags & 1) {
                const int n = int(r.ubits(5));
                const int x = r.sbits(n);
                const int y = r.sbits(n);
                s.moveTo = Point{x, y};
            }
            if (flags & 2) s.leftFill = int(r.ubits(fillBits));
            if (flags & 4) s.rightFill = int(r.ubits(fillBits));
            if (flags & 8) s.lineStyle = int(r.ubits(lineBits));
            if ((flags & 16) && allowNewStyles && shapeVersion >= 2) {
                s.newStyles = styles(r, shapeVersion);
                r.align();
                fillBits = int(r.ubits(4));
                lineBits = int(r.ubits(4));
            }
            records.push_back(std::move(s));
        } else {
            ShapeRecord e;
            e.kind = ShapeRecord::Kind::Edge;
            const bool straight = r.ubits(1);
            const int n = int(r.ubits(4)) + 2;
            if (straight) {
                if (r.ubits(1)) {
                    e.delta.x = r.sbits(n);
                    e.delta.y = r.sbits(n);
                } else if (r.ubits(1)) {
                    e.delta.y = r.sbits(n);
                } else {
                    e.delta.x = r.sbits(n);
                }
            } else {
                e.curved = true;
                e.control.x = r.sbits(n);
                e.control.y = r.sbits(n);
                e.delta.x = e.control.x + r.sbits(n);
                e.delta.y = e.control.y + r.sbits(n);
            }
            records.push_back(e);
        }
    }
    r.align();
    return records;
}

void TagParser::skipFilters(BitReader& r) {
    const int count = r.u8();
    for (int i = 0; i < count; ++i) {
        switch (r.u8()) {
        case 0: r.skip(23); break;  // drop shadow
        case 1: r.skip(9); break;   // blur
        case 2: r.skip(15); break;  // glow
        case 3: r.skip(27); break;  // bevel
        case 4:
        case 7: r.skip(r.u8() * 5 + 19); break;  // gradient glow / bevel
        case 5: {                                // convolution
            const int x = r.u8();
            const int y = r.u8();
            r.skip(8 + 4 * x * y + 5);
            break;
        }
        case 6: r.skip(80); break;  // colour matrix
        default: throw ParseError("unknown filter");
        }
    }
}

Tag TagParser::defineShape(BitReader& r, int v) {
    auto s = std::make_shared<DefineShape>();
    s->id = r.u16();
    s->version = v;
    s->bounds = rect(r);
    if (v >= 4) {
        s->edgeBounds = rect(r);
        const uint8_t flags = r.u8();
        s->usesFillWinding = flags & 4;
        s->usesNonScalingStrokes = flags & 2;
        s->usesScalingStrokes = flags & 1;
    }
    s->shape.styles = styles(r, v);
    s->shape.records = shapeRecords(r, v, true);
    return define(std::move(s));
}

Tag TagParser::defineMorphShape(BitReader& r, int v) {
    auto s = std::make_shared<DefineMorphShape>();
    s->id = r.u16();
    s->version = v;
    s->bounds = rect(r);
    s->morphBounds = rect(r);
    if (v >= 2) {
        s->edgeBounds = rect(r);
        s->morphEdgeBounds = rect(r);
        const uint8_t flags = r.u8();
        s->usesNonScalingStrokes = flags & 2;
        s->usesScalingStrokes = flags & 1;
    }
    const uint32_t offset = r.u32();
    const qsizetype endStart = r.pos() + qsizetype(offset);
    if (offset > uint32_t(r.remaining())) throw ParseError("morph shape's end edges lie past the tag");
    int fills = r.u8();
    if (fills == 0xff) fills = r.u16();
    for (int i = 0; i < fills; ++i) s->shape.styles.fills.push_back(morphFillStyle(r));
    int lines = r.u8();
    if (lines == 0xff) lines = r.u16();
    for (int i = 0; i < lines; ++i) s->shape.styles.lines.push_back(morphLineStyle(r, v));
    std::vector<ShapeRecord> start = shapeRecords(r, 3, false);
    r.seek(endStart);
    std::vector<ShapeRecord> end = shapeRecords(r, 3, false);
    // Pair the end shape's edges and moves with the start shape's, record by record.
    size_t j = 0;
    for (ShapeRecord& rec : start) {
        if (rec.kind == ShapeRecord::Kind::StyleChange) {
            if (j < end.size() && end[j].kind == ShapeRecord::Kind::StyleChange) {
                rec.morphMoveTo = end[j].moveTo;
                ++j;
            }
            if (rec.moveTo && !rec.morphMoveTo) rec.morphMoveTo = rec.moveTo;
            continue;
        }
        while (j < end.size() && end[j].kind == ShapeRecord::Kind::StyleChange) ++j;
        if (j >= end.size()) throw ParseError("morph shape's end shape has fewer edges");
        rec.morphDelta = end[j].delta;
        rec.morphControl = end[j].control;
        rec.morphCurved = end[j].curved;
        ++j;
    }
    s->shape.records = std::move(start);
    return define(std::move(s));
}

// Drops the stray end/start markers that some writers put before a JPEG stream.
QByteArray cleanJpeg(QByteArray data) {
    if (data.startsWith("\xff\xd9\xff\xd8")) data.remove(0, 4);
    return data;
}

Tag TagParser::defineBitsJpeg(BitReader& r, int v) {
    auto b = std::make_shared<DefineBitmap>();
    b->id = r.u16();
    b->tagVersion = v;
    b->format = DefineBitmap::Format::Jpeg;
    if (v == 1) {
        QByteArray body = r.bytes(r.remaining());
        QByteArray tables = jpegTables_;
        if (tables.endsWith("\xff\xd9")) tables.chop(2);
        if (body.startsWith("\xff\xd8")) body.remove(0, 2);
        b->jpeg = tables.isEmpty() ? cleanJpeg(body) : tables + body;
        if (tables.isEmpty()) b->jpeg.prepend("\xff\xd8");
    } else if (v == 2) {
        b->jpeg = cleanJpeg(r.bytes(r.remaining()));
    } else {
        const uint32_t alphaOffset = r.u32();
        if (v == 4) (void)r.u16();  // deblocking
        if (alphaOffset > uint32_t(r.remaining())) throw ParseError("JPEG alpha offset lies past the tag");
        b->jpeg = cleanJpeg(r.bytes(qsizetype(alphaOffset)));
        if (r.remaining() > 0) {
            const QByteArray packed = r.bytes(r.remaining());
            QString error;
            b->alpha = inflateCapped(packed.constData(), packed.size(), limits_.maxBitmapBytes / 4, &error);
            if (!error.isEmpty()) throw ParseError(("bitmap alpha: " + error).toStdString());
            spendOnBitmaps(b->alpha.size());
            b->hasAlpha = !b->alpha.isEmpty();
        }
    }
    return define(std::move(b));
}

Tag TagParser::defineBitsLossless(BitReader& r, int v) {
    auto b = std::make_shared<DefineBitmap>();
    b->id = r.u16();
    b->tagVersion = v;
    b->format = DefineBitmap::Format::Lossless;
    b->losslessFormat = r.u8();
    b->width = r.u16();
    b->height = r.u16();
    b->hasAlpha = v == 2;
    const qint64 pixels = qint64(b->width) * b->height;
    if (b->width > limits_.maxBitmapSide || b->height > limits_.maxBitmapSide || pixels * 4 > limits_.maxBitmapBytes)
        throw ParseError(QStringLiteral("bitmap of %1×%2 is larger than allowed").arg(b->width).arg(b->height).toStdString());
    spendOnBitmaps(pixels * 4);
    int tableSize = 0;
    if (b->losslessFormat == 3) tableSize = r.u8() + 1;
    else if (b->losslessFormat != 4 && b->losslessFormat != 5)
        throw ParseError("unknown lossless bitmap format");
    const int entry = v == 2 ? 4 : 3;
    qint64 rowBytes = 0;
    if (b->losslessFormat == 3) rowBytes = (b->width + 3) & ~3;
    else if (b->losslessFormat == 4) rowBytes = (qint64(b->width) * 2 + 3) & ~3;
    else rowBytes = qint64(b->width) * 4;
    const qint64 expected = qint64(tableSize) * entry + rowBytes * b->height;
    const QByteArray packed = r.bytes(r.remaining());
    QString error;
    const QByteArray raw = inflateCapped(packed.constData(), packed.size(), std::max<qint64>(expected, 1), &error);
    if (!error.isEmpty()) throw ParseError(("bitmap: " + error).toStdString());
    if (raw.size() < expected) throw ParseError("bitmap data is shorter than its size says");
    const auto* p = reinterpret_cast<const uint8_t*>(raw.constData());
    auto premultiplied = [](uint32_t a, uint32_t r8, uint32_t g, uint32_t bl) {
        // Version 2 data is premultiplied already; clamp colours above their alpha.
        return (a << 24) | (std::min(r8, a) << 16) | (std::min(g, a) << 8) | std::min(bl, a);
    };
    std::vector<uint32_t> table(static_cast<size_t>(tableSize));
    for (int i = 0; i < tableSize; ++i) {
        const uint8_t* e = p + i * entry;
        table[size_t(i)] = v == 2 ? premultiplied(e[3], e[0], e[1], e[2])
                                  : 0xff000000u | (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2];
    }
    const uint8_t* pixelsStart = p + qint64(tableSize) * entry;
    b->argb.resize(size_t(pixels));
    for (int y = 0; y < b->height; ++y) {
        const uint8_t* row = pixelsStart + rowBytes * y;
        uint32_t* dst = b->argb.data() + qint64(y) * b->width;
        for (int x = 0; x < b->width; ++x) {
            if (b->losslessFormat == 3) {
                dst[x] = row[x] < tableSize ? table[row[x]] : 0;
            } else if (b->losslessFormat == 4) {
                const uint16_t px = uint16_t((row[2 * x] << 8) | row[2 * x + 1]);
                auto expand = [](uint32_t c) { return (c << 3) | (c >> 2); };
                dst[x] = 0xff000000u | (expand((px >> 10) & 31) << 16) | (expand((px >> 5) & 31) << 8) | expand(px & 31);
            } else {
                const uint8_t* e = row + 4 * x;
                dst[x] = v == 2 ? premultiplied(e[0], e[1], e[2], e[3])
                                : 0xff000000u | (uint32_t(e[1]) << 16) | (uint32_t(e[2]) << 8) | e[3];
            }
        }
    }
    return define(std::move(b));
}

Tag TagParser::defineFont(BitReader& r, int v) {
    auto f = std::make_shared<DefineFont>();
    f->id = r.u16();
    f->version = v;
    auto readGlyphs = [&](BitReader& table, const std::vector<uint32_t>& offsets, uint32_t end) {
        for (size_t i = 0; i < offsets.size(); ++i) {
            const uint32_t from = offsets[i];
            const uint32_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
            if (from > to || to > uint32_t(table.size())) throw ParseError("glyph offsets out of order");
            BitReader g(nullptr, 0);
            table.seek(qsizetype(from));
            g = table.sub(qsizetype(to - from));
            Glyph glyph;
            if (to > from) glyph.records = shapeRecords(g, 1, false);
            f->glyphs.push_back(std::move(glyph));
        }
    };
    if (v == 1) {
        BitReader table = r.sub(r.remaining());
        const uint16_t first = table.u16();
        const int count = first / 2;
        std::vector<uint32_t> offsets{first};
        for (int i = 1; i < count; ++i) offsets.push_back(table.u16());
        readGlyphs(table, offsets, uint32_t(table.size()));
        return define(std::move(f));
    }
    const uint8_t flags = r.u8();
    const bool hasLayout = flags & 0x80;
    f->shiftJis = flags & 0x40;
    f->small = flags & 0x20;
    f->ansi = flags & 0x10;
    const bool wideOffsets = flags & 0x08;
    f->wideCodes = flags & 0x04;
    f->italic = flags & 0x02;
    f->bold = flags & 0x01;
    f->language = r.u8();
    QByteArray name = r.bytes(r.u8());
    while (name.endsWith('\0')) name.chop(1);
    f->name = version() >= 6 ? QString::fromUtf8(name) : QString::fromLatin1(name);
    const int count = r.u16();
    const qsizetype tableStart = r.pos();
    std::vector<uint32_t> offsets;
    for (int i = 0; i < count; ++i) offsets.push_back(wideOffsets ? r.u32() : r.u16());
    const uint32_t codeOffset = count > 0 || r.remaining() > 0 ? (wideOffsets ? r.u32() : r.u16()) : 0;
    {
        BitReader table(nullptr, 0);
        r.seek(tableStart);
        const qsizetype tableEnd = tableStart + qsizetype(codeOffset);
        if (codeOffset > uint32_t(r.remaining())) throw ParseError("font code table lies past the tag");
        table = r.sub(qsizetype(codeOffset));
        readGlyphs(table, offsets, codeOffset);
        r.seek(tableEnd);
    }
    for (int i = 0; i < count; ++i) f->codes.push_back(f->wideCodes ? r.u16() : r.u8());
    if (hasLayout) {
        FontLayout layout;
        layout.ascent = r.u16();
        layout.descent = r.u16();
        layout.leading = r.s16();
        for (int i = 0; i < count; ++i) layout.advances.push_back(r.s16());
        for (int i = 0; i < count; ++i) layout.bounds.push_back(rect(r));
        f->layout = std::move(layout);  // kerning pairs are not used
    }
    return define(std::move(f));
}

Tag TagParser::defineText(BitReader& r, int v) {
    auto t = std::make_shared<DefineText>();
    t->id = r.u16();
    t->version = v;
    t->bounds = rect(r);
    t->matrix = matrix(r);
    const int glyphBits = r.u8();
    const int advanceBits = r.u8();
    if (glyphBits > 32 || advanceBits > 32) throw ParseError("text glyph fields wider than 32 bits");
    while (true) {
        const uint8_t flags = r.u8();
        if (flags == 0) break;
        TextRecord rec;
        if (flags & 0x08) rec.fontId = r.u16();
        if (flags & 0x04) rec.color = v >= 2 ? rgba(r) : rgb(r);
        if (flags & 0x01) rec.offsetX = r.s16();
        if (flags & 0x02) rec.offsetY = r.s16();
        if (flags & 0x08) rec.fontSize = r.u16();
        const int count = r.u8();
        for (int i = 0; i < count; ++i) {
            GlyphEntry e;
            e.index = r.ubits(glyphBits);
            e.advance = r.sbits(advanceBits);
            rec.entries.push_back(e);
        }
        r.align();
        t->records.push_back(std::move(rec));
    }
    return define(std::move(t));
}

Tag TagParser::defineEditText(BitReader& r) {
    auto t = std::make_shared<DefineEditText>();
    t->id = r.u16();
    t->bounds = rect(r);
    const uint8_t a = r.u8();
    const uint8_t b = r.u8();
    const bool hasText = a & 0x80;
    t->wordWrap = a & 0x40;
    t->multiline = a & 0x20;
    t->password = a & 0x10;
    t->readOnly = a & 0x08;
    const bool hasColor = a & 0x04;
    const bool hasMaxLength = a & 0x02;
    const bool hasFont = a & 0x01;
    const bool hasFontClass = b & 0x80;
    t->autoSize = b & 0x40;
    t->hasLayout = b & 0x20;
    t->noSelect = b & 0x10;
    t->border = b & 0x08;
    t->html = b & 0x02;
    t->useOutlines = b & 0x01;
    if (hasFont) t->fontId = r.u16();
    if (hasFontClass) t->fontClass = r.string(version());
    if (hasFont || hasFontClass) t->fontHeight = r.u16();
    if (hasColor) t->color = rgba(r);
    if (hasMaxLength) t->maxLength = r.u16();
    if (t->hasLayout) {
        t->align = r.u8();
        t->leftMargin = r.u16();
        t->rightMargin = r.u16();
        t->indent = r.u16();
        t->leading = r.s16();
    }
    t->variableName = r.string(version());
    if (hasText) t->initialText = r.string(version());
    return define(std::move(t));
}

Tag TagParser::defineButton(BitReader& r, int v) {
    auto btn = std::make_shared<DefineButton>();
    btn->id = r.u16();
    btn->version = v;
    qsizetype actionStart = -1;
    if (v == 2) {
        btn->trackAsMenu = r.u8() & 1;
        const uint16_t offset = r.u16();
        if (offset) actionStart = r.pos() - 2 + offset;
    }
    while (true) {
        const uint8_t flags = r.u8();
        if (flags == 0) break;
        ButtonRecord rec;
        rec.hitTest = flags & 0x08;
        rec.down = flags & 0x04;
        rec.over = flags & 0x02;
        rec.up = flags & 0x01;
        rec.characterId = r.u16();
        rec.depth = r.u16();
        rec.matrix = matrix(r);
        if (v == 2) {
            rec.colorTransform = colorTransform(r, true);
            if (flags & 0x10) skipFilters(r);
            if (flags & 0x20) (void)r.u8();
        }
        btn->records.push_back(rec);
    }
    if (v == 1) {
        btn->actions.push_back({0, r.bytes(r.remaining())});
    } else if (actionStart >= 0) {
        r.seek(actionStart);
        while (r.remaining() >= 4) {
            const qsizetype here = r.pos();
            const uint16_t size = r.u16();
            ButtonAction act;
            act.conditions = r.u16();
            const qsizetype length = size ? size - 4 : r.remaining();
            if (length < 0 || length > r.remaining()) throw ParseError("button action length lies past the tag");
            act.actions = r.bytes(length);
            btn->actions.push_back(std::move(act));
            if (size == 0) break;
            r.seek(here + size);
        }
    }
    return define(std::move(btn));
}

Tag TagParser::defineSound(BitReader& r) {
    auto s = std::make_shared<DefineSound>();
    s->id = r.u16();
    s->format = int(r.ubits(4));
    s->rate = int(r.ubits(2));
    s->is16Bit = r.ubits(1);
    s->stereo = r.ubits(1);
    s->sampleCount = r.u32();
    s->data = r.bytes(r.remaining());
    return define(std::move(s));
}

SoundInfo TagParser::soundInfo(BitReader& r) {
    SoundInfo info;
    const uint8_t flags = r.u8();
    info.syncStop = flags & 0x20;
    info.syncNoMultiple = flags & 0x10;
    if (flags & 0x01) info.inPoint = r.u32();
    if (flags & 0x02) info.outPoint = r.u32();
    if (flags & 0x04) info.loopCount = r.u16();
    if (flags & 0x08) r.skip(qsizetype(r.u8()) * 8);
    return info;
}

Tag TagParser::soundStreamHead(BitReader& r, int v) {
    SoundStreamHead h;
    h.version = v;
    r.ubits(4);
    h.playbackRate = int(r.ubits(2));
    h.playback16Bit = r.ubits(1);
    h.playbackStereo = r.ubits(1);
    h.format = int(r.ubits(4));
    h.streamRate = int(r.ubits(2));
    h.is16Bit = r.ubits(1);
    h.stereo = r.ubits(1);
    h.sampleCount = r.u16();
    if (h.format == 2 && r.remaining() >= 2) h.latencySeek = r.s16();
    return h;
}

Tag TagParser::placeObject(BitReader& r, int v) {
    PlaceObject p;
    p.version = v;
    if (v == 1) {
        p.characterId = r.u16();
        p.depth = r.u16();
        p.matrix = matrix(r);
        if (r.remaining() > 0) p.colorTransform = colorTransform(r, false);
        return p;
    }
    const uint8_t flags = r.u8();
    const uint8_t flags2 = v == 3 ? r.u8() : 0;
    p.isMove = flags & 0x01;
    p.depth = r.u16();
    if ((flags2 & 0x08) || ((flags2 & 0x10) && (flags & 0x02))) p.className = r.string(version());
    if (flags & 0x02) p.characterId = r.u16();
    if (flags & 0x04) p.matrix = matrix(r);
    if (flags & 0x08) p.colorTransform = colorTransform(r, true);
    if (flags & 0x10) p.ratio = r.u16();
    if (flags & 0x20) p.name = r.string(version());
    if (flags & 0x40) p.clipDepth = r.u16();
    if (v == 3) {
        if (flags2 & 0x01) skipFilters(r);
        if (flags2 & 0x02) p.blendMode = r.u8();
        if (flags2 & 0x04) (void)r.u8();
        if (flags2 & 0x20) p.visible = r.u8() != 0;
    }
    p.hasClipActions = flags & 0x80;
    return p;
}

Tag TagParser::defineSprite(BitReader& r, int nesting) {
    auto s = std::make_shared<DefineSprite>();
    s->id = r.u16();
    s->frameCount = r.u16();
    if (nesting >= limits_.maxSpriteNesting) throw ParseError("sprites nested too deeply");
    parseTags(r, s->tags, nesting + 1);
    return define(std::move(s));
}

const char* tagName(uint16_t code) {
    switch (code) {
    case kShowFrame: return "ShowFrame";
    case kDefineShape: case kDefineShape2: case kDefineShape3: case kDefineShape4: return "DefineShape";
    case kDefineMorphShape: case kDefineMorphShape2: return "DefineMorphShape";
    case kPlaceObject: case kPlaceObject2: case kPlaceObject3: return "PlaceObject";
    case kDefineFont: case kDefineFont2: case kDefineFont3: return "DefineFont";
    case kDefineText: case kDefineText2: return "DefineText";
    case kDefineEditText: return "DefineEditText";
    case kDefineButton: case kDefineButton2: return "DefineButton";
    case kDefineSprite: return "DefineSprite";
    case kDefineBits: case kDefineBitsJpeg2: case kDefineBitsJpeg3: case kDefineBitsJpeg4:
    case kDefineBitsLossless: case kDefineBitsLossless2: return "bitmap";
    default: return "tag";
    }
}

void TagParser::parseTags(BitReader& r, std::vector<Tag>& out, int nesting) {
    int frames = 0;
    while (true) {
        if (r.atEnd()) throw ParseError("data ends without an End tag");
        if (++tags_ > limits_.maxTags)
            throw ParseError(QStringLiteral("the movie has more than %1 tags").arg(limits_.maxTags).toStdString());
        const uint16_t head = r.u16();
        const uint16_t code = head >> 6;
        uint32_t length = head & 0x3f;
        if (length == 0x3f) length = r.u32();
        if (length > uint32_t(r.remaining()))
            throw ParseError(QStringLiteral("%1 (code %2) runs past the end of the data")
                                 .arg(QLatin1String(tagName(code))).arg(code).toStdString());
        BitReader t = r.sub(qsizetype(length));
        try {
            switch (code) {
            case kEnd: out.emplace_back(End{}); return;
            case kShowFrame:
                if (++frames > limits_.maxFrames)
                    throw ParseError(QStringLiteral("a timeline has more than %1 frames").arg(limits_.maxFrames).toStdString());
                out.emplace_back(ShowFrame{});
                break;
            case kDefineShape: out.push_back(defineShape(t, 1)); break;
            case kDefineShape2: out.push_back(defineShape(t, 2)); break;
            case kDefineShape3: out.push_back(defineShape(t, 3)); break;
            case kDefineShape4: out.push_back(defineShape(t, 4)); break;
            case kDefineMorphShape: out.push_back(defineMorphShape(t, 1)); break;
            case kDefineMorphShape2: out.push_back(defineMorphShape(t, 2)); break;
            case kPlaceObject: out.push_back(placeObject(t, 1)); break;
            case kPlaceObject2: out.push_back(placeObject(t, 2)); break;
            case kPlaceObject3: out.push_back(placeObject(t, 3)); break;
            case kRemoveObject: {
                RemoveObject ro;
                ro.characterId = t.u16();
                ro.depth = t.u16();
                out.emplace_back(ro);
                break;
            }
            case kRemoveObject2: {
                RemoveObject ro;
                ro.version = 2;
                ro.depth = t.u16();
                out.emplace_back(ro);
                break;
            }
            case kJpegTables: jpegTables_ = t.bytes(t.remaining()); break;
            case kDefineBits: out.push_back(defineBitsJpeg(t, 1)); break;
            case kDefineBitsJpeg2: out.push_back(defineBitsJpeg(t, 2)); break;
            case kDefineBitsJpeg3: out.push_back(defineBitsJpeg(t, 3)); break;
            case kDefineBitsJpeg4: out.push_back(defineBitsJpeg(t, 4)); break;
            case kDefineBitsLossless: out.push_back(defineBitsLossless(t, 1)); break;
            case kDefineBitsLossless2: out.push_back(defineBitsLossless(t, 2)); break;
            case kDefineSprite: out.push_back(defineSprite(t, nesting)); break;
            case kDefineFont: out.push_back(defineFont(t, 1)); break;
            case kDefineFont2: out.push_back(defineFont(t, 2)); break;
            case kDefineFont3: out.push_back(defineFont(t, 3)); break;
            case kDefineText: out.push_back(defineText(t, 1)); break;
            case kDefineText2: out.push_back(defineText(t, 2)); break;
            case kDefineEditText: out.push_back(defineEditText(t)); break;
            case kDefineButton: out.push_back(defineButton(t, 1)); break;
            case kDefineButton2: out.push_back(defineButton(t, 2)); break;
            case kSetBackgroundColor: {
                const SetBackgroundColor bg{rgb(t)};
                if (nesting == 0) movie_.background = bg.color;
                out.emplace_back(bg);
                break;
            }
            case kFrameLabel: {
                FrameLabel l;
                l.name = t.string(version());
                if (t.remaining() > 0) l.anchor = t.u8() == 1;
                out.emplace_back(l);
                break;
            }
            case kDoAction: out.emplace_back(DoAction{t.bytes(t.remaining()), std::nullopt}); break;
            case kDoInitAction: {
                const uint16_t id = t.u16();
                out.emplace_back(DoAction{t.bytes(t.remaining()), id});
                break;
            }
            case kDefineSound: out.push_back(defineSound(t)); break;
            case kStartSound: {
                StartSound s;
                s.soundId = t.u16();
                s.info = soundInfo(t);
                out.emplace_back(s);
                break;
            }
            case kSoundStreamHead: out.push_back(soundStreamHead(t, 1)); break;
            case kSoundStreamHead2: out.push_back(soundStreamHead(t, 2)); break;
            case kSoundStreamBlock: out.emplace_back(SoundStreamBlock{t.bytes(t.remaining())}); break;
            case kFileAttributes: {
                const uint8_t f = t.u8();
                FileAttributes a;
                a.useDirectBlit = f & 0x40;
                a.useGpu = f & 0x20;
                a.hasMetadata = f & 0x10;
                a.useAs3 = f & 0x08;
                a.noCrossDomainCaching = f & 0x04;
                a.useRelativeUrls = f & 0x02;
                a.useNetwork = f & 0x01;
                out.emplace_back(a);
                break;
            }
            case kMetadata: out.emplace_back(Metadata{t.string(version())}); break;
            case kDefineSceneAndFrameLabelData: {
                SceneAndFrameLabels s;
                const uint32_t scenes = t.encodedU32();
                for (uint32_t i = 0; i < scenes; ++i) {
                    const uint32_t offset = t.encodedU32();
                    s.scenes.emplace_back(offset, t.string(version()));
                }
                const uint32_t labels = t.encodedU32();
                for (uint32_t i = 0; i < labels; ++i) {
                    const uint32_t frame = t.encodedU32();
                    s.labels.emplace_back(frame, t.string(version()));
                }
                out.emplace_back(std::move(s));
                break;
            }
            case kDefineFontAlignZones: {
                FontAlignZones z;
                z.fontId = t.u16();
                z.hint = int(t.u8() >> 6);
                while (!t.atEnd()) {
                    FontAlignZones::Zone zone;
                    const int n = t.u8();
                    for (int i = 0; i < n; ++i) {
                        const double origin = t.f16();
                        zone.data.emplace_back(origin, t.f16());
                    }
                    const uint8_t mask = t.u8();
                    zone.hasX = mask & 1;
                    zone.hasY = mask & 2;
                    z.zones.push_back(std::move(zone));
                }
                out.emplace_back(std::move(z));
                break;
            }
            case kDefineFontName: {
                FontName n;
                n.fontId = t.u16();
                n.name = t.string(version());
                n.copyright = t.string(version());
                out.emplace_back(std::move(n));
                break;
            }
            case kCsmTextSettings: {
                CsmTextSettings c;
                c.textId = t.u16();
                c.renderer = int(t.ubits(2));
                c.fitting = int(t.ubits(3));
                t.align();
                c.thickness = t.f32();
                c.sharpness = t.f32();
                out.emplace_back(c);
                break;
            }
            default: out.emplace_back(UnknownTag{code, length}); break;
            }
        } catch (const ParseError& e) {
            throw ParseError(QStringLiteral("%1 (code %2): %3")
                                 .arg(QLatin1String(tagName(code)))
                                 .arg(code)
                                 .arg(QString::fromStdString(e.what()))
                                 .toStdString());
        }
    }
}

}  // namespace

QByteArray SwfParser::decompress(const QByteArray& file, const ParseLimits& limits, QString* error) {
    if (file.size() < 8) {
        *error = QStringLiteral("not a Flash movie: too short");
        return {};
    }
    const char sig = file[0];
    if (!((sig == 'F' || sig == 'C' || sig == 'Z') && file[1] == 'W' && file[2] == 'S')) {
        *error = QStringLiteral("not a Flash movie: unknown signature");
        return {};
    }
    BitReader h(file.constData() + 4, 4);
    const uint32_t stated = h.u32();
    if (stated < 8 || qint64(stated) > limits.maxUncompressed) {
        *error = QStringLiteral("stated length %1 is outside what is allowed").arg(stated);
        return {};
    }
    const qint64 body = qint64(stated) - 8;
    if (sig == 'F') return file.mid(8, qsizetype(std::min<qint64>(body, file.size() - 8)));
    if (sig == 'C') return inflateCapped(file.constData() + 8, file.size() - 8, body, error);
    return lzmaDecode(file, body, error);
}

ParseResult SwfParser::parse(const QByteArray& file, const ParseLimits& limits) {
    ParseResult result;
    QString error;
    const QByteArray body = decompress(file, limits, &error);
    if (!error.isEmpty()) {
        result.error = error;
        return result;
    }
    auto movie = std::make_shared<Movie>();
    try {
        movie->header.signature = file[0];
        movie->header.version = uint8_t(file[3]);
        movie->header.fileLength = BitReader(file.constData() + 4, 4).u32();
        BitReader r(body);
        TagParser p(*movie, limits);
        // The frame size etc. come before the tags.
        r.align();
        const int n = int(r.ubits(5));
        movie->header.frameSize.xMin = r.sbits(n);
        movie->header.frameSize.xMax = r.sbits(n);
        movie->header.frameSize.yMin = r.sbits(n);
        movie->header.frameSize.yMax = r.sbits(n);
        r.align();
        movie->header.frameRate = r.u16();
        movie->header.frameCount = r.u16();
        p.parseTags(r, movie->tags, 0);
    } catch (const ParseError& e) {
        result.error = QString::fromStdString(e.what());
        qCWarning(lcParse) << "movie refused:" << result.error;
        return result;
    } catch (const std::bad_alloc&) {
        result.error = QStringLiteral("not enough memory for this movie");
        return result;
    }
    result.movie = std::move(movie);
    return result;
}

ParseResult SwfParser::parseFile(const QString& path, const ParseLimits& limits) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {nullptr, QStringLiteral("cannot open %1: %2").arg(path, f.errorString())};
    if (f.size() > limits.maxUncompressed) return {nullptr, QStringLiteral("%1 is too large").arg(path)};
    return parse(f.readAll(), limits);
}

}  // namespace swf
