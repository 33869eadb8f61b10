#pragma once
// Writes small movies for tests: a header and the few tags the tests need, byte for byte.
#include <QByteArray>
#include <QString>

#include <QList>
#include <QtEndian>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>
#include <zlib.h>

namespace swftest {

class BitWriter {
public:
    void bits(uint32_t value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            acc_ = uint8_t((acc_ << 1) | ((value >> i) & 1));
            if (++count_ == 8) flush();
        }
    }
    void sbits(int32_t value, int n) { bits(uint32_t(value), n); }
    void align() {
        if (count_) {
            acc_ = uint8_t(acc_ << (8 - count_));
            flush();
        }
    }
    void u8(uint8_t v) { align(); out_.append(char(v)); }
    void u16(uint16_t v) { u8(uint8_t(v & 0xff)); u8(uint8_t(v >> 8)); }
    void u32(uint32_t v) { u16(uint16_t(v & 0xffff)); u16(uint16_t(v >> 16)); }
    void raw(const QByteArray& b) { align(); out_.append(b); }
    void string(const QString& s) { raw(s.toUtf8()); u8(0); }
    void rect(int xMin, int xMax, int yMin, int yMax) {
        align();
        bits(16, 5);
        sbits(xMin, 16); sbits(xMax, 16); sbits(yMin, 16); sbits(yMax, 16);
        align();
    }
    void translate(int x, int y) {  // a matrix that only moves
        align();
        bits(0, 1); bits(0, 1); bits(17, 5); sbits(x, 17); sbits(y, 17);
        align();
    }
    QByteArray take() { align(); return std::exchange(out_, {}); }

private:
    void flush() { out_.append(char(acc_)); acc_ = 0; count_ = 0; }
    QByteArray out_;
    uint8_t acc_ = 0;
    int count_ = 0;
};

inline QByteArray tag(int code, const QByteArray& body, bool longForm = false) {
    BitWriter w;
    if (body.size() < 0x3f && !longForm) {
        w.u16(uint16_t((code << 6) | body.size()));
    } else {
        w.u16(uint16_t((code << 6) | 0x3f));
        w.u32(uint32_t(body.size()));
    }
    w.raw(body);
    return w.take();
}

inline QByteArray backgroundTag(uint8_t r, uint8_t g, uint8_t b) {
    return tag(9, QByteArray() + char(r) + char(g) + char(b));
}

// A matrix that scales by `scale` and moves by (x, y) twips.
inline QByteArray scaleMatrix(double scale, int x = 0, int y = 0) {
    BitWriter w;
    w.bits(1, 1); w.bits(26, 5);
    w.sbits(int32_t(scale * 65536), 26); w.sbits(int32_t(scale * 65536), 26);
    w.bits(0, 1); w.bits(17, 5); w.sbits(x, 17); w.sbits(y, 17);
    return w.take();
}

inline QByteArray solidFill(uint32_t rgba) {
    return QByteArray() + char(0) + char(rgba >> 24) + char(rgba >> 16) + char(rgba >> 8) + char(rgba);
}

// Fill style 0x41: a clipped, smoothed bitmap, one bitmap pixel = one screen pixel.
inline QByteArray bitmapFill(uint16_t bitmapId) {
    return QByteArray() + char(0x41) + char(bitmapId & 0xff) + char(bitmapId >> 8) + scaleMatrix(20);
}

struct Stop {
    uint8_t ratio;
    uint32_t rgba;
};

// Fill style 0x10: a left-to-right linear gradient over `width` twips from x0 (shape 3 colours);
// interpolation 1 mixes in linear RGB.
inline QByteArray linearGradientFill(int x0, int width, std::initializer_list<Stop> stops, int interpolation = 0) {
    QByteArray f = QByteArray() + char(0x10) + scaleMatrix(width / 32768.0, x0 + width / 2, 0);
    f += char((interpolation << 4) | int(stops.size()));
    for (const Stop& s : stops) f += QByteArray() + char(s.ratio) + char(s.rgba >> 24) + char(s.rgba >> 16) + char(s.rgba >> 8) + char(s.rgba);
    return f;
}

