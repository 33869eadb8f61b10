#pragma once
// The reader's name, as its window, splash and about box show it.
#include <QString>

inline QString readerProduct() { return QStringLiteral("Brindlemark"); }
