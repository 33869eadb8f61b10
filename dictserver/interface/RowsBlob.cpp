#include "dictserver/interface/RowsBlob.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>

// The layout is RowsBlobWriter's.
namespace {

using Tag = RowsBlobWriter::Tag;
using enum RowsBlobWriter::Tag;
constexpr quint32 kMagic = RowsBlobWriter::kMagic;

class Reader {
public:
    explicit Reader(QByteArrayView data) : data_(data) {}
    bool take(void* into, qsizetype n) {
        if (n < 0 || pos_ > data_.size() - n) return false;
        std::memcpy(into, data_.data() + pos_, std::size_t(n));
        pos_ += n;
        return true;
    }
    bool takeView(qsizetype n, QByteArrayView& view) {
        if (n < 0 || pos_ > data_.size() - n) return false;
        view = data_.sliced(pos_, n);
        pos_ += n;
        return true;
    }
    qsizetype pos() const { return pos_; }
    void skip(qsizetype n) { pos_ += n; }
    qsizetype left() const { return data_.size() - pos_; }

private:
    QByteArrayView data_;
    qsizetype pos_ = 0;
};

bool readCell(Reader& in, QVariant& cell) {
    char tag = 0;
    if (!in.take(&tag, 1)) return false;
    switch (tag) {
    case Null: cell = QVariant(); return true;
    case Integer: {
        qint64 v;
        if (!in.take(&v, 8)) return false;
        cell = QVariant(qlonglong(v));
        return true;
    }
    case Real: {
        double v;
        if (!in.take(&v, 8)) return false;
        cell = QVariant(v);
        return true;
    }
    case Text:
    case Bytes: {
        quint32 n;
        QByteArrayView bytes;
        if (!in.take(&n, 4) || !in.takeView(qsizetype(n) * (tag == Text ? 2 : 1), bytes)) return false;
        if (tag == Bytes) cell = QVariant(bytes.toByteArray());
        else cell = QVariant(QString(reinterpret_cast<const QChar*>(bytes.data()), qsizetype(n)));
        return true;
    }
    default: return false;
    }
}

}  // namespace

std::unique_ptr<clsRecordset> rowsFromBlob(const QByteArray& blob) {
    if (blob.isEmpty()) return nullptr;
    QDataStream header(blob);
    header.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    QStringList columns;
    quint64 count = 0;
    header >> magic >> columns >> count;
    // Every cell takes at least its tag byte: a larger count is a damaged message.
    if (header.status() != QDataStream::Ok || magic != kMagic) return nullptr;
    Reader in(blob);
    in.skip(header.device()->pos());
    if (count > quint64(in.left())) return nullptr;
    std::vector<QVariant> cells(count);
    for (QVariant& v : cells)
        if (!readCell(in, v)) return nullptr;
    return std::make_unique<clsRecordset>(std::move(columns), std::move(cells));
}
