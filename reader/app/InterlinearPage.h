#pragma once
// A page as interlinear text for a terminal: the English line, under each word its
// transcription, under that its first meaning, columns aligned by display width.
#include "reader/core/PageCollection.h"

#include <QString>

namespace interlinear {

QString render(const PageCollection& page, int width = 100);
int displayWidth(QStringView text);

}  // namespace interlinear
