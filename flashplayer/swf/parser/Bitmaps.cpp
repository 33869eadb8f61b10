// JPEG and lossless bitmaps, counted against the movie's bitmap budget.
#include "TagParser.h"

#include "Decompress.h"

#include <algorithm>

namespace swf {

namespace {

// Drops the stray end/start markers that some writers put before a JPEG stream.
QByteArray cleanJpeg(QByteArray data) {
    if (data.startsWith("\xff\xd9\xff\xd8")) data.remove(0, 4);
    return data;
}

}  // namespace

// bitmapBytes_ adds up across every bitmap this parser reads, so many small bitmaps still reach
// the total limit. The throw comes as soon as the sum passes it.
void TagParser::spendOnBitmaps(qint64 bytes) {
    bitmapBytes_ += bytes;
    if (bitmapBytes_ > limits_.maxBitmapTotalBytes)
        throw ParseError(QStringLiteral("bitmaps take more than %1 MiB in all").arg(limits_.maxBitmapTotalBytes >> 20).toStdString());
}

Tag TagParser::defineBitsJpeg(BitReader& r, int v) {
    auto b = std::make_shared<DefineBitmap>();
    b->id = r.u16();
    b->tagVersion = v;
    b->format = DefineBitmap::Format::Jpeg;
    // Version 1 joins the shared tables with the body into one stream. The tables' trailing end
    // marker and the body's leading start marker are dropped so only one pair remains.
    if (v == 1) {
        QByteArray body = r.bytes(r.remaining());
        QByteArray tables = jpegTables_;
        if (tables.endsWith("\xff\xd9")) tables.chop(2);
        if (body.startsWith("\xff\xd8")) body.remove(0, 2);
        b->jpeg = tables.isEmpty() ? cleanJpeg(body) : tables + body;
        // Without tables, the body has lost its start marker above, so one is put back at the
        // front.
        if (tables.isEmpty()) b->jpeg.prepend("\xff\xd8");
    } else if (v == 2) {
        b->jpeg = cleanJpeg(r.bytes(r.remaining()));
    } else {
        // Versions 3 and 4 give the JPEG length first. Any bytes after the JPEG are zlib-packed
        // alpha.
        const uint32_t alphaOffset = r.u32();
        if (v == 4) (void)r.u16();  // deblocking
        // The length is checked against what is left before anything is read.
        if (alphaOffset > uint32_t(r.remaining())) throw ParseError("JPEG alpha offset lies past the tag");
        b->jpeg = cleanJpeg(r.bytes(qsizetype(alphaOffset)));
        if (r.remaining() > 0) {
            const QByteArray packed = r.bytes(r.remaining());
            QString error;
            // The inflated alpha is capped at a quarter of the per-bitmap limit and then counted
            // against the total.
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
    // The size is checked before inflating, so an oversized header fails without allocating. Both
    // sides are 16-bit, so pixels * 4 fits in qint64.
    if (b->width > limits_.maxBitmapSide || b->height > limits_.maxBitmapSide || pixels * 4 > limits_.maxBitmapBytes)
        throw ParseError(QStringLiteral("bitmap of %1×%2 is larger than allowed").arg(b->width).arg(b->height).toStdString());
    // The budget is charged for the output at four bytes per pixel, whatever the input format.
    spendOnBitmaps(pixels * 4);
    int tableSize = 0;
    // The palette size byte stores the count minus one: 0 means one entry and 255 means 256.
    // Formats 4 and 5 have no palette.
    if (b->losslessFormat == 3) tableSize = r.u8() + 1;
    else if (b->losslessFormat != 4 && b->losslessFormat != 5)
        throw ParseError("unknown lossless bitmap format");
    // Palette entries are RGB in version 1 and RGBA in version 2.
    const int entry = v == 2 ? 4 : 3;
    qint64 rowBytes = 0;
    // Palette and 16-bit rows are padded to four bytes: width 5 needs 8 bytes at one byte per
    // pixel and 12 at two.
    if (b->losslessFormat == 3) rowBytes = (b->width + 3) & ~3;
    else if (b->losslessFormat == 4) rowBytes = (qint64(b->width) * 2 + 3) & ~3;
    else rowBytes = qint64(b->width) * 4;
    const qint64 expected = qint64(tableSize) * entry + rowBytes * b->height;
    const QByteArray packed = r.bytes(r.remaining());
    QString error;
    // Capping at the expected size makes data that inflates larger fail. The max with 1 lets an
    // empty bitmap through.
    const QByteArray raw = inflateCapped(packed.constData(), packed.size(), std::max<qint64>(expected, 1), &error);
    if (!error.isEmpty()) throw ParseError(("bitmap: " + error).toStdString());
    if (raw.size() < expected) throw ParseError("bitmap data is shorter than its size says");
    const auto* p = reinterpret_cast<const uint8_t*>(raw.constData());
    // Packs ARGB, cutting each colour channel down to the alpha so none exceeds it.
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
                // An index past the palette gives a fully transparent pixel.
                dst[x] = row[x] < tableSize ? table[row[x]] : 0;
            } else if (b->losslessFormat == 4) {
                // Each 16-bit pixel is big-endian with 5 bits per channel. expand repeats the top
                // bits below, so 31 becomes 255 and 0 stays 0.
                const uint16_t px = uint16_t((row[2 * x] << 8) | row[2 * x + 1]);
                auto expand = [](uint32_t c) { return (c << 3) | (c >> 2); };
                dst[x] = 0xff000000u | (expand((px >> 10) & 31) << 16) | (expand((px >> 5) & 31) << 8) | expand(px & 31);
            } else {
                const uint8_t* e = row + 4 * x;
                // Each pixel is stored alpha first. Version 1 ignores that byte and sets the pixel
                // opaque.
                dst[x] = v == 2 ? premultiplied(e[0], e[1], e[2], e[3])
                                : 0xff000000u | (uint32_t(e[1]) << 16) | (uint32_t(e[2]) << 8) | e[3];
            }
        }
    }
    return define(std::move(b));
}

}  // namespace swf
