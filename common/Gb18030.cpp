/*
 * Converts between UTF-16 text and GB18030 bytes. Encoding copies pure-ASCII text byte for byte
 * and otherwise uses a per-thread iconv descriptor; it writes the four-byte codes of the ten moved
 * private-use characters itself and '?' for any other character iconv refuses. Decoding reads
 * build-time tables for one-byte, two-byte and BMP four-byte characters, and asks iconv only for
 * other four-byte sequences. gbCharLength decides how far each decoding step moves, so a scan
 * never stalls on a stray byte.
 */
#include "common/Gb18030.h"

#include "common/Gb18030Tables.h"

#include <cerrno>
#include <iconv.h>

namespace common {
namespace {

using namespace gbtables;

// One iconv descriptor per direction and thread: opening one costs far more than a conversion.
class Converter {
public:
    // iconv_open returns (iconv_t)-1 on failure, which valid() checks and the destructor skips.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() { if (valid()) iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // The null call resets the descriptor's shift state, so a conversion that stopped halfway does
    // not affect the next one.
    iconv_t get() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); return cd_; }
private:
    iconv_t cd_;
};

// Each thread gets its own descriptors, because a descriptor carries conversion state between
// calls.
Converter& encoder() { thread_local Converter c("GB18030", "UTF-16LE"); return c; }
Converter& decoder() { thread_local Converter c("UTF-16LE", "GB18030"); return c; }

bool isAscii(QStringView text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

}  // namespace

QByteArray toCodePage(QStringView text) {
    // Every unit below 0x80 is the same single byte in GB18030, so no conversion is needed.
    if (isAscii(text)) {
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) out[i] = char(text[i].unicode());
        return out;
    }
    Converter& conv = encoder();
    QByteArray out;
    out.reserve(text.size() * 2);
    const char16_t* src = text.utf16();
    qsizetype i = 0;
    while (i < text.size()) {
        // Convert one character (a surrogate pair stays together) at a time only when the
        // bulk conversion stops; the common case is a single call.
        char* ip = reinterpret_cast<char*>(const_cast<char16_t*>(src + i));
        std::size_t il = std::size_t(text.size() - i) * 2;
        // Output goes out in 256-byte chunks; E2BIG only means the chunk filled up, and the loop
        // continues from where the input stopped.
        char buf[256];
        char* op = buf; std::size_t ol = sizeof buf;
        std::size_t r = iconv(conv.get(), &ip, &il, &op, &ol);
        out.append(buf, op - buf);
        // The index is recovered from the unconsumed input: il bytes left means il / 2 UTF-16
        // units not yet read.
        i = text.size() - qsizetype(il / 2);
        if (r == std::size_t(-1) && errno != E2BIG) {
            const char16_t c = src[i];
            // For U+E78D, k = 39076, giving 0x81+3, 0x30+1, 0x81+1, 0x30+6 = 84 31 82 36.
            if (c >= kMovedFirst && c <= kMovedLast) {
                const int k = kMovedIndex + (c - kMovedFirst);
                const char bytes[4] = {char(0x81 + k / 12600), char(0x30 + k / 1260 % 10), char(0x81 + k / 10 % 126),
                                       char(0x30 + k % 10)};
                out.append(bytes, 4);
            } else {
                out.append('?');
            }
            // The refused unit is skipped, so the loop always moves forward.
            ++i;
        }
    }
    return out;
}

QString fromCodePage(std::string_view bytes) {
    // Never more UTF-16 units than bytes (one per ASCII byte, at most two per four bytes), so
    // the units are written into place and the rest cut off.
    QString out;
    // At most one UTF-16 unit is written per input byte, so the buffer sized to the byte count is
    // never overrun.
    out.reserve(qsizetype(bytes.size()));
    out.resize(qsizetype(bytes.size()));
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* w = begin;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (p[i] < 0x80) { *w++ = p[i++]; continue; }
        std::size_t used = 0;
        w += gbDecodeChar(p + i, bytes.size() - i, w, used);
        i += used;
    }
    out.truncate(w - begin);
    return out;
}

// Word c / 64, bit c % 64: for c = 100, word 1, bit 36.
bool inGb2312(char16_t c) { return (kGb2312[c / 64] >> (c % 64)) & 1; }

std::size_t gbCharLength(const unsigned char* b, std::size_t size) {
    if (size == 0) return 0;
    // ASCII, 0x80 and 0xFF never start a multi-byte character.
    if (b[0] < 0x81 || b[0] == 0xFF) return 1;
    if (size >= 2 && b[1] >= 0x40 && b[1] <= 0xFE && b[1] != 0x7F) return 2;
    // Four-byte form: lead, digit, 0x81-0xFE, digit.
    if (size >= 4 && b[1] >= 0x30 && b[1] <= 0x39 && b[2] >= 0x81 && b[2] <= 0xFE && b[3] >= 0x30 && b[3] <= 0x39)
        return 4;
    // A lead byte without a valid trail counts as one byte, so the scan resumes at the next byte.
    return 1;
}

int gbDecodeChar(const unsigned char* b, std::size_t size, char16_t out[2], std::size_t& used) {
    used = gbCharLength(b, size);
    if (used == 1) {
        out[0] = b[0] < 0x80 ? char16_t(b[0]) : char16_t(0xFFFD);
        return 1;
    }
    if (used == 2) {
        // Leads start at 0x81, so the index is at least 256; lead 0x81 with trail 0x40 gives 1 *
        // 256 + 64 = 320.
        char16_t u = kDoubleByte[(b[0] - 0x80) * 256 + b[1]];
        out[0] = u ? u : char16_t(0xFFFD);
        return 1;
    }
    // Leads 0x81-0x84 are covered by the table; higher four-byte leads go to iconv.
    if (b[0] <= 0x84) {
        char16_t u = kFourByte[fourByteIndex(b)];
        out[0] = u ? u : char16_t(0xFFFD);
        return 1;
    }
    Converter& conv = decoder();
    char* ip = reinterpret_cast<char*>(const_cast<unsigned char*>(b));
    std::size_t il = 4;
    char* op = reinterpret_cast<char*>(out);
    std::size_t ol = 4;
    // ol still at 4 means iconv wrote nothing.
    if (iconv(conv.get(), &ip, &il, &op, &ol) == std::size_t(-1) || ol == 4) {
        out[0] = 0xFFFD;
        return 1;
    }
    // 2 bytes written give one unit, 4 bytes a surrogate pair.
    return int((4 - ol) / 2);
}

}  // namespace common
