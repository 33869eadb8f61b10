/*
 * Keeps one hook in a function-local static and passes each busyTick weight to it while one is
 * set.
 */
#include "common/BusyTick.h"

namespace common {
namespace {
BusyTickHook& hook() {
    static BusyTickHook h;
    return h;
}
}  // namespace

void setBusyTickHook(BusyTickHook h) { hook() = std::move(h); }

void busyTick(int weight) {
    if (const BusyTickHook& h = hook()) h(weight);
}

}  // namespace common
