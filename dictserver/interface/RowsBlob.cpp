#include "dictserver/interface/RowsBlob.h"

#include <QDataStream>
#include <QIODevice>
#include <cstring>

// Layout: the header (magic, column names, cell count) through QDataStream, then every cell
// as a tag byte and its value: integers and doubles in 8 bytes, texts as UTF-16 code units and
// blobs as bytes, each after a 4-byte count; all little-endian, copied, never converted.
namespace {

constexpr quint32 kMagic = 0x524f5732;  // "ROW2"
enum Tag : char { Null = 0, Integer = 1, Real = 2, Text = 3, Bytes = 4 };

void put(QByteArray& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), qsizetype(n)); }

void putSized(QByteArray& out, Tag tag, const void* data, quint32 count, std::size_t unit) {
    out.append(tag);
    put(out, &count, 4);
    put(out, data, count * unit);
}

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

QByteArray rowsToBlob(const clsRecordset* rows) {
    if (!rows) return {};
    QByteArray blob;
    {
        QDataStream header(&blob, QIODevice::WriteOnly);
        header.setVersion(QDataStream::Qt_6_4);
        header << kMagic << rows->columns() << quint64(rows->cells().size());
    }
    blob.reserve(blob.size() + qsizetype(rows->cells().size()) * 12);
    for (const QVariant& v : rows->cells()) {
        switch (v.typeId()) {
        case QMetaType::UnknownType: blob.append(Null); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool: {
            const qint64 n = v.toLongLong();
            blob.append(Integer);
            put(blob, &n, 8);
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            blob.append(Real);
            put(blob, &d, 8);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            putSized(blob, Bytes, b.constData(), quint32(b.size()), 1);
            break;
        }
        case QMetaType::QString: {
            const QString& t = *static_cast<const QString*>(v.constData());
            putSized(blob, Text, t.constData(), quint32(t.size()), 2);
            break;
        }
        default:
            if (v.isNull()) {
                blob.append(Null);
            } else {
                const QString t = v.toString();
                putSized(blob, Text, t.constData(), quint32(t.size()), 2);
            }
        }
    }
    return blob;
}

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
