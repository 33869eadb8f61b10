// Placing characters on a timeline, with what PlaceObject3 adds.
#include "TagParser.h"

namespace swf {

std::vector<Filter> TagParser::filters(BitReader& r) {
    // fixed reads signed 16.16 fixed point and fixed8 reads signed 8.8.
    auto fixed = [&r] { return int32_t(r.u32()) / 65536.0; };
    auto fixed8 = [&r] { return r.s16() / 256.0; };
    std::vector<Filter> out;
    const int count = r.u8();
    for (int i = 0; i < count; ++i) {
        Filter f;
        const uint8_t kind = r.u8();
        // A kind byte above 7 stops the parse before the cast.
        if (kind > 7) throw ParseError("unknown filter");
        f.kind = Filter::Kind(kind);
        switch (f.kind) {
        case Filter::Kind::Blur: {
            f.blurX = fixed();
            f.blurY = fixed();
            // Blur keeps its pass count in the top five bits of its last byte.
            f.passes = int(r.u8() >> 3);
            out.push_back(std::move(f));
            continue;
        }
        case Filter::Kind::ColorMatrix:
            // Blur, colour matrix and convolution filters skip the shared tail below by continuing
            // the loop.
            for (int k = 0; k < 20; ++k) f.matrix.push_back(r.f32());
            out.push_back(std::move(f));
            continue;
        case Filter::Kind::Convolution: {
            f.matrixX = r.u8();
            f.matrixY = r.u8();
            f.divisor = r.f32();
            f.bias = r.f32();
            // The convolution matrix holds matrixX * matrixY floats, up to 255 * 255.
            for (int k = 0; k < f.matrixX * f.matrixY; ++k) f.matrix.push_back(r.f32());
            f.color = rgba(r);
            (void)r.u8();  // clamp, preserve alpha
            out.push_back(std::move(f));
            continue;
        }
        case Filter::Kind::GradientGlow:
        case Filter::Kind::GradientBevel: {
            const int n = r.u8();
            std::vector<Rgba> colors;
            for (int k = 0; k < n; ++k) colors.push_back(rgba(r));
            // Gradient filters list n colours and then n ratios, paired by index.
            for (int k = 0; k < n; ++k) f.gradient.emplace_back(r.u8(), colors[size_t(k)]);
            break;
        }
        case Filter::Kind::DropShadow:
        case Filter::Kind::Glow: f.color = rgba(r); break;
        case Filter::Kind::Bevel:
            f.color = rgba(r);
            f.highlight = rgba(r);
            break;
        }
        // Shadow, glow, bevel and both gradient kinds share this tail.
        f.blurX = fixed();
        f.blurY = fixed();
        // Only plain Glow has no angle or distance. GradientGlow reads them.
        if (f.kind != Filter::Kind::Glow) {
            f.angle = fixed();
            f.distance = fixed();
        }
        f.strength = fixed8();
        const uint8_t flags = r.u8();
        f.inner = flags & 0x80;
        f.knockout = flags & 0x40;
        f.compositeSource = flags & 0x20;
        // Shadows and glows count their passes in five bits, bevels in four after "on top".
        const bool bevel = f.kind == Filter::Kind::Bevel || f.kind == Filter::Kind::GradientBevel ||
                           f.kind == Filter::Kind::GradientGlow;
        f.onTop = bevel && (flags & 0x10);
        // GradientGlow is read with the bevel layout here. Flags 0x93 give a drop shadow inner
        // true and 19 passes, but give a bevel inner true, on top and 3 passes.
        f.passes = bevel ? flags & 0x0f : flags & 0x1f;
        out.push_back(std::move(f));
    }
    return out;
}

Tag TagParser::placeObject(BitReader& r, int v) {
    PlaceObject p;
    p.version = v;
    if (v == 1) {
        p.characterId = r.u16();
        p.depth = r.u16();
        p.matrix = matrix(r);
        // A version 1 placement has a colour transform only when bytes remain in the tag.
        if (r.remaining() > 0) p.colorTransform = colorTransform(r, false);
        return p;
    }
    const uint8_t flags = r.u8();
    const uint8_t flags2 = v == 3 ? r.u8() : 0;
    p.isMove = flags & 0x01;
    p.depth = r.u16();
    // A class name is read when flag2 0x08 is set, or when 0x10 is set together with a character
    // id.
    if ((flags2 & 0x08) || ((flags2 & 0x10) && (flags & 0x02))) p.className = r.string(version());
    if (flags & 0x02) p.characterId = r.u16();
    if (flags & 0x04) p.matrix = matrix(r);
    if (flags & 0x08) p.colorTransform = colorTransform(r, true);
    if (flags & 0x10) p.ratio = r.u16();
    if (flags & 0x20) p.name = r.string(version());
    if (flags & 0x40) p.clipDepth = r.u16();
    if (v == 3) {
        if (flags2 & 0x01) p.filters = filters(r);
        if (flags2 & 0x02) p.blendMode = r.u8();
        // The byte for flag2 0x04 is read and discarded.
        if (flags2 & 0x04) (void)r.u8();
        if (flags2 & 0x20) p.visible = r.u8() != 0;
    }
    p.hasClipActions = flags & 0x80;
    // Clip actions come last and read to the end of the tag.
    if (p.hasClipActions) p.clipActions = clipActions(r);
    return p;
}

std::vector<ClipAction> TagParser::clipActions(BitReader& r) {
    // Event flags take four bytes from version 6 on, two before.
    auto eventFlags = [&] { return version() >= 6 ? r.u32() : uint32_t(r.u16()); };
    (void)r.u16();
    (void)eventFlags();  // all events together
    std::vector<ClipAction> out;
    while (r.remaining() > 0) {
        ClipAction a;
        // A record with zero event flags ends the list.
        a.events = eventFlags();
        if (a.events == 0) break;
        uint32_t size = r.u32();
        if (size > r.remaining()) throw ParseError("clip action length lies past the tag");
        if (a.events & ClipEvent::KeyPress) {
            // A key press record spends the first byte of its size on the key code, so a size of 0
            // is rejected.
            if (size == 0) throw ParseError("clip action length lies past the tag");
            a.keyCode = r.u8();
            --size;
        }
        a.actions = r.bytes(size);
        out.push_back(std::move(a));
    }
    return out;
}

Tag TagParser::removeObject(BitReader& r, int v) {
    RemoveObject ro;
    ro.version = v;
    // Version 1 names a character as well as a depth, while version 2 gives only the depth.
    if (v == 1) ro.characterId = r.u16();
    ro.depth = r.u16();
    return ro;
}

}  // namespace swf
