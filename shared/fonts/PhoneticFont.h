#pragma once
// The phonetic font family that transcriptions name is an alias: the programs ship a
// fontconfig file that maps it to an installed IPA font. Call before the first font is used.
#include <QString>

namespace phoneticfont {

// The alias file beside the programs (fonts/phonetic-font.conf of `programFolder`);
// false when it is missing or fontconfig refuses it (transcriptions then use the default font).
bool load(const QString& programFolder);

}  // namespace phoneticfont