// DefineShape3: a rectangle (twips) in one fill style.
inline QByteArray rectangleShape(uint16_t id, int x0, int y0, int x1, int y1, const QByteArray& fillStyle) {
    BitWriter w;
    w.u16(id);
    w.rect(x0, x1, y0, y1);
    w.u8(1);  // one fill
    w.raw(fillStyle);
    w.u8(0);  // no lines
    w.bits(1, 4); w.bits(0, 4);
    // move to (x0,y0), fill0 = 1
    w.bits(0, 1); w.bits(0b00011, 5); w.bits(17, 5); w.sbits(x0, 17); w.sbits(y0, 17); w.bits(1, 1);
    auto line = [&](int dx, int dy) {
        w.bits(1, 1); w.bits(1, 1); w.bits(15, 4);  // straight, 17-bit deltas
        if (dx && dy) { w.bits(1, 1); w.sbits(dx, 17); w.sbits(dy, 17); }
        else if (dy) { w.bits(0, 1); w.bits(1, 1); w.sbits(dy, 17); }
        else { w.bits(0, 1); w.bits(0, 1); w.sbits(dx, 17); }
    };
    line(x1 - x0, 0);
    line(0, y1 - y0);
    line(x0 - x1, 0);
    line(0, y0 - y1);
    w.bits(0, 6);  // end of shape
    return tag(32, w.take());
}

// DefineShape3: a solid rectangle (twips) in one colour.
inline QByteArray rectangleShape(uint16_t id, int x0, int y0, int x1, int y1, uint32_t rgba) {
    return rectangleShape(id, x0, y0, x1, y1, solidFill(rgba));
}

// PlaceObject2 of a new character at a depth, moved by (x, y) twips.
inline QByteArray placeTag(uint16_t id, uint16_t depth, int x = 0, int y = 0) {
    BitWriter w;
    w.u8(0x06);
    w.u16(depth);
    w.u16(id);
    w.translate(x, y);
    return tag(26, w.take());
}

// DefineShape4: one black line `width` twips wide from (x0, y) to (x1, y); `noScale` keeps its width.
inline QByteArray lineShape(uint16_t id, int x0, int x1, int y, int width, bool noScale) {
    BitWriter w;
    w.u16(id);
    w.rect(x0 - width, x1 + width, y - width, y + width);
    w.rect(x0, x1, y, y);
    w.u8(noScale ? 2 : 1);  // non-scaling or scaling strokes
    w.u8(0);                // no fills
    w.u8(1);                // one line
    w.u16(uint16_t(width));
    w.u8(noScale ? 0x06 : 0x00);  // round caps and joins, no fill, no horizontal or vertical scaling
    w.u8(0);
    w.raw(QByteArray("\x00\x00\x00\xff", 4));
    w.bits(0, 4); w.bits(1, 4);
    w.bits(0, 1); w.bits(0b01001, 5); w.bits(17, 5); w.sbits(x0, 17); w.sbits(y, 17); w.bits(1, 1);
    w.bits(1, 1); w.bits(1, 1); w.bits(15, 4); w.bits(0, 1); w.bits(0, 1); w.sbits(x1 - x0, 17);
    w.bits(0, 6);
    return tag(83, w.take());
}

// DefineEditText: an empty field with a border over `bounds` (twips).
inline QByteArray borderedFieldTag(uint16_t id, int x0, int y0, int x1, int y1) {
    BitWriter w;
    w.u16(id);
    w.rect(x0, x1, y0, y1);
    w.u8(0x00);
    w.u8(0x08);  // border
    w.string(QString());
    return tag(37, w.take());
}

// PlaceObject3 of a new character at a depth with a blend mode (0: none given) and filters, each
// filter as its id byte and fields.
inline QByteArray placeWithEffects(uint16_t id, uint16_t depth, uint8_t blendMode, const QList<QByteArray>& filters = {}) {
    BitWriter w;
    w.u8(0x06);
    w.u8(uint8_t((filters.isEmpty() ? 0 : 0x01) | (blendMode ? 0x02 : 0)));
    w.u16(depth);
    w.u16(id);
    w.translate(0, 0);
    if (!filters.isEmpty()) {
        w.u8(uint8_t(filters.size()));
        for (const QByteArray& f : filters) w.raw(f);
    }
    if (blendMode) w.u8(blendMode);
    return tag(70, w.take());
}

