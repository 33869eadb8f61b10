/*
 * Links clip event handlers to the events Input delivers. It picks the handler blocks of a clip
 * that match an event mask or a key, and it translates button condition bits into clip event bits.
 */
#include "ClipEvents.h"

#include "Buttons.h"
#include "Timeline.h"

namespace swf {

std::vector<const QByteArray*> clipEventActions(const DisplayObject& obj, uint32_t events, int keyCode) {
    std::vector<const QByteArray*> out;
    if (!obj.clip || !obj.clipActions) return out;
    // A block matches on any shared event bit, or on KeyPress with exactly the requested key code.
    for (const ClipAction& a : *obj.clipActions)
        if ((a.events & events) || (keyCode && (a.events & ClipEvent::KeyPress) && a.keyCode == keyCode))
            out.push_back(&a.actions);
    return out;
}

bool handlesAny(const DisplayObject& obj, uint32_t events) {
    if (!obj.clip || !obj.clipActions) return false;
    for (const ClipAction& a : *obj.clipActions)
        if (a.events & events) return true;
    return false;
}

uint32_t clipEventsOf(uint16_t c) {
    namespace B = ButtonCondition;
    uint32_t e = 0;
    if (c & B::RollOver) e |= ClipEvent::RollOver;
    if (c & B::RollOut) e |= ClipEvent::RollOut;
    if (c & B::Press) e |= ClipEvent::Press;
    if (c & B::Release) e |= ClipEvent::Release;
    // Menu and plain drag conditions both map onto the plain clip drag events.
    if (c & (B::DragOut | B::MenuDragOut)) e |= ClipEvent::DragOut;
    if (c & (B::DragOver | B::MenuDragOver)) e |= ClipEvent::DragOver;
    if (c & B::ReleaseOutside) e |= ClipEvent::ReleaseOutside;
    return e;
}

}  // namespace swf
