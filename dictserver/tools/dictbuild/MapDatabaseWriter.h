#pragma once
// Writes the map database of a model: pairings, word classes, transcriptions and lessons.
#include "DictionaryModel.h"

#include <QString>

// Creates `path` (which must not exist); false with `error` set on any failure, and then no
// file is left behind.
bool writeMapDatabase(const DictionaryModel& model, const QString& path, QString& error);
