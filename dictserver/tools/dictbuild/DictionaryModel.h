#pragma once
// Everything a Word/ folder holds, worked out from ECDICT rows before anything is written.
#include "EcdictCsv.h"

#include <QHash>
#include <QString>
#include <vector>

struct DictionaryModel {
    struct Pairing {
        qint32 eid, cid, cxa, cxb, pron;
    };
    struct Lesson {
        QString name;      // "CET4 第 3 课"
        QString category;  // "CET4"
        int categoryOrder;
        int number;                // 1-based within its category
        std::vector<qint32> eids;  // in frequency order
    };

    // FixID n is element n - 1; FixIDs follow the first appearance of a word in the source,
    // so the same source always gives the same numbers.
    std::vector<QString> english;
    std::vector<QString> chinese;
    std::vector<QString> fields;          // CXB texts, Bid n is element n - 1
    std::vector<QString> transcriptions;  // abc ids likewise
    std::vector<Pairing> pairings;        // Mid n is element n - 1, a word's pairings together
    std::vector<qint32> wordPron;         // per Eid - 1: abc id or 0
    std::vector<qint32> firstPairing;     // per Eid - 1: index of its first pairing; size()+1 entries
    std::vector<Lesson> lessons;
    qsizetype tooLongHeadwords = 0;       // left out: longer than a library buffer
};

// Collects rows one by one; build() then resolves letter case, meanings, classes and lessons.
class DictionaryModelBuilder {
public:
    // ipaFallback: lower-case word -> IPA, for words whose row has no transcription.
    explicit DictionaryModelBuilder(QHash<QString, QString> ipaFallback = {});
    void add(const EcdictEntry& entry);
    DictionaryModel build() const;

    static constexpr int kLessonSize = 50;

private:
    QHash<QString, QString> ipa_;
    std::vector<EcdictEntry> entries_;
    std::vector<std::vector<int>> groups_;  // entries that are one word apart from letter case
    QHash<QString, int> groupOf_;
};

// Equal for texts that a word library takes as one value: each UTF-16 unit lower-cased.
QString libraryKey(QStringView text);
