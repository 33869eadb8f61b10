#pragma once
// The meaning under a word is kept to what a learner takes in at a glance: whole senses up to
// a cap, then "…". A cut never falls inside a bracket, so "爬（climb的过去式）" is never left
// as "爬（ climb".
#include <QString>

namespace meaning {

// Width in Chinese characters: a wide character counts 1, any other a half.
double widthInCharacters(QStringView text);

// `text` when it is at most `cap` characters wide; else its leading senses that fit, then "…".
// A first sense wider than the cap is kept whole up to twice the cap, and beyond that cut
// outside its brackets.
QString shortened(const QString& text, double cap = 8);

}  // namespace meaning
