#pragma once
// ECDICT rows gathered into the headwords a word library holds (spellings that differ only in
// letter case are one headword), with each headword's meaning lines in the order a learner
// should meet them.
#include "EcdictCsv.h"
#include "TranslationSplitter.h"

#include <QHash>
#include <QString>
#include <vector>

namespace wordclass {
class Tagger;
}

// Equal for texts that a word library takes as one value: each UTF-16 unit lower-cased.
QString libraryKey(QStringView text);

// The first meaning chosen for learners of the most frequent function words (a: 一个): lower-case
// word -> one of the source's own senses for it, with the class (Aid) the table gives it where
// the source's line gives none (0 otherwise).
struct LearnerMeaning {
    QString meaning;
    int wordClass = 0;
};
const QHash<QString, LearnerMeaning>& learnerFirstMeanings();

// Smaller is more frequent; unranked rows come last.
int frequencyRank(const EcdictEntry& e);

class EcdictWords {
public:
    // lemmas: lower-case form -> lower-case base form, for forms whose rows name no base.
    explicit EcdictWords(QHash<QString, QString> lemmas = {});
    // The lexicon that orders a word's classes by use; without one they keep the source's order.
    void setUseOrder(const wordclass::Tagger* tagger) { tagger_ = tagger; }
    // Rows with an empty word are ignored.
    void add(const EcdictEntry& entry);

    // Headwords in order of first appearance.
    qsizetype size() const { return static_cast<qsizetype>(groups_.size()); }
    // The rows of headword h, the most frequent spelling first: it speaks for the headword.
    const std::vector<int>& rows(qsizetype h) const { return groups_[static_cast<std::size_t>(h)]; }
    const EcdictEntry& row(int i) const { return entries_[static_cast<std::size_t>(i)]; }
    const EcdictEntry& head(qsizetype h) const { return row(rows(h).front()); }
    // -1 when the word is not a headword.
    qsizetype find(QStringView word) const;

    // The meaning lines of all rows of h, in source order.
    std::vector<MeaningLine> sourceLines(qsizetype h) const;
    // The headword h is a form of (from its lines, its exchange field or the lemma list), when
    // h itself says nothing more than that: all its general lines point at the base form or are
    // abbreviations. -1 otherwise, or when the base has no general meaning to show.
    qsizetype pureInflectionBase(qsizetype h) const;
    // The headword h is a form of, by any of those sources; -1 when none is a headword.
    qsizetype baseForm(qsizetype h) const;
    // The word classes (Aid) an inflected form h shares with its base form: verbs for "went",
    // nouns for "cats", adjectives and adverbs for "better"; empty when its rows do not say.
    QList<int> inflectionClasses(qsizetype h) const;
    // Reading order: the general lines, by how often the word is used in their class (the
    // lexicon's order; a class it never names, or no class, after those it names) and within a
    // class in the source's order; then field-tagged lines, and web-sourced lines last. An
    // inflected form also shows its base form's general lines of the form's word classes: all
    // of them for a pure inflection, and for a form with senses of its own when the lexicon
    // says it is used as an inflection ("found": find's senses before its own "to found").
    // A word of learnerFirstMeanings() has that meaning first. Notes naming the base form come
    // after the general senses, or after the field-tagged ones when there is no general sense.
    std::vector<MeaningLine> orderedLines(qsizetype h) const;

private:
    qsizetype baseForm(qsizetype h, const std::vector<MeaningLine>& lines) const;
    qsizetype pureInflectionBase(qsizetype h, const std::vector<MeaningLine>& lines) const;
    QList<int> inflectionClasses(qsizetype h, const std::vector<MeaningLine>& lines) const;

    QHash<QString, QString> lemmas_;
    const wordclass::Tagger* tagger_ = nullptr;
    std::vector<EcdictEntry> entries_;
    std::vector<std::vector<int>> groups_;
    QHash<QString, qsizetype> groupOf_;
};
