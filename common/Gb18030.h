#pragma once
// The system code page. Every text that is stored "in the code page" is GB18030 here:
// byte-identical to GBK for ASCII and Chinese, and able to encode everything else (IPA included).
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstddef>
#include <string_view>

namespace common {

// Whole-text conversions. Characters that cannot be converted (a lone surrogate) become '?',
// undecodable bytes become U+FFFD; neither throws.
QByteArray toCodePage(QStringView text);
QString fromCodePage(std::string_view bytes);

// Whether `c`'s code-page bytes are also its GB2312 code, so that a text declared as gb2312
// may hold it as it is; others must be written some other way (as character references).
bool inGb2312(char16_t c);

// Length of the character that starts at bytes[0] (1, 2 or 4), or 1 for a stray byte,
// so that a scan always moves on. Never reads past `size`.
std::size_t gbCharLength(const unsigned char* bytes, std::size_t size);

// Decodes one character at bytes[0] into up to two UTF-16 code units; returns how many were
// written (1 or 2) and the bytes it used in `used`. Stray or cut bytes decode to U+FFFD.
int gbDecodeChar(const unsigned char* bytes, std::size_t size, char16_t out[2], std::size_t& used);

}  // namespace common
