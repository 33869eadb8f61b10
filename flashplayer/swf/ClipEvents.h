#pragma once
// Movie clips' event handlers: which of a clip's blocks answer an event, and the clip events
// that stand for a button's conditions when a clip with on(press) and the like acts as a button.
#include <QByteArray>

#include <cstdint>
#include <vector>

namespace swf {

struct DisplayObject;

// The blocks of `obj` that answer any of `events`, or a key press of `keyCode` (a button key code).
std::vector<const QByteArray*> clipEventActions(const DisplayObject& obj, uint32_t events, int keyCode = 0);
bool handlesAny(const DisplayObject& obj, uint32_t events);

uint32_t clipEventsOf(uint16_t buttonConditions);

}  // namespace swf
