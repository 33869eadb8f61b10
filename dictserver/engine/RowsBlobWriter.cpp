/*
 * Builds one message from a result set. The constructor writes the header with a zero cell count
 * and records where that count lies. Each cell call appends a tag and its value and counts the
 * cell, and finish() patches the real count into the header. rowsToBlob maps each QVariant cell to
 * one of these calls by its type.
 */
#include "dictserver/engine/RowsBlobWriter.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>
#include <cstring>

RowsBlobWriter::RowsBlobWriter(const QStringList& columns) {
    QDataStream header(&blob_, QIODevice::WriteOnly);
    header.setVersion(QDataStream::Qt_6_4);
    header << kMagic << columns;
    // The placeholder count's offset, so that finish() can overwrite it once every cell is
    // written.
    countAt_ = blob_.size();
    header << quint64(0);
}

void RowsBlobWriter::null() {
    blob_.append(Null);
    ++cells_;
}

void RowsBlobWriter::integer(qint64 v) {
    blob_.append(Integer);
    // Copied in the machine's byte order, which is little-endian on the targets that the library
    // code asserts.
    blob_.append(reinterpret_cast<const char*>(&v), 8);
    ++cells_;
}

void RowsBlobWriter::real(double v) {
    blob_.append(Real);
    blob_.append(reinterpret_cast<const char*>(&v), 8);
    ++cells_;
}

void RowsBlobWriter::text(QStringView t) { sized(Text, t.data(), quint32(t.size()), 2); }

void RowsBlobWriter::text(const char* utf8, qsizetype size) {
    // ASCII widens unit for unit; anything else is decoded as QString::fromUtf8 decodes it.
    qsizetype i = 0;
    while (i < size && static_cast<unsigned char>(utf8[i]) < 0x80) ++i;
    // Any non-ASCII byte sends the whole text through QString::fromUtf8 and the QStringView
    // overload.
    if (i < size) return text(QString::fromUtf8(utf8, size));
    const auto count = quint32(size);
    blob_.append(Text);
    blob_.append(reinterpret_cast<const char*>(&count), 4);
    const qsizetype at = blob_.size();
    // Pure ASCII: the buffer grows once by two bytes a unit, and each byte is widened to one
    // UTF-16 unit in place.
    blob_.resize(at + 2 * size);
    char* out = blob_.data() + at;
    for (qsizetype k = 0; k < size; ++k) {
        const char16_t unit = static_cast<unsigned char>(utf8[k]);
        std::memcpy(out + 2 * k, &unit, 2);
    }
    ++cells_;
}

void RowsBlobWriter::bytes(const char* data, qsizetype size) { sized(Bytes, data, quint32(size), 1); }

void RowsBlobWriter::sized(Tag tag, const void* data, quint32 count, std::size_t unit) {
    blob_.append(tag);
    blob_.append(reinterpret_cast<const char*>(&count), 4);
    blob_.append(static_cast<const char*>(data), qsizetype(count * unit));
    ++cells_;
}

QByteArray RowsBlobWriter::finish() {
    // The header was written by QDataStream, which is big-endian by default, so the patched count
    // must match that order.
    qToBigEndian(cells_, blob_.data() + countAt_);  // QDataStream's order
    // Moves the buffer out: the writer holds no message afterwards and should not be reused.
    return std::move(blob_);
}

QByteArray rowsToBlob(const clsRecordset* rows) {
    if (!rows) return {};
    RowsBlobWriter out(rows->columns());
    for (const QVariant& v : rows->cells()) {
        switch (v.typeId()) {
        case QMetaType::UnknownType: out.null(); break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        // A Bool goes out as the integer 0 or 1.
        case QMetaType::Bool: out.integer(v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: out.real(v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            out.bytes(b.constData(), b.size());
            break;
        }
        // Reads the QString held in the variant in place instead of converting it.
        case QMetaType::QString: out.text(*static_cast<const QString*>(v.constData())); break;
        default:
            // Any other type is written as Null when the variant is null, otherwise as its string
            // form.
            if (v.isNull()) out.null();
            else out.text(v.toString());
        }
    }
    return out.finish();
}
