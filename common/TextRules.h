#pragma once
// The text rules every part of the suite shares: trimming removes spaces only, and letter
// case maps one UTF-16 code unit to one, so lengths and positions never move.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace common {

QString trimSpaces(QStringView text);
QString lowerCase(QStringView text);
// Bytes no text editor would write: a NUL, or more than one control character in a hundred.
bool looksBinary(QByteArrayView bytes);
inline char16_t lowerUnit(char16_t u) {
    if (u < 0x80) return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
    return QChar::isSurrogate(u) ? u : char16_t(QChar::toLower(u));
}

}  // namespace common
