#pragma once
// The reader's tagger: the word class file that the dictionary build put in Word/ beside the
// programs. Without it (an older dictionary) every occurrence shows its word's first meaning.
#include "wordclass/Tagger.h"

#include <optional>

std::optional<wordclass::Tagger> loadReaderTagger(const QString& programFolder);
