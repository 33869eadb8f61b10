// Buttons and sprites (movie clips with their own timeline).
#include "TagParser.h"

namespace swf {

Tag TagParser::defineButton(BitReader& r, int v) {
    auto btn = std::make_shared<DefineButton>();
    btn->id = r.u16();
    btn->version = v;
    qsizetype actionStart = -1;
    if (v == 2) {
        btn->trackAsMenu = r.u8() & 1;
        const uint16_t offset = r.u16();
        // The offset counts from the start of the offset field itself, which is why 2 is taken
        // back off pos(). An offset of 0 means there are no actions.
        if (offset) actionStart = r.pos() - 2 + offset;
    }
    while (true) {
        const uint8_t flags = r.u8();
        // A zero flags byte ends the record list.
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
            // The filter list and the byte for flag 0x20 are still read so the reader moves past
            // them.
            if (flags & 0x10) (void)filters(r);  // not drawn on buttons yet
            if (flags & 0x20) (void)r.u8();
        }
        btn->records.push_back(rec);
    }
    // For version 2, buttonActions seeks to actionStart itself, so it does not depend on where the
    // records stopped.
    buttonActions(r, *btn, actionStart);
    return define(std::move(btn));
}

Tag TagParser::defineSprite(BitReader& r, int nesting) {
    auto s = std::make_shared<DefineSprite>();
    s->id = r.u16();
    s->frameCount = r.u16();
    // The depth is checked before recursing, and each nested sprite's tags are parsed one level
    // deeper.
    if (nesting >= limits_.maxSpriteNesting) throw ParseError("sprites nested too deeply");
    parseTags(r, s->tags, nesting + 1);
    return define(std::move(s));
}

}  // namespace swf
