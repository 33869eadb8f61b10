#pragma once
// The words of the vocabulary trainer's files, chosen from ECDICT rows.
#include "EcdictCsv.h"

#include <QString>
#include <QStringList>
#include <vector>

struct TrainerWord {
    QString english;
    QString phonetic;
    QStringList meanings;  // one text per line of the translation, primary first
};

class TrainerVocabulary {
public:
    // Takes a row when a page token can reach it and a learner is likely to meet it: one word
    // of letters, digits and apostrophes starting with a letter, that fits its field, with a
    // frequency rank or an exam or core-list tag, and with a translation.
    void add(const EcdictEntry& entry);
    const std::vector<TrainerWord>& words() const { return words_; }

    // One meaning text per translation line: its word class, its senses joined by Chinese
    // commas (the translator's short meaning stops only at Chinese marks), a field label at the
    // end, as many whole senses as fit the meaning field.
    static QStringList meaningTexts(const QString& translation);

private:
    std::vector<TrainerWord> words_;
};
