/*
 * Finds the base form an inflected word comes from, either in an ECDICT exchange field or in the
 * lemma list file.
 */
#include "BaseForms.h"

#include <QFile>

QString exchangeBase(const QString& exchange) {
    for (QStringView item : QStringView(exchange).split(u'/'))
        if (item.startsWith(u"0:")) return item.mid(2).trimmed().toString();
    return {};
}

QHash<QString, QString> loadLemmaList(const QString& path) {
    QHash<QString, QString> base;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return base;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u';')) continue;
        const qsizetype arrow = line.indexOf(QStringLiteral("->"));
        if (arrow <= 0) continue;
        // For "be/4109826 -> is" the lemma is "be": the part after the slash is dropped.
        const QString lemma = line.left(arrow).section(u'/', 0, 0).trimmed().toLower();
        if (lemma.isEmpty()) continue;
        for (const QString& form : line.mid(arrow + 2).split(u',', Qt::SkipEmptyParts)) {
            const QString key = form.trimmed().toLower();
            // A form already mapped keeps its first lemma, and a form equal to its own lemma is
            // never stored.
            if (!key.isEmpty() && key != lemma && !base.contains(key)) base.insert(key, lemma);
        }
    }
    return base;
}
