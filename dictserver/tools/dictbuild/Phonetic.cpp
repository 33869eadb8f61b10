/*
 * Turns ECDICT transcriptions into IPA character by character, and reads the first transcription
 * of each word from an ipa-dict file.
 */
#include "Phonetic.h"

#include <QFile>

QString normalisePhonetic(const QString& ecdict) {
    QString s = ecdict;
    for (QChar& c : s) {
        switch (c.unicode()) {
        case u'\'': c = u'ˈ'; break;
        case u',': c = u'ˌ'; break;
        case u':': c = u'ː'; break;
        case 0x04D9: c = u'ə'; break;  // Cyrillic schwa
        case 0x0454: c = u'ɛ'; break;  // Cyrillic ie
        case 0x03B5: c = u'ɛ'; break;  // Greek epsilon
        case 0x00A0: c = u' '; break;
        default: break;
        }
    }
    return s.trimmed();
}

QHash<QString, QString> loadIpaDict(const QString& path) {
    QHash<QString, QString> ipa;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ipa;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype tab = line.indexOf(u'\t');
        // Lines without a tab, or with nothing before it, are skipped.
        if (tab <= 0) continue;
        // "Cat<TAB>/kæt/, /kat/" gives "kæt" under the key "cat".
        QString first = line.mid(tab + 1).section(QStringLiteral(", "), 0, 0);
        first.remove(u'/');
        if (!first.isEmpty()) ipa.insert(line.left(tab).toLower(), first.trimmed());
    }
    return ipa;
}
