/*
 * Looks an English word up through the trainer's files. The word file gives the matching word ids,
 * the word index maps each id to link records, and the meaning file gives the Chinese text of each
 * link. CheckFiles must run before FindInCheckedFiles, since it sets the paths, loads the tables
 * and records which files exist; FindWordByOnlyAEnglish runs both in that order. Each index table
 * keeps the first path it is given for the object's life.
 */
#include "cWordSearch.h"

#include "OrvoLayout.h"
#include "WordFileCache.h"
#include "common/TextRules.h"

#include <algorithm>

// A missing or unreadable file gives an empty table, which matches no key.
const WordRecords& cWordSearch::IndexTable::records() const {
    // data is mutable so const lookups can fill it; the empty table left by a failed read is kept,
    // so a missing file is not retried.
    if (!data) data = WordFileCache::readRecords(path, orvo::kIndexRecord).value_or(WordRecords{});
    return *data;
}

qint32 cWordSearch::IndexTable::highest() const {
    // Positions run from 1 to this value; with N records it is N - 1, and -1 for an empty table,
    // which makes every search find nothing.
    return static_cast<qint32>(records().size() / orvo::kIndexRecord) - 1;
}

cWordIndex cWordSearch::IndexTable::at(qint32 position) const {
    const char* p = records().constData() + qsizetype(position) * orvo::kIndexRecord;
    return {orvo::readInt(p), orvo::readInt(p + 4), orvo::readInt(p + 8)};
}

qint32 cWordSearch::IndexTable::wordId(qint32 position) const {
    return orvo::readInt(records().constData() + qsizetype(position) * orvo::kIndexRecord + 4);
}

void cWordSearch::IndexTable::load(const QString& file) {
    path = file;
    // Dropping the data makes the next records() call read the new path.
    data.reset();
    loaded = true;
}

void cWordSearch::LoadIndexFiles(const QString& mainIndex, const QString& chineseIndex,
                                 const QString& englishIndex) {
    // Each table takes a path only on the first call; later paths are ignored for it.
    if (!main_.loaded) main_.load(mainIndex);
    if (!chinese_.loaded) chinese_.load(chineseIndex);
    if (!english_.loaded) english_.load(englishIndex);
}

std::vector<qint32> cWordSearch::indexSearchOrder(const std::function<qint32(qint32)>& keyAt, qint32 m, qint32 k) {
    std::vector<qint32> order;
    // A key outside the first and last keys ends the search at once, as does a table with no
    // positions.
    if (m <= 0 || k < keyAt(1) || k > keyAt(m)) return order;
    auto run = [&](qint32 position, int direction) {
        for (; position >= 1 && position <= m && keyAt(position) == k; position += direction) order.push_back(position);
    };
    if (k == keyAt(1)) {
        order.push_back(1);
        run(2, +1);
    } else if (k == keyAt(m)) {
        order.push_back(m);
        run(m - 1, -1);
    } else {
        // Example: keys 3, 5, 7, 7, 9 at positions 1 to 5 and k = 7: mid 2 holds 5 so lo becomes
        // 2, mid 3 holds 7, and the order is 3, then 4; the runs stop at 9 and at 5.
        qint32 lo = 0, hi = m;
        while (hi - lo > 1) {
            const qint32 mid = lo + (hi - lo) / 2;
            const qint32 key = keyAt(mid);
            if (key < k) {
                lo = mid;
            } else if (key > k) {
                hi = mid;
            } else {
                order.push_back(mid);
                run(mid + 1, +1);
                run(mid - 1, -1);
                break;
            }
        }
    }
    return order;
}

std::vector<cWordIndex> cWordSearch::FindWordByEnglisIndex(qint32 k) const {
    std::vector<cWordIndex> found;
    if (!english_.loaded) return found;
    const auto keyAt = [this](qint32 position) { return english_.wordId(position); };
    for (qint32 position : indexSearchOrder(keyAt, english_.highest(), k)) {
        const cWordIndex record = english_.at(position);
        // A record sharing its link id with an earlier one is skipped.
        const bool known = std::any_of(found.begin(), found.end(),
                                       [&](const cWordIndex& r) { return r.lIndex == record.lIndex; });
        if (!known) found.push_back(record);
    }
    return found;
}

std::vector<cAWord> cWordSearch::FindWordByOnlyAEnglish(const QString& spBeWord, const QString& /*spLessonMapFile*/,
                                                        const QString& spMainIndexFile, const QString& spChinIndexFile,
                                                        const QString& spEngIndexFile, const QString& spChineseFile,
                                                        const QString& spEnglishFile) {
    CheckFiles(spMainIndexFile, spChinIndexFile, spEngIndexFile, spChineseFile, spEnglishFile);
    return FindInCheckedFiles(spBeWord);
}

void cWordSearch::CheckFiles(const QString& spMainIndexFile, const QString& spChinIndexFile,
                             const QString& spEngIndexFile, const QString& spChineseFile,
                             const QString& spEnglishFile) {
    LoadIndexFiles(spMainIndexFile, spChinIndexFile, spEngIndexFile);
    if (!oDBE) oDBE = std::make_unique<cDBEnglish>();
    oDBE->setEnglishDBFile(spEnglishFile);
    englishFound_ = oDBE->hasFile();
    oDBE->LoadAllWord();
    if (!oDBC) oDBC = std::make_unique<cDBChinese>();
    oDBC->setChineseDBFile(spChineseFile);
    chineseFound_ = oDBC->hasFile();
    oDBC->LoadAllWord();
}

std::vector<cAWord> cWordSearch::FindInCheckedFiles(const QString& spBeWord) const {
    std::vector<cAWord> result;
    if (!englishFound_) return result;
    // The word table compares lower-cased words, so the search word is lower-cased too.
    for (const cWordEnglish& english : oDBE->FindInTable(common::lowerCase(spBeWord), epEnum)) {
        for (const cWordIndex& link : FindWordByEnglisIndex(english.lEIndex)) {
            const bool known = std::any_of(result.begin(), result.end(),
                                           [&](const cAWord& w) { return w.lIndex == link.lIndex; });
            if (known) continue;
            result.push_back({link.lIndex, link.lEIndex, link.lCindex, english.sEnglish, english.sABC, {}});
            // Breaks only the inner loop: the first word can add two links, and once two are held
            // each later word adds at most one.
            if (result.size() >= 2) break;
        }
    }
    if (chineseFound_)
        for (cAWord& entry : result) entry.sChinese = oDBC->FindInTable(entry.lCindex).sChinese;
    return result;
}
