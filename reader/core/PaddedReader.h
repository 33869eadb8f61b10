#pragma once
// Reads the bytes of a document file (or a part of one) in order; past the end every read gives
// zeros, as a short file must load.
#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace doc {

class PaddedReader {
public:
    explicit PaddedReader(QByteArrayView in) : in_(in) {}
    // The next n bytes: in place while the input holds them all, else a zero-padded copy that
    // lasts until the next read.
    const char* take(qsizetype n) {
        const qsizetype at = pos_;
        pos_ += n;
        if (n <= in_.size() - at) return in_.data() + at;
        pad_ = QByteArray(n, '\0');
        if (at < in_.size()) std::memcpy(pad_.data(), in_.data() + at, size_t(in_.size() - at));
        return pad_.constData();
    }
    template <class T>
    T get() {
        return qFromLittleEndian<T>(take(sizeof(T)));
    }
    QByteArrayView block(qsizetype n) { return {take(n), n}; }
    void skip(qsizetype n) { pos_ += n; }
    qsizetype pos() const { return pos_; }  // past the input's size once a read ran off its end
    qsizetype remaining() const { return std::max<qsizetype>(0, in_.size() - pos_); }

private:
    QByteArrayView in_;
    qsizetype pos_ = 0;
    QByteArray pad_;
};

}  // namespace doc
