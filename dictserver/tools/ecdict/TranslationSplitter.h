#pragma once
// Turns an ECDICT translation into single Chinese meanings with their word class and field.
#include <QString>
#include <QStringList>
#include <vector>

struct MeaningLine {
    int wordClass = 0;  // Aid of wordClasses(); 0 when the line names none
    QString field;      // a label such as "[医]", or empty
    QStringList meanings;
    QString baseForm;   // "go" when the line only says which form of "go" the word is

    bool isGeneral() const { return field.isEmpty(); }
    bool isWeb() const { return field == QStringLiteral("[网络]"); }
};

struct WordClass {
    int aid;
    const char* eng;      // the abbreviation as written in the lines
    const char* text;     // Chinese name
    const char* english;  // English name
};

// The word classes of the CXA table, Aid 1 upwards.
const std::vector<WordClass>& wordClasses();
constexpr int kAbbreviation = 13;  // Aid of "abbr."

// Longest value (headword or meaning) a word library buffer takes, in code page bytes.
constexpr int kMaxValueBytes = 140;

// Lines at "\n" (the two characters), a leading word class and field label taken off each line,
// the rest split at "；", "，", ",", ";" outside brackets; empty pieces dropped, order kept,
// each piece cut at a character boundary to kMaxValueBytes. A line such as "go的过去式" also
// names its base form; a note that opens a line, "(go 的过去式) n. ...", becomes such a line
// after it.
std::vector<MeaningLine> splitTranslation(const QString& translation);

// The longest head of `text` (whole characters) that fits in `maxBytes` code page bytes.
QString cutToBytes(const QString& text, int maxBytes);