inline void fixed16(BitWriter& w, double v) { w.u32(uint32_t(int32_t(v * 65536))); }

inline QByteArray blurFilter(double blurX, double blurY, int passes) {
    BitWriter w;
    w.u8(1);
    fixed16(w, blurX);
    fixed16(w, blurY);
    w.u8(uint8_t(passes << 3));
    return w.take();
}

// An outer drop shadow of one pass, drawn under its object.
inline QByteArray dropShadowFilter(uint32_t rgba, double blur, double angle, double distance) {
    BitWriter w;
    w.u8(0);
    w.u32(qToBigEndian(rgba));
    fixed16(w, blur);
    fixed16(w, blur);
    fixed16(w, angle);
    fixed16(w, distance);
    w.u16(256);          // strength 1
    w.u8(0x20 | 1);      // composite source, one pass
    return w.take();
}

inline QByteArray colorMatrixFilter(const std::array<float, 20>& m) {
    BitWriter w;
    w.u8(6);
    for (float v : m) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        w.u32(bits);
    }
    return w.take();
}

inline QByteArray showFrame() { return tag(1, {}); }
inline QByteArray endTag() { return tag(0, {}); }
inline QByteArray stopAction() { return tag(12, QByteArray("\x07\x00", 2)); }

// Action bytes (end them with actionEnd() inside a tag that wants a closed list).
inline QByteArray actionGotoFrame(uint16_t frame) {  // from 0
    return QByteArray("\x81\x02\x00", 3) + char(frame & 0xff) + char(frame >> 8);
}
inline QByteArray actionStop() { return QByteArray("\x07", 1); }
inline QByteArray actionPlay() { return QByteArray("\x06", 1); }
inline QByteArray actionEnd() { return QByteArray(1, '\0'); }
// name = value, both strings.
inline QByteArray actionSetVariable(const QString& name, const QString& value) {
    BitWriter push;
    push.u8(0);
    push.string(name);
    push.u8(0);
    push.string(value);
    const QByteArray body = push.take();
    BitWriter w;
    w.u8(0x96);
    w.u16(uint16_t(body.size()));
    w.raw(body);
    w.u8(0x1d);
    return w.take();
}
// name = name + text (the string rule of Add2).
inline QByteArray actionAppend(const QString& name, const QString& text) {
    auto pushString = [](const QString& v) {
        BitWriter body;
        body.u8(0);
        body.string(v);
        const QByteArray b = body.take();
        BitWriter w;
        w.u8(0x96);
        w.u16(uint16_t(b.size()));
        w.raw(b);
        return w.take();
    };
    return pushString(name) + pushString(name) + QByteArray("\x1c", 1) + pushString(text) + QByteArray("\x47\x1d", 2);
}
inline QByteArray doAction(const QByteArray& actions) { return tag(12, actions + actionEnd()); }

// A button record: the states it shows in (1 up, 2 over, 4 down, 8 hit), its character, depth, offset.
struct ButtonPart {
    uint8_t states = 0;
    uint16_t characterId = 0;
    uint16_t depth = 1;
    int x = 0, y = 0;
};

// DefineButton2: its parts and its actions, each under its condition bits.
inline QByteArray buttonTag(uint16_t id, const std::vector<ButtonPart>& parts,
                            const std::vector<std::pair<uint16_t, QByteArray>>& actions, bool trackAsMenu = false) {
    BitWriter records;
    for (const ButtonPart& part : parts) {
        records.u8(part.states);
        records.u16(part.characterId);
        records.u16(part.depth);
        records.translate(part.x, part.y);
        records.u8(0);  // colour transform without terms
    }
    records.u8(0);
    const QByteArray recordBytes = records.take();
    BitWriter w;
    w.u16(id);
    w.u8(trackAsMenu ? 1 : 0);
    w.u16(actions.empty() ? 0 : uint16_t(2 + recordBytes.size()));
    w.raw(recordBytes);
    for (size_t i = 0; i < actions.size(); ++i) {
        const QByteArray code = actions[i].second + actionEnd();
        w.u16(i + 1 == actions.size() ? 0 : uint16_t(4 + code.size()));
        w.u16(actions[i].first);
        w.raw(code);
    }
    return tag(34, w.take(), true);
}

