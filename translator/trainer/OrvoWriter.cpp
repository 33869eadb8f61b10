/*
 * Sorts the words by their lower-cased English, writes one fixed-size record per word, and gives
 * each distinct meaning text one record whose id equals its position. Each word–meaning pair
 * becomes a Link. The same links are written as three indexes: the main index in creation order,
 * the word index arranged for the reader's bisection, and the meaning index sorted by meaning id.
 * All records are built in memory first, so a text that does not fit its field stops the run
 * before any file is saved.
 */
#include "OrvoWriter.h"

#include "OrvoLayout.h"
#include "cWordSearch.h"
#include "common/TextRules.h"

#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <algorithm>

namespace {

// One word–meaning pair: `id` is its 1-based creation number, `word` and `meaning` are record ids
// in the word and meaning files.
struct Link {
    qint32 id, word, meaning;
};

// Link n lands at record n because record 0 stays zero; two links give three records of
// kIndexRecord bytes.
QByteArray indexFile(const std::vector<Link>& links) {
    // Position 0 is never matched by a search: it holds a zero record.
    QByteArray bytes((links.size() + 1) * orvo::kIndexRecord, '\0');
    char* at = bytes.data() + orvo::kIndexRecord;
    for (const Link& link : links) {
        orvo::writeInt(at, link.id);
        orvo::writeInt(at + 4, link.word);
        orvo::writeInt(at + 8, link.meaning);
        at += orvo::kIndexRecord;
    }
    return bytes;
}

// QSaveFile replaces the file only on commit, so a failed open, a short write or a failed commit
// leaves any old file in place and puts the path and Qt's reason in `error`.
bool save(const QString& path, const QByteArray& bytes, QString& error) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    error = path + QStringLiteral(": ") + file.errorString();
    return false;
}

}  // namespace

bool OrvoWriter::write(const QString& folder, std::vector<TrainerWord> words, QString& error) {
    // A stable sort keeps the input order of words that differ only in letter case; word ids then
    // follow this sorted position.
    std::stable_sort(words.begin(), words.end(), [](const TrainerWord& a, const TrainerWord& b) {
        return common::lowerCase(a.english) < common::lowerCase(b.english);
    });

    QByteArray wordFile(words.size() * orvo::kWordRecord, '\0');
    // The blank record takes id 0, so the first real meaning gets id 1.
    QByteArray meaningFile(orvo::kMeaningRecord, '\0');  // id 0 is no meaning
    orvo::writeText(meaningFile.data() + 4, orvo::kMeaningText, {});
    QHash<QString, qint32> meaningIds;
    std::vector<Link> links;
    for (size_t i = 0; i < words.size(); ++i) {
        const TrainerWord& word = words[i];
        const auto id = qint32(i + 1);
        char* record = wordFile.data() + i * orvo::kWordRecord;
        orvo::writeInt(record, id);
        // A word or phonetic that does not fit its field fails the whole write before any file is
        // saved.
        if (!orvo::writeText(record + 4, orvo::kWordText, word.english) ||
            !orvo::writeText(record + 4 + orvo::kWordText, orvo::kWordAbc, word.phonetic)) {
            error = QStringLiteral("does not fit its field: ") + word.english;
            return false;
        }
        for (const QString& meaning : word.meanings) {
            // operator[] inserts 0 for an unseen text; 0 can mean "not yet assigned" because real
            // ids start at 1. The same text under another word reuses its id.
            qint32& meaningId = meaningIds[meaning];
            if (!meaningId) {
                // The id is the current record count: after the blank record and two meanings
                // there are three records, so the next id is 3.
                meaningId = qint32(meaningFile.size() / orvo::kMeaningRecord);
                QByteArray next(orvo::kMeaningRecord, '\0');
                orvo::writeInt(next.data(), meaningId);
                if (!orvo::writeText(next.data() + 4, orvo::kMeaningText, meaning)) {
                    error = QStringLiteral("meaning does not fit its field: ") + meaning;
                    return false;
                }
                meaningFile += next;
            }
            // Links are created word by word with ascending word ids, so `links` is already sorted
            // by word.
            links.push_back({qint32(links.size() + 1), id, meaningId});
        }
    }

    // The word index is in word order; within one word the records are placed so that the
    // reader's bisection meets them in the trainer's order, primary meaning first.
    std::vector<Link> byWord(links.size());
    // Maps a 1-based position to that link's word id, giving the search a sorted key array.
    const auto keyAt = [&](qint32 position) { return links[position - 1].word; };
    const auto m = qint32(links.size());
    for (qint32 start = 1; start <= m;) {
        qint32 end = start;
        while (end < m && keyAt(end + 1) == keyAt(start)) ++end;
        // For the run start..end of one word, the i-th link in trainer order goes to the position
        // order[i]; positions are 1-based, hence the -1.
        const std::vector<qint32> order = cWordSearch::indexSearchOrder(keyAt, m, keyAt(start));
        for (size_t i = 0; i < order.size(); ++i) byWord[order[i] - 1] = links[start - 1 + i];
        start = end + 1;
    }
    std::vector<Link> byMeaning = links;
    // Stable, so links sharing a meaning stay in word order.
    std::stable_sort(byMeaning.begin(), byMeaning.end(), [](const Link& a, const Link& b) { return a.meaning < b.meaning; });

    QDir().mkpath(folder);
    const QString base = QDir(folder).absolutePath() + u'/';
    // && stops at the first file that fails; files saved before it stay written.
    return save(base + QStringLiteral("wordEnglish.orvo"), wordFile, error) &&
           save(base + QStringLiteral("wordChinese.orvo"), meaningFile, error) &&
           save(base + QStringLiteral("mIndex.orvo"), indexFile(links), error) &&
           save(base + QStringLiteral("eIndex.orvo"), indexFile(byWord), error) &&
           save(base + QStringLiteral("cIndex.orvo"), indexFile(byMeaning), error);
}
