/*
 * Reads the tag records of a timeline and the tags about the movie as a whole. parseTags reads
 * each record header, checks that the body fits, and gives a reader bounded to that body to the
 * reader for the tag's code. Each result is appended to the output list. The bit-packed rectangle,
 * matrix and colour transform readers are shared by the tag families, and each starts and ends on
 * a byte boundary. The tag count, the JPEG tables and whether the stage colour is set live on the
 * parser, so they carry over between calls. Any ParseError leaves parseTags prefixed with the
 * tag's name and code.
 */
#include "TagParser.h"

#include <QLoggingCategory>

namespace swf {

namespace {

// Used only for the warning given when a scene and frame label table is dropped.
Q_LOGGING_CATEGORY(lcTags, "flashplayer.swf.parse.tags")

const char* tagName(uint16_t code) {
    // Every version of a family gets one name for messages, and all bitmap codes are reported as
    // "bitmap". A code not listed here is reported as "tag".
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
    case kDefineVideoStream: return "DefineVideoStream";
    case kDefineSceneAndFrameLabelData: return "DefineSceneAndFrameLabelData";
    case kDefineBits: case kDefineBitsJpeg2: case kDefineBitsJpeg3: case kDefineBitsJpeg4:
    case kDefineBitsLossless: case kDefineBitsLossless2: return "bitmap";
    default: return "tag";
    }
}

}  // namespace

// A 5-bit width n, then four signed n-bit fields. For example, n = 15 takes 5 + 60 = 65 bits, and
// the closing align rounds this up to 9 bytes.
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

// The scale pair and the rotate/skew pair are optional, and each has its own flag bit and 5-bit
// width. The translate pair is always present, with a width of its own.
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

// The flags come add-first, but the values are read multiply-first. All values share the single
// 4-bit width n, and alpha terms are present only when withAlpha is set. Each value is narrowed to
// int16_t.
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

// Returns true only when an End tag is read. It returns false when the data runs out first, and
// throws on any ParseError.
bool TagParser::parseTags(BitReader& r, std::vector<Tag>& out, int nesting) {
    int frames = 0;
    while (true) {
        // A timeline that fills its data exactly is complete, End tag or not.
        if (r.atEnd()) return false;
        // tags_ is a member, so the count runs on across every call made on this parser, not per
        // timeline.
        if (++tags_ > limits_.maxTags)
            throw ParseError(QStringLiteral("the movie has more than %1 tags").arg(limits_.maxTags).toStdString());
        // The upper 10 bits of the header are the code and the lower 6 bits the length. A length
        // of 0x3f means the real length follows as a u32. For example, head 0x0040 gives code 1
        // with length 0.
        const uint16_t head = r.u16();
        const uint16_t code = head >> 6;
        uint32_t length = head & 0x3f;
        if (length == 0x3f) length = r.u32();
        // The length is checked against what is left before the sub-reader is made. A tag that
        // claims more bytes than remain stops the whole parse.
        if (length > uint32_t(r.remaining()))
            throw ParseError(QStringLiteral("%1 (code %2) runs past the end of the data")
                                 .arg(QLatin1String(tagName(code))).arg(code).toStdString());
        // Each reader sees only this tag's body in t, so it cannot read into the following record.
        BitReader t = r.sub(qsizetype(length));
        try {
            switch (code) {
            // Stops at End right away, and any bytes after it are left unread.
            case kEnd: out.emplace_back(End{}); return true;
            case kShowFrame:
                // frames is local to this call, so the top timeline and each sprite have their own
                // frame limit.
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
            case kRemoveObject: out.push_back(removeObject(t, 1)); break;
            case kRemoveObject2: out.push_back(removeObject(t, 2)); break;
            // Emits no tag. The bytes are kept on the parser, and a later JpegTables tag replaces
            // earlier ones.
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
            case kDefineVideoStream: out.push_back(defineVideoStream(t)); break;
            case kDefineButton: out.push_back(defineButton(t, 1)); break;
            case kDefineButton2: out.push_back(defineButton(t, 2)); break;
            case kSetBackgroundColor: out.push_back(setBackgroundColor(t, nesting)); break;
            case kFrameLabel: out.push_back(frameLabel(t)); break;
            case kDoAction: out.push_back(doAction(t, false)); break;
            case kDoInitAction: out.push_back(doAction(t, true)); break;
            case kDefineSound: out.push_back(defineSound(t)); break;
            case kStartSound: out.push_back(startSound(t)); break;
            case kSoundStreamHead: out.push_back(soundStreamHead(t, 1)); break;
            case kSoundStreamHead2: out.push_back(soundStreamHead(t, 2)); break;
            case kSoundStreamBlock: out.emplace_back(SoundStreamBlock{t.bytes(t.remaining())}); break;
            case kFileAttributes: out.push_back(fileAttributes(t)); break;
            // The metadata string is decoded according to the movie's version.
            case kMetadata: out.emplace_back(Metadata{t.string(version())}); break;
            case kDefineSceneAndFrameLabelData:
                // Scenes and labels only name frames: a damaged table is dropped, the movie still plays.
                try {
                    out.push_back(sceneAndFrameLabels(t));
                } catch (const ParseError& e) {
                    qCWarning(lcTags) << "scene and frame label table ignored:" << e.what();
                    // An UnknownTag with the original code and length takes its place in the list.
                    out.emplace_back(UnknownTag{code, length});
                }
                break;
            case kDefineFontAlignZones: out.push_back(fontAlignZones(t)); break;
            case kDefineFontName: out.push_back(fontName(t)); break;
            case kCsmTextSettings: out.push_back(csmTextSettings(t)); break;
            // Any other code is kept as an UnknownTag, holding only its code and length.
            default: out.emplace_back(UnknownTag{code, length}); break;
            }
        } catch (const ParseError& e) {
            // Wraps the inner message. For example, a frame limit hit inside this loop surfaces as
            // "ShowFrame (code 1): a timeline has more than N frames", and an error thrown from a
            // sprite's reader gains a "DefineSprite (code 39): " prefix.
            throw ParseError(QStringLiteral("%1 (code %2): %3")
                                 .arg(QLatin1String(tagName(code)))
                                 .arg(code)
                                 .arg(QString::fromStdString(e.what()))
                                 .toStdString());
        }
    }
}

