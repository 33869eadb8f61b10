#pragma once
// Little-endian bytes and big-endian bit fields of a movie, bounds-checked: running past the end
// throws ParseError instead of reading outside the buffer.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

namespace swf {

class ParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BitReader {
public:
    BitReader(const char* data, qsizetype size) : data_(reinterpret_cast<const uint8_t*>(data)), size_(size) {}
    explicit BitReader(const QByteArray& bytes) : BitReader(bytes.constData(), bytes.size()) {}

    qsizetype pos() const { return pos_; }
    qsizetype size() const { return size_; }
    qsizetype remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    int16_t s16() { return int16_t(u16()); }
    int32_t s32() { return int32_t(u32()); }
    float f32();
    double f64Avm();  // AVM1 doubles store the high word first
    double f16();
    uint32_t encodedU32();
    QByteArray bytes(qsizetype n);
    // A NUL-terminated string; old movies (before version 6) hold it in the system code page.
    QString string(int version = 6);
    void skip(qsizetype n);
    void seek(qsizetype p);

    uint32_t ubits(int n);
    int32_t sbits(int n);
    double fbits(int n) { return sbits(n) / 65536.0; }
    void align() { bitCount_ = 0; }

    // A view of the next n bytes as its own reader, and this reader moved past them.
    BitReader sub(qsizetype n);

private:
    void need(qsizetype n) const;
    const uint8_t* data_;
    qsizetype size_;
    qsizetype pos_ = 0;
    uint32_t bitBuffer_ = 0;
    int bitCount_ = 0;
};

}  // namespace swf
