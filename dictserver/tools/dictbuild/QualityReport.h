#pragma once
// How well a built Word/ folder serves a text, word token by word token, as the reader looks
// words up: an id (exact match, else the inflection rules), meanings, a transcription, and
// whether the first meaning listed is the one a learner should meet first.
#include "EcdictWords.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct TextQuality {
    qsizetype tokens = 0, withId = 0, withMeaning = 0, withIpa = 0;
    // Nouns, verbs, adjectives and adverbs as the tagger reads the text, with meanings; those
    // whose meaning is of another class than their use although one of their use exists, when
    // the first meaning is shown and when the one that fits the sentence is.
    qsizetype contentTokens = 0, misfitFirst = 0, misfitInContext = 0;
    qsizetype fieldFirst = 0;   // first meaning field-tagged ([计], [医], [网络]...)
    qsizetype commonFirst = 0;  // first meaning = expectedFirstMeaning()
    // Words whose first meaning is not the expected one: (tokens, word, shown, expected),
    // most tokens first.
    struct Miss {
        qsizetype tokens;
        QString word, shown, expected;
    };
    std::vector<Miss> misses;
    std::vector<Miss> fieldTagged;  // words whose first meaning is field-tagged, likewise
    // Words shown in context with a meaning of another class than their use: (tokens, word,
    // "tag: shown", the first meaning that fits).
    std::vector<Miss> misfits;

    QString summary(const QString& name) const;
};

// The first meaning chosen for learners of a function word (learnerFirstMeanings()), else what
// the source lists first for headword h: the first sense of its first general line (of a
// line without field label; else of its first line that is not web-sourced; a note naming the
// base form counts as no sense); for an inflected form whose general lines
// only name its base form, the base form's first general sense of the form's word class ("met":
// the first verb sense of "meet").
QString expectedFirstMeaning(const EcdictWords& source, qsizetype h);

class QualityReport {
public:
    QualityReport();
    ~QualityReport();
    // Loads the two libraries and opens the map database of `wordDir`, and the word class
    // file `taggerPath` (empty: the one in `wordDir`; without one no class fit is measured).
    bool open(const QString& wordDir, QString& error, const QString& taggerPath = {});
    TextQuality measure(const QString& text, const EcdictWords& source);

private:
    struct Dictionary;
    struct Shown;
    void measureClassFit(const QString& text, const QHash<QString, qint32>& eidOf, const QHash<qint32, Shown>& shown,
                         TextQuality& q);
    std::unique_ptr<Dictionary> d_;
};
