#include "common/Gb18030.h"

#include <array>
#include <bitset>
#include <cerrno>
#include <initializer_list>
#include <iconv.h>

namespace common {
namespace {

// One iconv descriptor per direction and thread: opening one costs far more than a conversion.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() { if (valid()) iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); return cd_; }
    // The one UTF-16 unit that `bytes` (one character) decode to, or 0 when they decode to none
    // or to a surrogate pair: the tables below hold single units.
    char16_t unitOf(std::initializer_list<int> bytes) {
        char in[4] = {};
        std::size_t il = 0;
        for (int b : bytes) in[il++] = char(b);
        char16_t out[2] = {};
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        std::size_t ol = sizeof out;
        return iconv(get(), &ip, &il, &op, &ol) != std::size_t(-1) && ol == 2 ? out[0] : 0;
    }
private:
    iconv_t cd_;
};

Converter& encoder() { thread_local Converter c("GB18030", "UTF-16LE"); return c; }
Converter& decoder() { thread_local Converter c("UTF-16LE", "GB18030"); return c; }

bool isAscii(QStringView text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Double-byte characters are by far the most common non-ASCII ones; a table decodes them
// without a call into iconv. Built once, on first use.
struct DoubleByteTable {
    std::array<char16_t, 128 * 256> unit{};  // 0 = not a valid double-byte character
    DoubleByteTable() {
        Converter conv("UTF-16LE", "GB18030");
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail != 0x7F) unit[(lead - 0x80) * 256 + trail] = conv.unitOf({lead, trail});
            }
        }
    }
};

const DoubleByteTable& doubleByteTable() {
    static const DoubleByteTable table;
    return table;
}

// The GB2312 characters, by their UTF-16 unit; only those whose GB2312 code is also their
// double-byte code here (the two tables disagree on a few punctuation marks).
struct Gb2312Set {
    std::bitset<0x10000> has;
    Gb2312Set() {
        Converter conv("UTF-16LE", "GB2312");
        const DoubleByteTable& ours = doubleByteTable();
        for (int lead = 0xA1; lead <= 0xF7; ++lead) {
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                const char16_t u = conv.unitOf({lead, trail});
                if (u != 0 && ours.unit[(lead - 0x80) * 256 + trail] == u) has.set(u);
            }
        }
    }
};

// Ten private-use characters that the dictionary holds (U+E78D-U+E796; GBK has them at
// A6D9...) and that iconv here no longer converts: it gives their old double-byte codes to the
// vertical forms (U+FE10...). They take the four-byte codes those forms left, as the current
// GB18030 assigns them, so every text comes back as it went in.
constexpr char16_t kMovedFirst = 0xE78D, kMovedLast = 0xE796;
constexpr int kMovedIndex = ((3 * 10 + 1) * 126 + 1) * 10 + 6;  // 84 31 82 36

// Four-byte characters of the Basic Multilingual Plane (leads 0x81-0x84: IPA, for one) by
// their linear position, likewise.
struct FourByteTable {
    static constexpr int Size = 4 * 10 * 126 * 10;
    std::array<char16_t, Size> unit{};  // 0 = not a character
    static int index(const unsigned char* b) {
        return (((b[0] - 0x81) * 10 + (b[1] - 0x30)) * 126 + (b[2] - 0x81)) * 10 + (b[3] - 0x30);
    }
    FourByteTable() {
        Converter conv("UTF-16LE", "GB18030");
        for (int i = 0; i < Size; ++i) {
            unit[i] = conv.unitOf({0x81 + i / 12600, 0x30 + i / 1260 % 10, 0x81 + i / 10 % 126, 0x30 + i % 10});
        }
        for (char16_t c = kMovedFirst; c <= kMovedLast; ++c)
            if (!unit[kMovedIndex + (c - kMovedFirst)]) unit[kMovedIndex + (c - kMovedFirst)] = c;
    }
};

const FourByteTable& fourByteTable() {
    static const FourByteTable table;
    return table;
}

}  // namespace

QByteArray toCodePage(QStringView text) {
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
        char buf[256];
        char* op = buf; std::size_t ol = sizeof buf;
        std::size_t r = iconv(conv.get(), &ip, &il, &op, &ol);
        out.append(buf, op - buf);
        i = text.size() - qsizetype(il / 2);
        if (r == std::size_t(-1) && errno != E2BIG) {
            const char16_t c = src[i];
            if (c >= kMovedFirst && c <= kMovedLast) {
                const int k = kMovedIndex + (c - kMovedFirst);
                const char bytes[4] = {char(0x81 + k / 12600), char(0x30 + k / 1260 % 10), char(0x81 + k / 10 % 126),
                                       char(0x30 + k % 10)};
                out.append(bytes, 4);
            } else {
                out.append('?');
            }
            ++i;
        }
    }
    return out;
}

QString fromCodePage(std::string_view bytes) {
    // Never more UTF-16 units than bytes (one per ASCII byte, at most two per four bytes), so
    // the units are written into place and the rest cut off.
    QString out;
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

bool inGb2312(char16_t c) {
    static const Gb2312Set set;
    return set.has.test(c);
}

std::size_t gbCharLength(const unsigned char* b, std::size_t size) {
    if (size == 0) return 0;
    if (b[0] < 0x81 || b[0] == 0xFF) return 1;
    if (size >= 2 && b[1] >= 0x40 && b[1] <= 0xFE && b[1] != 0x7F) return 2;
    if (size >= 4 && b[1] >= 0x30 && b[1] <= 0x39 && b[2] >= 0x81 && b[2] <= 0xFE && b[3] >= 0x30 && b[3] <= 0x39)
        return 4;
    return 1;
}

int gbDecodeChar(const unsigned char* b, std::size_t size, char16_t out[2], std::size_t& used) {
    used = gbCharLength(b, size);
    if (used == 1) {
        out[0] = b[0] < 0x80 ? char16_t(b[0]) : char16_t(0xFFFD);
        return 1;
    }
    if (used == 2) {
        char16_t u = doubleByteTable().unit[(b[0] - 0x80) * 256 + b[1]];
        out[0] = u ? u : char16_t(0xFFFD);
        return 1;
    }
    if (b[0] <= 0x84) {
        char16_t u = fourByteTable().unit[FourByteTable::index(b)];
        out[0] = u ? u : char16_t(0xFFFD);
        return 1;
    }
    Converter& conv = decoder();
    char* ip = reinterpret_cast<char*>(const_cast<unsigned char*>(b));
    std::size_t il = 4;
    char* op = reinterpret_cast<char*>(out);
    std::size_t ol = 4;
    if (iconv(conv.get(), &ip, &il, &op, &ol) == std::size_t(-1) || ol == 4) {
        out[0] = 0xFFFD;
        return 1;
    }
    return int((4 - ol) / 2);
}

}  // namespace common
