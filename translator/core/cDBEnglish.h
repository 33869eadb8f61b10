#pragma once
// The word file held in memory: 62-byte records sorted by the lower-cased word.
#include "WordFileCache.h"
#include "cWordEnglish.h"

#include <QString>
#include <array>
#include <vector>

// Match modes of a word search.
enum class MatchMode : int { Exact = 0, Prefix = 1, Contains = 2, Suffix = 3 };

class cDBEnglish {
public:
    QString EnglishDBFile() const { return path_; }
    // Takes the new path only if a file exists there.
    void setEnglishDBFile(const QString& path);

    // Reads the whole file when its record count differs from the loaded one.
    void LoadAllWord();
    void DestroyAllWord();
    // Highest position: the record count (a zero record follows the last one).
    qint32 Count() const { return count_; }

    // Empty when the path is blank or no file is there; reloads first if the record count changed.
    std::vector<cWordEnglish> FindEnglishWordInMemoryByStr(const QString& spEngWord, MatchMode epEnum);
    // The same search over the table as loaded, without looking at the file.
    std::vector<cWordEnglish> FindInTable(const QString& spEngWord, MatchMode epEnum) const;
    bool hasFile() const;
    // The first and last position of the words starting with the first character of `spAChar`;
    // both left unchanged for a character that is no letter a-z.
    void GetEnglishOrder(const QString& spAChar, qint32& lfromi, qint32& lfromTo) const;

private:
    QString lowerWordAt(qint32 position) const;
    // The sign of lowerWordAt(position) compared with `word` as strings compare, without making
    // the string for an ASCII record: the exact search compares a dozen records per word.
    int compareWordAt(qint32 position, QStringView word) const;
    // The first position from `from` up to `end` whose word is not below `word`.
    qint32 firstNotBelow(qint32 from, qint32 end, QStringView word) const;
    cWordEnglish recordAt(qint32 position) const;
    void computePartition();

    QString path_;
    WordRecords data_;
    qint32 count_ = 0;
    // First and last position per letter, computed from the file; first > last when absent.
    std::array<std::array<qint32, 2>, 26> partition_{};
};
