#pragma once
// The server's activity signal. Engines call busyTick() where the server reports activity;
// nothing happens until the server binds its status window with setBusyTickHook().
#include <functional>

namespace common {

using BusyTickHook = std::function<void(int weight)>;

void setBusyTickHook(BusyTickHook hook);  // an empty hook unbinds
void busyTick(int weight = 1);

}  // namespace common
