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

    QString summary(const QString& name) const;
};

// What the source lists first for headword h: the first sense of its first general line (of a
// line without field label; else of its first line that is not web-sourced; a note naming the
// base form counts as no sense); for an inflected form whose general lines
// only name its base form, the base form's first general sense of the form's word class ("met":
// the first verb sense of "meet").
QString expectedFirstMeaning(const EcdictWords& source, qsizetype h);

class QualityReport {
public:
    QualityReport();
    ~QualityReport();
    // Loads the two libraries and opens the map database of `wordDir`.
    bool open(const QString& wordDir, QString& error);
    TextQuality measure(const QString& text, const EcdictWords& source);

private:
    struct Dictionary;
    std::unique_ptr<Dictionary> d_;
};
