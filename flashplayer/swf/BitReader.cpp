/*
 * Reads SWF data from a byte buffer with a byte position and a separate bit buffer. Whole-value
 * reads are little-endian, call `align()` first and check the remaining length through `need()`.
 * Bit fields are read most significant bit first, and several calls can share one byte. Every
 * overrun throws `ParseError` instead of returning a partial value.
 */
#include "BitReader.h"

#include <QStringDecoder>

#include <cmath>
#include <cstring>

namespace swf {

void BitReader::need(qsizetype n) const {
    // Compares against the bytes left rather than `pos_ + n`, so a huge `n` cannot overflow the
    // sum.
    if (n < 0 || n > size_ - pos_) throw ParseError("unexpected end of data");
}

uint8_t BitReader::u8() {
    align();
    need(1);
    return data_[pos_++];
}

uint16_t BitReader::u16() {
    align();
    need(2);
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    const uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t BitReader::u32() {
    align();
    need(4);
    const uint32_t v = uint32_t(data_[pos_]) | (uint32_t(data_[pos_ + 1]) << 8) | (uint32_t(data_[pos_ + 2]) << 16) |
                       (uint32_t(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
}

float BitReader::f32() {
    const uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The high 32-bit word is read first, then the low one, each little-endian, before the 64 bits are
// reinterpreted as a double.
double BitReader::f64Avm() {
    const uint64_t high = u32();
    const uint64_t low = u32();
    const uint64_t bits = (high << 32) | low;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A half float: with exponent 0 the value is subnormal, mantissa × 2^-24. Exponent 31 gives
// infinity or NaN. Otherwise 0x3C00 has exponent 15 and mantissa 0, giving 1024 × 2^-10 = 1.0.
double BitReader::f16() {
    const uint16_t h = u16();
    const int sign = (h & 0x8000) ? -1 : 1;
    const int exponent = (h >> 10) & 0x1f;
    const int mantissa = h & 0x3ff;
    if (exponent == 0) return sign * std::ldexp(mantissa, -24);
    if (exponent == 31) return mantissa ? std::nan("") : sign * INFINITY;
    return sign * std::ldexp(mantissa + 1024, exponent - 25);
}

// Seven bits per byte, low groups first, while the top bit is set, and at most five bytes. The
// bytes 0x96 0x01 give 0x16 + (1 << 7) = 150.
uint32_t BitReader::encodedU32() {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
        const uint8_t b = u8();
        v |= uint32_t(b & 0x7f) << (7 * i);
        if (!(b & 0x80)) break;
    }
    return v;
}

QByteArray BitReader::bytes(qsizetype n) {
    align();
    need(n);
    QByteArray out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
}

// The string runs up to the first zero byte, and the position moves past that terminator. Version
// 6 and later decode UTF-8. Earlier versions try GB18030 and fall back to Latin-1 when that codec
// is unavailable.
QString BitReader::string(int version) {
    align();
    const auto* start = data_ + pos_;
    const auto* end = static_cast<const uint8_t*>(std::memchr(start, 0, size_t(size_ - pos_)));
    if (!end) throw ParseError("unterminated string");
    const auto n = qsizetype(end - start);
    pos_ += n + 1;
    const QByteArrayView raw(reinterpret_cast<const char*>(start), n);
    if (version >= 6) return QString::fromUtf8(raw);
    QStringDecoder decoder("GB18030");
    return decoder.isValid() ? QString(decoder(raw)) : QString::fromLatin1(raw);
}

void BitReader::skip(qsizetype n) {
    align();
    need(n);
    pos_ += n;
}

void BitReader::seek(qsizetype p) {
    align();
    // The end of the data itself is a valid position; only positions beyond it throw.
    if (p < 0 || p > size_) throw ParseError("position outside the data");
    pos_ = p;
}

// A fresh byte is loaded only when the bit buffer is empty, so consecutive calls continue inside
// the same byte.
uint32_t BitReader::ubits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
        if (bitCount_ == 0) {
            need(1);
            bitBuffer_ = data_[pos_++];
            bitCount_ = 8;
        }
        --bitCount_;
        v = (v << 1) | ((bitBuffer_ >> bitCount_) & 1);
    }
    return v;
}

// Sign-extends from bit `n - 1`: for n = 3 and bits 111, (7 ^ 4) - 4 = -1. Widths of 32 are
// returned unchanged.
int32_t BitReader::sbits(int n) {
    if (n == 0) return 0;
    const uint32_t v = ubits(n);
    if (n >= 32) return int32_t(v);
    const uint32_t sign = 1u << (n - 1);
    return int32_t((v ^ sign) - sign);
}

// The new reader covers exactly the next `n` bytes, and this reader moves past them. Overruns
// inside a tag then throw in the sub-reader rather than reading into the following tag.
BitReader BitReader::sub(qsizetype n) {
    align();
    need(n);
    BitReader r(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return r;
}

}  // namespace swf
