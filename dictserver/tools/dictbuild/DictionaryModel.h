#pragma once
// Everything a Word/ folder holds, worked out from ECDICT rows before anything is written.
#include "EcdictWords.h"

#include <QHash>
#include <QString>
#include <vector>

struct DictionaryModel {
    struct Pairing {
        qint32 eid, cid, cxa, cxb, pron;  // cxa: rankedClass()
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
    std::vector<Pairing> pairings;        // Mid n is element n - 1, a word's pairings together in reading order
    std::vector<qint32> wordPron;         // per Eid - 1: abc id or 0
    std::vector<qint32> firstPairing;     // per Eid - 1: index of its first pairing; size()+1 entries
    std::vector<Lesson> lessons;
    qsizetype tooLongHeadwords = 0;       // left out: longer than a library buffer
};

// A word's pairings are listed by weight (State), then by word class id, highest first. The
// weight stays 0 until a learner raises it, so that one raise puts a meaning first and clearing
// it gives the reading order back: that order lives in the class ids, which carry a meaning's
// place within its word beside its word class. The CXA table holds a row for every id.
constexpr int kClassSlots = 16;    // word class Aid 0 (none) to 15
constexpr int kRankedPlaces = 256;  // places told apart; later meanings share the last one
qint32 rankedClass(int place, int aid);

// Collects rows one by one; build() then resolves letter case, meanings, classes and lessons.
class DictionaryModelBuilder {
public:
    // ipaFallback: lower-case word -> IPA, for words whose row has no transcription; lemmas:
    // lower-case form -> base form, for inflected forms whose rows do not name it.
    explicit DictionaryModelBuilder(QHash<QString, QString> ipaFallback = {}, QHash<QString, QString> lemmas = {});
    void add(const EcdictEntry& entry) { words_.add(entry); }
    // The lexicon that puts a word's classes in the order of use (EcdictWords::orderedLines).
    void setUseOrder(const wordclass::Tagger* tagger) { words_.setUseOrder(tagger); }
    DictionaryModel build() const;

    static constexpr int kLessonSize = 50;

private:
    QHash<QString, QString> ipa_;
    EcdictWords words_;
};
