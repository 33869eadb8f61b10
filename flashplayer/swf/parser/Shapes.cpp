// Shapes, morph shapes and their styles.
#include "TagParser.h"

namespace swf {

Gradient TagParser::gradient(BitReader& r, int shapeVersion, bool focal) {
    Gradient g;
    // Spread and interpolation take 2 bits each and the stop count 4, so a gradient has at most 15
    // stops.
    g.spread = int(r.ubits(2));
    g.interpolation = int(r.ubits(2));
    const int count = int(r.ubits(4));
    for (int i = 0; i < count; ++i) {
        GradientStop s;
        s.ratio = r.u8();
        // Stop colours have alpha from shape version 3 on.
        s.color = shapeVersion >= 3 ? rgba(r) : rgb(r);
        // The morph fields copy the start values, since a plain shape has no separate end state.
        s.morphRatio = s.ratio;
        s.morphColor = s.color;
        g.stops.push_back(s);
    }
    // Only a focal gradient carries a focal point.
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
        // Types 0x10, 0x12 and 0x13 are linear, radial and focal gradients.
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
        // A clear low bit means repeating and a clear bit 1 means smoothed: 0x40 repeats and
        // smooths, and 0x43 does neither.
        f.repeating = !(type & 1);
        f.smoothed = !(type & 2);
        break;
    default:
        throw ParseError(QStringLiteral("unknown fill style type %1").arg(type).toStdString());
    }
    // As with gradient stops, the end values copy the start.
    f.morphColor = f.color;
    f.morphMatrix = f.matrix;
    return f;
}

FillStyle TagParser::morphFillStyle(BitReader& r) {
    FillStyle f;
    const uint8_t type = r.u8();
    // Every morph style reads its start and end values in pairs.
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
        // Only the low four bits give the stop count. The rest of the byte is dropped.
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
    // Before version 4 a line has only a width and a colour, with alpha from version 3 on.
    if (shapeVersion < 4) {
        l.fill.color = shapeVersion >= 3 ? rgba(r) : rgb(r);
        l.fill.morphColor = l.fill.color;
        return l;
    }
    // Version 4 packs caps, join and flags into 16 bits, skipping 5 reserved bits.
    l.startCap = int(r.ubits(2));
    l.join = int(r.ubits(2));
    const bool hasFill = r.ubits(1);
    l.noHScale = r.ubits(1);
    l.noVScale = r.ubits(1);
    l.pixelHinting = r.ubits(1);
    r.ubits(5);
    l.noClose = r.ubits(1);
    l.endCap = int(r.ubits(2));
    // A miter limit follows only for a miter join.
    if (l.join == LineStyle::MiterJoin) l.miterLimit = r.u16();
    if (hasFill) {
        // The fill is read as version 4, so its colours carry alpha.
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
    // Morph line version 1 has only a width pair and a colour pair.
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
    // From shape version 2, a count byte of 0xff means a 16-bit count follows. In version 1, 0xff
    // means 255 styles.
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
    // These widths size the style indices in the records below. New styles reset them.
    int fillBits = int(r.ubits(4));
    int lineBits = int(r.ubits(4));
    while (true) {
        // A leading 0 bit marks a style change. Five zero flag bits end the shape.
        if (r.ubits(1) == 0) {
            const uint32_t flags = r.ubits(5);
            if (flags == 0) break;
            ShapeRecord s;
            s.kind = ShapeRecord::Kind::StyleChange;
            if (flags & 1) {
                // Five bits give the width of the two signed move coordinates.
                const int n = int(r.ubits(5));
                const int x = r.sbits(n);
                const int y = r.sbits(n);
                s.moveTo = Point{x, y};
            }
            if (flags & 2) s.leftFill = int(r.ubits(fillBits));
            if (flags & 4) s.rightFill = int(r.ubits(fillBits));
            if (flags & 8) s.lineStyle = int(r.ubits(lineBits));
            // New styles are honoured only for plain shapes from version 2 on. After them the
            // reader realigns to a byte and reads new index widths.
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
            // Edge coordinate widths are stored minus 2, so 0 means 2 bits.
            const int n = int(r.ubits(4)) + 2;
            if (straight) {
                // A general line has both deltas. Otherwise the next bit picks a vertical line
                // with y only or a horizontal one with x only.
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
                // The curve's end delta is the control plus the anchor, both measured from the
                // start: control (10,0) and anchor (0,10) give delta (10,10).
                e.delta.x = e.control.x + r.sbits(n);
                e.delta.y = e.control.y + r.sbits(n);
            }
            records.push_back(e);
        }
    }
    // The shape ends on a byte boundary so the next byte read starts cleanly.
    r.align();
    return records;
}

Tag TagParser::defineShape(BitReader& r, int v) {
    auto s = std::make_shared<DefineShape>();
    s->id = r.u16();
    s->version = v;
    s->bounds = rect(r);
    // Version 4 adds edge bounds and a flag byte.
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
    // The offset counts from just after the offset field, so the end position is taken before the
    // styles move the reader.
    const qsizetype endStart = r.pos() + qsizetype(offset);
    if (offset > uint32_t(r.remaining())) throw ParseError("morph shape's end edges lie past the tag");
    int fills = r.u8();
    // Morph style counts always read a 16-bit count after 0xff, whatever the version.
    if (fills == 0xff) fills = r.u16();
    for (int i = 0; i < fills; ++i) s->shape.styles.fills.push_back(morphFillStyle(r));
    int lines = r.u8();
    if (lines == 0xff) lines = r.u16();
    for (int i = 0; i < lines; ++i) s->shape.styles.lines.push_back(morphLineStyle(r, v));
    // Both morph shapes are read as version 3 with new styles refused.
    std::vector<ShapeRecord> start = shapeRecords(r, 3, false);
    // The reader seeks to the end shape, whatever point the start records stopped at.
    r.seek(endStart);
    std::vector<ShapeRecord> end = shapeRecords(r, 3, false);
    // Pair the end shape's edges and moves with the start shape's, record by record.
    size_t j = 0;
    // Each start style change takes the next end record when it too is a style change. Each start
    // edge skips end style changes to reach its edge.
    for (ShapeRecord& rec : start) {
        if (rec.kind == ShapeRecord::Kind::StyleChange) {
            if (j < end.size() && end[j].kind == ShapeRecord::Kind::StyleChange) {
                rec.morphMoveTo = end[j].moveTo;
                ++j;
            }
            // A start move with no matching end move morphs to itself.
            if (rec.moveTo && !rec.morphMoveTo) rec.morphMoveTo = rec.moveTo;
            continue;
        }
        while (j < end.size() && end[j].kind == ShapeRecord::Kind::StyleChange) ++j;
        // Too few end edges is an error. Extra end edges are ignored.
        if (j >= end.size()) throw ParseError("morph shape's end shape has fewer edges");
        rec.morphDelta = end[j].delta;
        rec.morphControl = end[j].control;
        rec.morphCurved = end[j].curved;
        ++j;
    }
    s->shape.records = std::move(start);
    return define(std::move(s));
}

}  // namespace swf
