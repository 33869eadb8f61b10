#pragma once
// A clip's variable as a script would read it; "" before any script made one.
#include "Timeline.h"
#include "avm1/Machine.h"

inline QString clipVariable(swf::Timeline& timeline, const swf::Clip& clip, const QString& name) {
    if (!clip.object) return {};
    swf::avm1::Machine& machine = timeline.machine();
    const swf::avm1::Value value = machine.get(swf::avm1::Value(clip.object), name);
    return value.isUndefined() ? QString() : machine.toString(value);
}

inline QString rootVariable(swf::Timeline& timeline, const QString& name) {
    return clipVariable(timeline, timeline.root(), name);
}
