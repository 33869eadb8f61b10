// Fonts, static text and text fields.
#include "TagParser.h"

namespace swf {

Tag TagParser::defineFont(BitReader& r, int v) {
    auto f = std::make_shared<DefineFont>();
    f->id = r.u16();
    f->version = v;
    // Offsets are relative to the start of table. A glyph runs from its offset to the next one,
    // and the last glyph runs to end. For example, offsets {4, 10} with end 20 give bytes 4–10 and
    // 10–20. An empty span gives a glyph with no records.
    auto readGlyphs = [&](BitReader& table, const std::vector<uint32_t>& offsets, uint32_t end) {
        for (size_t i = 0; i < offsets.size(); ++i) {
            const uint32_t from = offsets[i];
            const uint32_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
            // Decreasing offsets, or a span past the table, stop the tag.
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
        // In version 1, the first offset equals the byte size of the offset array, so half of it
        // is the glyph count. For example, a first offset of 6 means 3 glyphs and two more u16
        // offsets.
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
    // A length byte, then the name. Trailing NULs are dropped, and the name is decoded as UTF-8
    // from movie version 6 and as Latin-1 before that.
    QByteArray name = r.bytes(r.u8());
    while (name.endsWith('\0')) name.chop(1);
    f->name = version() >= 6 ? QString::fromUtf8(name) : QString::fromLatin1(name);
    const int count = r.u16();
    // Glyph offsets and codeOffset are relative to this position, the start of the offset array.
    const qsizetype tableStart = r.pos();
    std::vector<uint32_t> offsets;
    for (int i = 0; i < count; ++i) offsets.push_back(wideOffsets ? r.u32() : r.u16());
    // codeOffset marks where the code table begins. It is read only when there are glyphs or bytes
    // left, and is 0 otherwise.
    const uint32_t codeOffset = count > 0 || r.remaining() > 0 ? (wideOffsets ? r.u32() : r.u16()) : 0;
    {
        BitReader table(nullptr, 0);
        // Rewinds so that the table covers the offset array and the glyphs together. Afterwards
        // the reader is moved to tableEnd, where the codes start.
        r.seek(tableStart);
        const qsizetype tableEnd = tableStart + qsizetype(codeOffset);
        if (codeOffset > uint32_t(r.remaining())) throw ParseError("font code table lies past the tag");
        table = r.sub(qsizetype(codeOffset));
        readGlyphs(table, offsets, codeOffset);
        r.seek(tableEnd);
    }
    // Each code is 16 bits when wideCodes is set, and 8 bits otherwise.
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

// Text records follow until a flags byte of 0. Glyph index and advance widths come from two bytes,
// and a width above 32 is rejected.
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
        // Flag 0x08 gates both the font id and the font size, but the size is read after the
        // offsets, matching the field order.
        if (flags & 0x08) rec.fontId = r.u16();
        // From version 2 on, the colour carries alpha.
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
        // The glyph entries are bit-packed, so the next flags byte must start on a byte boundary.
        r.align();
        t->records.push_back(std::move(rec));
    }
    return define(std::move(t));
}

// Two flag bytes select the optional fields, which are then read in a fixed order. A font height
// follows when either a font id or a font class is present.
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
    // The variable name is always present, and the initial text only when 0x80 of the first flag
    // byte is set.
    t->variableName = r.string(version());
    if (hasText) t->initialText = r.string(version());
    return define(std::move(t));
}

Tag TagParser::fontAlignZones(BitReader& r) {
    FontAlignZones z;
    z.fontId = r.u16();
    // The hint is the top 2 bits of the byte, and the low 6 bits are not used.
    z.hint = int(r.u8() >> 6);
    while (!r.atEnd()) {
        FontAlignZones::Zone zone;
        const int n = r.u8();
        for (int i = 0; i < n; ++i) {
            // The origin is read in its own statement because the evaluation order of
            // emplace_back's arguments is unspecified, which could swap the two values.
            const double origin = r.f16();
            zone.data.emplace_back(origin, r.f16());
        }
        // Bit 1 of the mask sets hasX and bit 2 sets hasY. Zones keep coming until the tag's data
        // ends.
        const uint8_t mask = r.u8();
        zone.hasX = mask & 1;
        zone.hasY = mask & 2;
        z.zones.push_back(std::move(zone));
    }
    return z;
}

Tag TagParser::fontName(BitReader& r) {
    FontName n;
    n.fontId = r.u16();
    n.name = r.string(version());
    n.copyright = r.string(version());
    return n;
}

Tag TagParser::csmTextSettings(BitReader& r) {
    CsmTextSettings c;
    c.textId = r.u16();
    // A 2-bit renderer and a 3-bit fitting value. The align drops the rest of the byte before the
    // two floats.
    c.renderer = int(r.ubits(2));
    c.fitting = int(r.ubits(3));
    r.align();
    c.thickness = r.f32();
    c.sharpness = r.f32();
    return c;
}

}  // namespace swf
