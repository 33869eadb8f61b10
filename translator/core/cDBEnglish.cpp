#include "cDBEnglish.h"

#include "OrvoLayout.h"
#include "WordFileCache.h"
#include "common/TextRules.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

void cDBEnglish::setEnglishDBFile(const QString& path) {
    if (QFileInfo(path).isFile()) path_ = path;
}

void cDBEnglish::LoadAllWord() {
    const QFileInfo info(path_);
    if (path_.isEmpty() || !info.isFile()) return;
    const auto records = static_cast<qint32>(std::nearbyint(double(info.size()) / orvo::kWordRecord));
    if (records == count_) return;
    std::optional<WordRecords> data = WordFileCache::readRecords(path_, orvo::kWordRecord);
    if (!data) return;  // the previous table stays
    data_ = std::move(*data);
    count_ = static_cast<qint32>(data_.size() / orvo::kWordRecord);
    computePartition();
}

void cDBEnglish::DestroyAllWord() {
    data_ = {};
    count_ = 0;
    partition_ = {};
}

// The shipped table of letter ranges fits one file only; ours follows whatever file is loaded.
// The words of one letter lie between that letter and the next in the file's order, so two
// bisections per letter find them without reading the whole file.
void cDBEnglish::computePartition() {
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const char16_t next = letter + 1;
        const qint32 first = firstNotBelow(0, count_, QStringView(&letter, 1));
        const qint32 end = firstNotBelow(first, count_, QStringView(&next, 1));
        partition_[letter - u'a'] = first < end ? std::array<qint32, 2>{first, end - 1} : std::array<qint32, 2>{1, 0};
    }
}

qint32 cDBEnglish::firstNotBelow(qint32 from, qint32 end, QStringView word) const {
    while (from < end) {
        const qint32 mid = from + (end - from) / 2;
        if (compareWordAt(mid, word) < 0) from = mid + 1;
        else end = mid;
    }
    return from;
}

QString cDBEnglish::lowerWordAt(qint32 position) const {
    const char* at = data_.constData() + qsizetype(position) * orvo::kWordRecord + 4;
    return common::lowerCase(orvo::readText(at, orvo::kWordText));
}

int cDBEnglish::compareWordAt(qint32 position, QStringView word) const {
    const char* field = data_.constData() + qsizetype(position) * orvo::kWordRecord + 4;
    // Most probes of a bisection differ within the first letters. A difference after plain ASCII
    // letters (no space, NUL or code-page byte) is the same in every reading of the field, so
    // it decides without trimming the padding first; callers look only at the sign.
    int start = 0;
    while (start < orvo::kWordText && field[start] == ' ') ++start;
    for (qsizetype i = 0; i < word.size() && start + i < orvo::kWordText; ++i) {
        const auto c = static_cast<unsigned char>(field[start + i]);
        if (c == ' ' || c == '\0' || c >= 0x80) break;
        const int difference = int(common::lowerUnit(c)) - int(word[i].unicode());
        if (difference != 0) return difference;
    }
    const auto ascii = orvo::asciiText(field, orvo::kWordText);
    if (!ascii) return lowerWordAt(position).compare(word);
    const qsizetype length = std::min(qsizetype(ascii->size()), word.size());
    for (qsizetype i = 0; i < length; ++i) {
        const int difference = int(common::lowerUnit(static_cast<unsigned char>((*ascii)[i]))) - int(word[i].unicode());
        if (difference != 0) return difference;
    }
    return int(qsizetype(ascii->size()) - word.size());
}

cWordEnglish cDBEnglish::recordAt(qint32 position) const {
    const char* at = data_.constData() + qsizetype(position) * orvo::kWordRecord;
    return {orvo::readInt(at), orvo::readText(at + 4, orvo::kWordText),
            orvo::readText(at + 4 + orvo::kWordText, orvo::kWordAbc)};
}

void cDBEnglish::GetEnglishOrder(const QString& spAChar, qint32& lfromi, qint32& lfromTo) const {
    if (spAChar.isEmpty()) return;
    const char16_t c = common::lowerUnit(spAChar[0].unicode());
    if (c < u'a' || c > u'z') return;
    lfromi = partition_[c - u'a'][0];
    lfromTo = partition_[c - u'a'][1];
}

bool cDBEnglish::hasFile() const { return !path_.trimmed().isEmpty() && QFileInfo(path_).isFile(); }

std::vector<cWordEnglish> cDBEnglish::FindEnglishWordInMemoryByStr(const QString& spEngWord, MatchMode epEnum) {
    if (!hasFile()) return {};
    LoadAllWord();
    return FindInTable(spEngWord, epEnum);
}

std::vector<cWordEnglish> cDBEnglish::FindInTable(const QString& spEngWord, MatchMode epEnum) const {
    std::vector<cWordEnglish> found;
    qint32 from = 0, to = 0;
    if (epEnum == MatchMode::Exact || epEnum == MatchMode::Prefix) {
        GetEnglishOrder(spEngWord, from, to);
    } else {
        to = count_ - 1;
    }
    to = std::min(to, count_ - 1);  // a shorter file: only the records that exist

    if (epEnum == MatchMode::Exact) {
        // The file is sorted by the plain comparison, so the walk that stops at the first larger
        // word not beginning with the search word finds exactly the equal run after a bisection.
        for (qint32 i = firstNotBelow(from, to + 1, spEngWord); i <= to && compareWordAt(i, spEngWord) == 0; ++i)
            found.push_back(recordAt(i));
        return found;
    }
    for (qint32 i = from; i <= to; ++i) {
        const QString word = lowerWordAt(i);
        const bool match = epEnum == MatchMode::Prefix     ? word.startsWith(spEngWord)
                           : epEnum == MatchMode::Contains ? word.contains(spEngWord)
                                                           : word.endsWith(spEngWord);
        if (match) found.push_back(recordAt(i));
    }
    return found;
}
