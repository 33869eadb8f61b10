// gb18030tables OUT.cpp
// Writes the code page's decoding tables (declared in common/Gb18030Tables.h) as C++ source,
// from this system's iconv, which the encoder uses at run time too.
#include "common/Gb18030Tables.h"

#include <cstdio>
#include <iconv.h>
#include <initializer_list>
#include <vector>

namespace {

using namespace common::gbtables;

// Owns one iconv descriptor that converts from the named encoding to UTF-16LE. Copying is deleted
// so the descriptor is closed only once, by the destructor.
class Converter {
public:
    explicit Converter(const char* from) : cd_(iconv_open("UTF-16LE", from)) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open reports failure as (iconv_t)-1. The destructor and main both check for it before
    // the descriptor is used.
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // The one UTF-16 unit that `bytes` (one character) decode to, or 0 when they decode to none
    // or to a surrogate pair: the tables hold single units.
    char16_t unitOf(std::initializer_list<int> bytes) {
        // Holds up to four bytes, the longest character fed in here. After the loop, il is the
        // number of bytes to convert.
        char in[4] = {};
        std::size_t il = 0;
        for (int b : bytes) in[il++] = char(b);
        char16_t out[2] = {};
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        std::size_t ol = sizeof out;
        // Calling with null input resets the descriptor's state, so no leftover from an earlier
        // failed call affects this character.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // The output has room for two units. ol == 2 afterwards means exactly one unit was
        // written. A surrogate pair leaves ol at 0, and a failed conversion returns -1; both give
        // 0.
        return iconv(cd_, &ip, &il, &op, &ol) != std::size_t(-1) && ol == 2 ? out[0] : 0;
    }

private:
    iconv_t cd_;
};

// Prints "declaration = {", then each value in hex with a line break before every 16th value.
// Success is judged by the closing fprintf.
template <typename T>
bool writeArray(std::FILE* out, const char* declaration, const std::vector<T>& values) {
    std::fprintf(out, "%s = {", declaration);
    for (std::size_t i = 0; i < values.size(); ++i)
        std::fprintf(out, "%s0x%llx,", i % 16 == 0 ? "\n" : "", static_cast<unsigned long long>(values[i]));
    return std::fprintf(out, "\n};\n\n") > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gb18030tables OUT.cpp\n");
        return 2;
    }
    Converter gb18030("GB18030"), gb2312("GB2312");
    if (!gb18030.valid() || !gb2312.valid()) {
        std::fprintf(stderr, "gb18030tables: iconv cannot convert from GB18030 and GB2312 here\n");
        return 1;
    }
    // Slot (lead - 0x80) * 256 + trail. For example, bytes 0x81 0x40 go to 1 * 256 + 64 = 320.
    // Trail 0x7F is skipped, so its slots stay 0.
    std::vector<char16_t> doubleByte(kDoubleByteSize);
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F) doubleByte[(lead - 0x80) * 256 + trail] = gb18030.unitOf({lead, trail});

    std::vector<char16_t> fourByte(kFourByteSize);
    // Index i splits into four bytes, with 12600 = 10 * 126 * 10. For example, i = 12601 gives
    // 0x82 0x30 0x81 0x31.
    for (int i = 0; i < kFourByteSize; ++i)
        fourByte[i] = gb18030.unitOf({0x81 + i / 12600, 0x30 + i / 1260 % 10, 0x81 + i / 10 % 126, 0x30 + i % 10});
    // Any unit in kMovedFirst..kMovedLast whose four-byte slot iconv left at 0 gets the unit
    // itself, so those slots map by identity.
    for (char16_t c = kMovedFirst; c <= kMovedLast; ++c)
        if (!fourByte[kMovedIndex + (c - kMovedFirst)]) fourByte[kMovedIndex + (c - kMovedFirst)] = c;

    // One bit per BMP unit, 64 to a word. For example, U+4E00 is word 312, bit 0. A bit is set
    // only when GB2312 decodes the pair to a unit and the GB18030 table holds that same unit for
    // the same bytes.
    std::vector<std::uint64_t> inGb2312(0x10000 / 64);
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            const char16_t u = gb2312.unitOf({lead, trail});
            if (u != 0 && doubleByte[(lead - 0x80) * 256 + trail] == u) inGb2312[u / 64] |= std::uint64_t(1) << (u % 64);
        }
    }

    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by gb18030tables from this system's iconv.\n#include \"common/Gb18030Tables.h\"\n\n"
                      "namespace common::gbtables {\n\n");
    // The && chain stops at the first write that fails.
    const bool written = writeArray(out, "const char16_t kDoubleByte[kDoubleByteSize]", doubleByte) &&
                         writeArray(out, "const char16_t kFourByte[kFourByteSize]", fourByte) &&
                         writeArray(out, "const std::uint64_t kGb2312[0x10000 / 64]", inGb2312) &&
                         std::fprintf(out, "}  // namespace common::gbtables\n") > 0;
    // fclose runs even after a failed write. On any failure the partial file is removed, so no
    // truncated table is left behind.
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
