/*
 * Reads one INI value: decodes the file from the code page, then walks its lines noting whether
 * the latest section header matches, and returns the text after the first equals sign of the first
 * matching key.
 */
#include "ClsINI.h"

#include "common/Gb18030.h"
#include "common/TextRules.h"

#include <QFile>

QString ClsINI::VBReadIni(const QString& section, const QString& Key, const QString& File) const {
    QFile file(File);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const QString text = common::fromCodePage(std::string_view(bytes.constData(), bytes.size()));
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const QString trimmed = line.trimmed().toString();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // A header with no closing bracket matches no section, so it also ends any section
            // that matched before it.
            inSection = close > 0 && trimmed.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals < 0) continue;
        if (line.left(equals).trimmed().compare(Key, Qt::CaseInsensitive) != 0) continue;
        // Trimmed again after the cut to 126 characters, so a cut that lands among spaces leaves
        // none trailing.
        return common::trimSpaces(common::trimSpaces(line.mid(equals + 1)).left(126));
    }
    return {};
}
