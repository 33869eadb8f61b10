#include "funcserver/clsManger.h"

#include "funcserver/clsServerManger.h"

// The status object exists from start-up, so every caller simply gets its path.
QDBusObjectPath clsManger::getDictionaryManger() { return QDBusObjectPath(clsServerManger::path); }
