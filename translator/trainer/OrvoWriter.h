#pragma once
// Writes the trainer's five word files: the word file sorted by the lower-cased word, the
// meaning file with meaning n at position n, and the main, word and meaning indexes.
#include "TrainerVocabulary.h"

#include <QString>
#include <vector>

class OrvoWriter {
public:
    // Each file is written through a new file and a rename. False with `error` naming the
    // file or the word that could not be written.
    static bool write(const QString& folder, std::vector<TrainerWord> words, QString& error);
};
