/*
 * Turns an ECDICT CSV, with optional IPA and lemma lists and optional tagger sources, into a Word/
 * folder of two word libraries, a map database and, with a tagger, a word class file. Everything
 * is read and resolved into a DictionaryModel before the disk is touched. The files are then
 * written into a staging folder beside the target, which takes the target's place only once every
 * file is written. Leftovers of an interrupted build are cleared first, and the report is filled
 * only on success.
 */
#include "DictionaryBuild.h"

#include "BaseForms.h"
#include "DictionaryModel.h"
#include "MapDatabaseWriter.h"
#include "Phonetic.h"
#include "TaggerSources.h"
#include "WordLibraryWriter.h"
#include "dictserver/interface/ServerEnums.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>

namespace {

// The new folder takes the old one's place in one step (the two names are exchanged), so a
// kill at any moment leaves a whole Word/ behind; the old one, now under the building name, goes.
bool replaceFolder(const QString& built, const QString& target, QString& error) {
    const QByteArray from = QFile::encodeName(built), to = QFile::encodeName(target);
    // RENAME_EXCHANGE needs an existing target, hence the plain rename when there is none.
    const bool exchanged = QFileInfo::exists(target)
                               ? ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0
                               : ::rename(from.constData(), to.constData()) == 0;
    if (!exchanged) {
        error = QStringLiteral("cannot move the new dictionary to %1: %2").arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // After an exchange the built name holds the previous folder, which is deleted here; after a
    // plain rename nothing is left under it.
    QDir(built).removeRecursively();
    return true;
}

// What a build stopped half way left: its staging folder, and, from builds that moved the old
// folder aside first, that old folder (put back when it is the only dictionary left).
void clearLeftovers(const QString& target, const QString& staging) {
    const QString old = target + QStringLiteral(".old");
    // The .old folder is put back only when no target exists, so an existing target is never
    // replaced; whatever still sits under .old is then deleted.
    if (!QFileInfo::exists(target) && QFileInfo(old).isDir()) QDir().rename(old, target);
    QDir(old).removeRecursively();
    QDir(staging).removeRecursively();
}

// "London", "April": a capital and a small letter; not "ALICE", an acronym's.
bool isSpeltAsName(const QString& word) {
    // "London" has 6 characters, with 'L' upper and 'o' lower, so it is true; "ALICE" has no
    // lower-case letter and "A" is too short, so both are false.
    return word.size() > 1 && word[0].isUpper() && std::any_of(word.begin() + 1, word.end(), [](QChar c) { return c.isLower(); });
}

}  // namespace

QString BuildReport::text() const {
    QString s = QStringLiteral(
                    "headwords %1\nmeanings %2\npairings %3\ntranscriptions %4\nlessons %5\n")
                    .arg(headwords)
                    .arg(meanings)
                    .arg(pairings)
                    .arg(transcriptions)
                    .arg(lessons);
    if (tooLongHeadwords) s += QStringLiteral("headwords left out (too long) %1\n").arg(tooLongHeadwords);
    if (refusedValues) s += QStringLiteral("values the libraries refused %1\n").arg(refusedValues);
    if (taggedWords) s += QStringLiteral("word classes %1 words, %2 rules\n").arg(taggedWords).arg(tagRules);
    // Milliseconds are shown as seconds with one decimal, so 12345 gives "12.3"; the three
    // optional lines appear only when their counts are non-zero.
    return s + QStringLiteral("time %1 s\n").arg(double(milliseconds) / 1000.0, 0, 'f', 1);
}

bool buildDictionary(const QString& csvPath, const QString& ipaPath, const QString& lemmaPath, const QString& wordDir,
                     BuildReport& report, QString& error, const TaggerSource& taggerSource) {
    QElapsedTimer clock;
    clock.start();
    // Without a brill folder there is no tagger, so there is no use order, no proper entries and
    // no word class file. Any of its sources failing stops the build before the CSV is opened.
    std::optional<wordclass::Tagger> tagger;
    if (!taggerSource.brillDir.isEmpty()) {
        tagger.emplace();
        if (!readBrillLexicon(taggerSource.brillDir, *tagger, error) ||
            (!taggerSource.rulesPath.isEmpty() && !readRules(taggerSource.rulesPath, *tagger, error)) ||
            !addOwnData(*tagger, error))
            return false;
    }
    QFile csv(csvPath);
    if (!csv.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(csvPath, csv.errorString());
        return false;
    }
    DictionaryModelBuilder builder(ipaPath.isEmpty() ? QHash<QString, QString>() : loadIpaDict(ipaPath),
                                   lemmaPath.isEmpty() ? QHash<QString, QString>() : loadLemmaList(lemmaPath));
    if (tagger) builder.setUseOrder(&*tagger);
    const QByteArray data = csv.readAll();
    if (!parseEcdict(data, [&](const EcdictEntry& e) { builder.add(e); }, error)) {
        error = csvPath + QStringLiteral(": ") + error;
        return false;
    }
    const DictionaryModel model = builder.build();
    // Added after build(), so the use order came from the lexicon as read; these entries are in
    // the tagger when it is saved below.
    if (tagger)
        for (const QString& headword : model.english)
            if (isSpeltAsName(headword) && tagger->tagsOf(headword).contains("NNP")) tagger->addProperEntry(headword);

    // "Word/" and "Word" both give "Word.building", since cleanPath drops the trailing slash.
    const QString staging = QDir::cleanPath(wordDir) + QStringLiteral(".building");
    // Cleared before mkpath so files from a killed build never mix into this one.
    clearLeftovers(QDir::cleanPath(wordDir), staging);
    if (!QDir().mkpath(staging)) {
        error = QStringLiteral("cannot create %1").arg(staging);
        return false;
    }
    const QDir out(staging);
    const WordLibraryResult english = writeWordLibrary(model.english, out.filePath("language1.lib"), enumEnglish);
    // The Chinese library is written only after the English one succeeded; the error reported is
    // that of whichever failed.
    const WordLibraryResult chinese =
        english.ok ? writeWordLibrary(model.chinese, out.filePath("language2.lib"), enumChinese) : WordLibraryResult{};
    if (!english.ok || !chinese.ok) {
        error = english.ok ? chinese.error : english.error;
    } else if (writeMapDatabase(model, out.filePath("WordMapDB.mdb"), error) &&
               (!tagger || tagger->save(out.filePath(wordclass::Tagger::fileName()), error)) &&
               replaceFolder(staging, QDir::cleanPath(wordDir), error)) {
        // Reached only after the swap, so a failed build leaves the report untouched.
        report.taggedWords = tagger ? tagger->wordCount() : 0;
        report.tagRules = tagger ? tagger->ruleCount() : 0;
        report.headwords = static_cast<qsizetype>(model.english.size());
        report.meanings = static_cast<qsizetype>(model.chinese.size());
        report.pairings = static_cast<qsizetype>(model.pairings.size());
        report.transcriptions = static_cast<qsizetype>(model.transcriptions.size());
        report.lessons = static_cast<qsizetype>(model.lessons.size());
        report.tooLongHeadwords = model.tooLongHeadwords;
        report.refusedValues = english.refused + chinese.refused;
        report.milliseconds = clock.elapsed();
        return true;
    }
    // Every failing path ends here with error already set; a failed swap also leaves the new
    // folder under the staging name.
    QDir(staging).removeRecursively();
    return false;
}
