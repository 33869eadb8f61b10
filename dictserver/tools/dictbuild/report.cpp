// dictreport [--lemma FILE] [--misses N] [--tagger FILE] ECDICT_CSV WORD_DIR TEXT...
// For each text: the share of word tokens that get a dictionary id, a meaning and a
// transcription from WORD_DIR, the share whose first meaning is field-tagged or is the
// source's common sense, and the share of content words shown with a meaning of another class
// than their use in the sentence.
#include "BaseForms.h"
#include "QualityReport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("How well a built Word/ folder serves texts."));
    args.addHelpOption();
    const QCommandLineOption lemma(QStringLiteral("lemma"),
                                   QStringLiteral("Lemma list (default: lemma.en.txt beside the CSV, when present)."),
                                   QStringLiteral("file"));
    const QCommandLineOption misses(QStringLiteral("misses"),
                                    QStringLiteral("List the N most frequent words whose first meaning is not the "
                                                   "source's common sense, those whose first meaning is field-tagged, "
                                                   "and those shown in context with a meaning of another class than "
                                                   "their use (tag: shown, and the meaning that fits)."),
                                    QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption tagger(QStringLiteral("tagger"),
                                    QStringLiteral("Word class file that tags the texts (default: wordclass.txt in the "
                                                   "folder, when present); a folder built without one is measured as "
                                                   "the reader showed it, first meanings under every word."),
                                    QStringLiteral("file"));
    args.addOption(lemma);
    args.addOption(misses);
    args.addOption(tagger);
    args.addPositionalArgument(QStringLiteral("csv"), QStringLiteral("ECDICT CSV file the folder was built from"));
    args.addPositionalArgument(QStringLiteral("word-dir"), QStringLiteral("the Word/ folder"));
    args.addPositionalArgument(QStringLiteral("text"), QStringLiteral("UTF-8 text files"), QStringLiteral("text..."));
    args.process(app);
    const QStringList pos = args.positionalArguments();
    if (pos.size() < 3) args.showHelp(2);

    // An explicit --lemma must name an existing file, and a missing one ends the run with 2.
    QString lemmaPath = args.value(lemma);
    if (args.isSet(lemma) && !QFileInfo(lemmaPath).isFile()) {
        std::fprintf(stderr, "dictreport: %s: no such file\n", qPrintable(lemmaPath));
        return 2;
    }
    // The default path beside the CSV is not checked for existence here, unlike an explicit
    // --lemma.
    if (lemmaPath.isEmpty()) lemmaPath = QFileInfo(pos[0]).dir().filePath(QStringLiteral("lemma.en.txt"));
    // The lemma list is loaded before any CSV entry is added, so every entry is added with the
    // base forms already known.
    EcdictWords source(loadLemmaList(lemmaPath));
    QFile csv(pos[0]);
    QString error;
    if (!csv.open(QIODevice::ReadOnly) || !parseEcdict(csv.readAll(), [&](const EcdictEntry& e) { source.add(e); }, error)) {
        // When the file could not be opened, `error` is still empty and the file's own error
        // string is shown instead.
        std::fprintf(stderr, "dictreport: %s: %s\n", qPrintable(pos[0]), qPrintable(error.isEmpty() ? csv.errorString() : error));
        return 1;
    }
    QualityReport report;
    // An empty --tagger value lets open() use the word class file in the folder.
    if (!report.open(pos[1], error, args.value(tagger))) {
        std::fprintf(stderr, "dictreport: %s\n", qPrintable(error));
        return 1;
    }
    // Texts are measured in order, each against the same open report; the first unreadable text
    // ends the run with 1, after the summaries of the earlier texts have been printed.
    for (const QString& path : pos.mid(2)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "dictreport: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return 1;
        }
        const TextQuality q = report.measure(QString::fromUtf8(file.readAll()), source);
        std::fputs(qPrintable(q.summary(QFileInfo(path).fileName())), stdout);
        // A missing or non-numeric --misses value reads as 0, which prints only the summary and
        // none of the three lists.
        const qsizetype shown = args.value(misses).toLongLong();
        // Each pair is a heading and one of the TextQuality lists, printed in this order.
        for (const auto& [title, list] : {std::pair{"first meaning not the common sense", &q.misses},
                                          {"first meaning field-tagged", &q.fieldTagged},
                                          {"in context of another class than the use", &q.misfits}}) {
            // The heading appears only when something will be listed under it.
            if (shown > 0 && !list->empty()) std::printf(" %s:\n", title);
            // Prints at most N entries, taken from the front of each list, which is ordered most
            // tokens first; with N = 5 and three entries, all three are printed.
            for (qsizetype i = 0; i < std::min(shown, qsizetype(list->size())); ++i) {
                const TextQuality::Miss& m = (*list)[std::size_t(i)];
                // Each entry is token count, word, the meaning shown and the source's meaning; for
                // the class-fit list the shown part already reads "tag: meaning".
                std::printf("  %lld %s: %s (source: %s)\n", static_cast<long long>(m.tokens), qPrintable(m.word),
                            qPrintable(m.shown), qPrintable(m.expected));
            }
        }
    }
    return 0;
}
