// The INI reader: the key the translator asks for, and a section and key taken from the input.
#include "ClsINI.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, qsizetype(size));
    const QString path = fuzz::writeFile(QStringLiteral("WordWispon.ini"), bytes);
    const ClsINI ini;
    (void)ini.VBReadIni(QStringLiteral("WordWispen"), QStringLiteral("System.mdb"), path);
    // The first line names a section and a key, as "section=key".
    const QString first = QString::fromUtf8(bytes.first(std::min<qsizetype>(bytes.size(), 64)));
    const QString line = first.section(u'\n', 0, 0);
    (void)ini.VBReadIni(line.section(u'=', 0, 0), line.section(u'=', 1), path);
    return 0;
}
