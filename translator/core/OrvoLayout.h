#pragma once
// Record sizes and field offsets of the vocabulary trainer's word files, shared by the reader
// and the writer so that the two can never disagree.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstring>
#include <optional>
#include <string_view>

namespace orvo {

constexpr int kWordRecord = 62;  // lEIndex(4) sEnglish(30) sABC(28)
constexpr int kWordText = 30;
constexpr int kWordAbc = 28;
constexpr int kMeaningRecord = 74;  // lIndex(4) sChinese(70)
constexpr int kMeaningText = 70;
constexpr int kIndexRecord = 12;  // lIndex(4) lEIndex(4) lCindex(4)

inline qint32 readInt(const char* at) { return qFromLittleEndian<qint32>(at); }
inline void writeInt(char* at, qint32 value) { qToLittleEndian<qint32>(value, at); }

// A fixed-width text field: NUL characters removed, spaces trimmed at both ends.
QString readText(const char* at, int width);
// The text of a field that holds only ASCII and no NUL, trimmed as readText trims it, read in
// place; nothing for any other field.
std::optional<std::string_view> asciiText(const char* at, int width);
// The field's bytes in the code page, space-padded; false when the text does not fit.
bool writeText(char* at, int width, const QString& text);

}  // namespace orvo
