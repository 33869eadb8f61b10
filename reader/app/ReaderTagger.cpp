/*
 * Loads the tagger file from Word/ under the program folder; on failure it logs the load error
 * under the tarnlow.wordclass category and returns the empty optional.
 */
#include "reader/app/ReaderTagger.h"

#include <QDir>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcReaderTagger, "tarnlow.wordclass")

std::optional<wordclass::Tagger> loadReaderTagger(const QString& programFolder) {
    const QString path = QDir(programFolder).filePath(QStringLiteral("Word/") + wordclass::Tagger::fileName());
    QString error;
    std::optional<wordclass::Tagger> tagger = wordclass::Tagger::load(path, error);
    if (!tagger)
        qCWarning(lcReaderTagger).noquote() << "no word classes (" + error + "); every word shows its first meaning";
    return tagger;
}
