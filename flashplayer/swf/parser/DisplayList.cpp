// Placing characters on a timeline, with what PlaceObject3 adds.
#include "TagParser.h"

namespace swf {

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

Tag TagParser::removeObject(BitReader& r, int v) {
    RemoveObject ro;
    ro.version = v;
    if (v == 1) ro.characterId = r.u16();
    ro.depth = r.u16();
    return ro;
}

}  // namespace swf
