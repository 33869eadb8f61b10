#pragma once
// How the translator cuts a text into tokens, keys its cache, shortens a meaning and finds the
// stems of an inflected word.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace wordrules {

// The 35 separator characters (the full stop and the exclamation mark twice).
extern const QString kSeparators;

// Letters a-z, digits and the apostrophe keep their case; other non-separators are lower-cased
// and join the word; every separator is a token of its own.
QStringList SplitWords(QStringView text);

// The tokens of SplitWords as pieces of one text, without a string each: `text` is the input
// with the characters that SplitWords lower-cases lower-cased, and token i ends at ends[i].
struct Words {
    QString text;
    std::vector<qsizetype> ends;

    qsizetype size() const { return qsizetype(ends.size()); }
    QStringView operator[](qsizetype i) const {
        const qsizetype start = i == 0 ? 0 : ends[i - 1];
        return QStringView(text).sliced(start, ends[i] - start);
    }
};
Words CutWords(QStringView text);

// "_" and each character's code in the code page (double-byte ones as a signed 16-bit number).
QString MakeWordKey(QStringView word);

// The first run of Chinese characters of a meaning text, ending at a Chinese stop mark.
QString GetFirstMeaning(QStringView meaning);

// The texts to look up for a token, in cascade order, all lower case; the first is the token.
QStringList stemCascade(QStringView token);

}  // namespace wordrules