// onClipEvent handlers: the event bits, the key of a key press (0 for none), the actions.
struct ClipHandler {
    uint32_t events = 0;
    uint8_t key = 0;
    QByteArray actions;
};

// PlaceObject2 of a new sprite at a depth, moved by (x, y) twips, with its handlers; `wideFlags`
// for movies of version 6 and later, whose event flags take four bytes.
inline QByteArray placeWithHandlers(uint16_t id, uint16_t depth, int x, int y, const std::vector<ClipHandler>& handlers,
                                    bool wideFlags = true) {
    BitWriter w;
    auto flags = [&](uint32_t f) {
        if (wideFlags) w.u32(f);
        else w.u16(uint16_t(f));
    };
    w.u8(0x86);
    w.u16(depth);
    w.u16(id);
    w.translate(x, y);
    w.u16(0);
    uint32_t all = 0;
    for (const ClipHandler& h : handlers) all |= h.events;
    flags(all);
    for (const ClipHandler& h : handlers) {
        flags(h.events);
        const QByteArray code = h.actions + actionEnd();
        w.u32(uint32_t(code.size() + (h.key ? 1 : 0)));
        if (h.key) w.u8(h.key);
        w.raw(code);
    }
    flags(0);
    return tag(26, w.take(), true);
}

// DefineEditText: `text` in a system font `pixels` high, wrapped in a box of twips.
inline QByteArray editTextTag(uint16_t id, int x0, int y0, int x1, int y1, const QString& text, int pixels,
                              uint32_t rgba, const QString& variable = {}) {
    BitWriter w;
    w.u16(id);
    w.rect(x0, x1, y0, y1);
    w.u8(0x80 | 0x40 | 0x20 | 0x08 | 0x04);  // text, word wrap, multiline, read-only, colour
    w.u8(0x80 | 0x10);         // font by name, not selectable
    w.string(QStringLiteral("DejaVu Sans"));
    w.u16(uint16_t(pixels * 20));
    w.u8(uint8_t(rgba >> 24)); w.u8(uint8_t(rgba >> 16)); w.u8(uint8_t(rgba >> 8)); w.u8(uint8_t(rgba));
    w.string(variable);
    w.string(text);
    return tag(37, w.take(), true);
}

inline QByteArray zlibCompress(const QByteArray& data) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()));
    out.resize(qsizetype(size));
    return out;
}

// DefineBitsLossless2: w×h pixels of one premultiplied ARGB colour.
inline QByteArray losslessTag(uint16_t id, int w, int h, uint32_t argb) {
    BitWriter b;
    b.u16(id);
    b.u8(5);
    b.u16(uint16_t(w));
    b.u16(uint16_t(h));
    QByteArray pixels;
    for (int i = 0; i < w * h; ++i)
        pixels += QByteArray() + char(argb >> 24) + char(argb >> 16) + char(argb >> 8) + char(argb);
    b.raw(zlibCompress(pixels));
    return tag(36, b.take(), true);
}

// A whole movie of `frames` frames at `fps` frames a second, stage w×h pixels, around `tags`.
inline QByteArray movie(const QByteArray& tags, int frames, int fps = 12, int w = 100, int h = 100, bool compressed = false,
                        int version = 10) {
    BitWriter body;
    body.rect(0, w * 20, 0, h * 20);
    body.u16(uint16_t(fps << 8));
    body.u16(uint16_t(frames));
    body.raw(tags);
    const QByteArray b = body.take();
    BitWriter head;
    head.raw(compressed ? "CWS" : "FWS");
    head.u8(uint8_t(version));
    head.u32(uint32_t(b.size() + 8));
    return head.take() + (compressed ? zlibCompress(b) : b);
}

}  // namespace swftest
