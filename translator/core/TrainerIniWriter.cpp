/*
 * Writes a one-key INI file through common::toCodePage, with CRLF line ends, via QSaveFile.
 */
#include "TrainerIniWriter.h"

#include "common/Gb18030.h"

#include <QSaveFile>

bool TrainerIniWriter::write(const QString& iniFile, const QString& systemLibrary, QString& error) {
    // A line break in the value would end it and start a new line, so such paths are refused like
    // overlong ones.
    if (systemLibrary.size() > 126 || systemLibrary.contains(u'\n') || systemLibrary.contains(u'\r')) {
        error = QStringLiteral("the system library path cannot be stored in an INI value: ") + systemLibrary;
        return false;
    }
    const QByteArray bytes =
        common::toCodePage(QStringLiteral("[WordWispen]\r\nSystem.mdb=") + systemLibrary + QStringLiteral("\r\n"));
    QSaveFile out(iniFile);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit()) return true;
    error = iniFile + QStringLiteral(": ") + out.errorString();
    return false;
}
