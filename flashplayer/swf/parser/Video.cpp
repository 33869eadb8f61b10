// Embedded video streams: their size and codec; the frames stay undecoded.
#include "TagParser.h"

namespace swf {

Tag TagParser::defineVideoStream(BitReader& r) {
    auto v = std::make_shared<DefineVideoStream>();
    v->id = r.u16();
    v->frameCount = r.u16();
    v->width = r.u16();
    v->height = r.u16();
    v->smoothing = r.u8() & 1;
    v->codec = r.u8();
    return define(std::move(v));
}

}  // namespace swf