// Always returns the colour as a tag, even when it does not change the stage.
Tag TagParser::setBackgroundColor(BitReader& r, int nesting) {
    const SetBackgroundColor bg{rgb(r)};
    // The first colour is the stage's; later ones change nothing.
    if (nesting == 0 && !backgroundSet_) movie_.background = bg.color;
    // Only a top-level tag (nesting 0) marks the colour as set. A colour inside a sprite neither
    // sets the stage nor blocks a later top-level colour.
    backgroundSet_ = backgroundSet_ || nesting == 0;
    return bg;
}

Tag TagParser::frameLabel(BitReader& r) {
    FrameLabel l;
    l.name = r.string(version());
    // The anchor byte is optional, and only the value 1 marks an anchor.
    if (r.remaining() > 0) l.anchor = r.u8() == 1;
    return l;
}

// Only the first byte is read. Bit 0x80 is not mapped.
Tag TagParser::fileAttributes(BitReader& r) {
    const uint8_t f = r.u8();
    FileAttributes a;
    a.useDirectBlit = f & 0x40;
    a.useGpu = f & 0x20;
    a.hasMetadata = f & 0x10;
    a.useAs3 = f & 0x08;
    a.noCrossDomainCaching = f & 0x04;
    a.useRelativeUrls = f & 0x02;
    a.useNetwork = f & 0x01;
    return a;
}

// Two lists, each an encoded count followed by pairs of an encoded number and a string. Offsets
// and frame numbers are stored as read, without range checks.
Tag TagParser::sceneAndFrameLabels(BitReader& r) {
    SceneAndFrameLabels s;
    const uint32_t scenes = r.encodedU32();
    for (uint32_t i = 0; i < scenes; ++i) {
        const uint32_t offset = r.encodedU32();
        s.scenes.emplace_back(offset, r.string(version()));
    }
    const uint32_t labels = r.encodedU32();
    for (uint32_t i = 0; i < labels; ++i) {
        const uint32_t frame = r.encodedU32();
        s.labels.emplace_back(frame, r.string(version()));
    }
    return s;
}

}  // namespace swf
