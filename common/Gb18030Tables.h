#pragma once
// Decoding tables of the code page, made at build time from the system's iconv by
// tools/Gb18030Tables.cpp: building them when a process first decodes would take some 75,000
// iconv calls, more than a one-shot command spends on its whole page.
#include <cstdint>

namespace common::gbtables {

// Double-byte characters by (lead - 0x80) * 256 + trail; 0 = not a valid character.
constexpr int kDoubleByteSize = 128 * 256;
extern const char16_t kDoubleByte[kDoubleByteSize];

// Four-byte characters of the Basic Multilingual Plane (leads 0x81-0x84: IPA, for one) by
// their linear position; 0 = not a character.
constexpr int kFourByteSize = 4 * 10 * 126 * 10;
extern const char16_t kFourByte[kFourByteSize];
inline int fourByteIndex(const unsigned char* b) {
    return (((b[0] - 0x81) * 10 + (b[1] - 0x30)) * 126 + (b[2] - 0x81)) * 10 + (b[3] - 0x30);
}

// Ten private-use characters that the dictionary holds (U+E78D-U+E796; GBK has them at
// A6D9...) and that iconv here no longer converts: it gives their old double-byte codes to the
// vertical forms (U+FE10...). They take the four-byte codes those forms left, as the current
// GB18030 assigns them, so every text comes back as it went in.
constexpr char16_t kMovedFirst = 0xE78D, kMovedLast = 0xE796;
constexpr int kMovedIndex = ((3 * 10 + 1) * 126 + 1) * 10 + 6;  // 84 31 82 36

// The GB2312 characters, one bit per UTF-16 unit; only those whose GB2312 code is also their
// double-byte code here (the two tables disagree on a few punctuation marks).
extern const std::uint64_t kGb2312[0x10000 / 64];

}  // namespace common::gbtables
