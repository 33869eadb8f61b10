#pragma once
// Enumerations of the dictionary server's public interface, for its clients. The engine owns
// them: it knows nothing of the bus, and the interface passes its values on unchanged.
#include "dictserver/engine/ServerEnums.h"
