/*
 * Looks for the alias file under programFolder/fonts and has fontconfig's current configuration
 * parse and load it, with errors reported. Returns true only when the file exists, a current
 * configuration is found and the load succeeds.
 */
#include "shared/fonts/PhoneticFont.h"

#include <QFile>
#include <fontconfig/fontconfig.h>

namespace phoneticfont {

bool load(const QString& programFolder) {
    const QString path = programFolder + QStringLiteral("/fonts/phonetic-font.conf");
    if (!QFile::exists(path)) return false;
    FcConfig* config = FcConfigGetCurrent();
    return config && FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(QFile::encodeName(path).constData()), FcTrue);
}

}  // namespace phoneticfont
