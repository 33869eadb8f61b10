#pragma once
// The tagger's own data, kept in data/ and compiled in: context rules that follow the general
// rules of its sources, and lexicon entries that replace theirs. The dictionary build writes
// both into the word class file.
#include <QStringView>

namespace wordclass {

QStringView contextRules();
QStringView lexiconAdditions();

}  // namespace wordclass
