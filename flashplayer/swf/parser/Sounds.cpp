// Event sounds and sound streams.
#include "TagParser.h"

namespace swf {

// Reads the id, then one byte of bit fields (format 4 bits, rate 2, 16-bit flag 1, stereo flag 1)
// and a 32-bit sample count. Every byte left in the tag becomes the sound data, and define
// registers the sound as a character.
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

// Bits 0x01, 0x02 and 0x04 each enable an optional field, read in that order. An envelope (0x08)
// is not kept: its count byte is read and r.skip is passed eight times that count.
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
    // For format 2, the signed seek value is read only when two bytes remain, so a header without
    // it is still accepted.
    if (h.format == 2 && r.remaining() >= 2) h.latencySeek = r.s16();
    return h;
}

Tag TagParser::startSound(BitReader& r) {
    StartSound s;
    s.soundId = r.u16();
    s.info = soundInfo(r);
    return s;
}

}  // namespace swf
