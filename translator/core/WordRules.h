#pragma once
// How the translator cuts a text into tokens, keys its cache, shortens a meaning and finds the
// stems of an inflected word.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace wordrules {

// The 35 separator characters (the full stop and the exclamation mark twice).
extern const QString kSeparators;

// Letters a-z, digits and the apostrophe keep their case; other non-separators are lower-cased
// and join the word; every separator is a token of its own.
QStringList SplitWords(QStringView text);

// "_" and each character's code in the code page (double-byte ones as a signed 16-bit number).
QString MakeWordKey(QStringView word);

// The first run of Chinese characters of a meaning text, ending at a Chinese stop mark.
QString GetFirstMeaning(QStringView meaning);

// The texts to look up for a token, in cascade order, all lower case; the first is the token.
QStringList stemCascade(QStringView token);

}  // namespace wordrules
