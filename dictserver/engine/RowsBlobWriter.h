#pragma once
// A whole result set as one compact message: how record rows cross the bus. Written cell by
// cell, so rows can go straight from the database into the message.
//
// Layout: the header (magic, column names, cell count) through QDataStream, then every cell
// as a tag byte and its value: integers and doubles in 8 bytes, texts as UTF-16 code units and
// blobs as bytes, each after a 4-byte count; all little-endian, copied, never converted.
#include "dictserver/engine/clsRecordset.h"

#include <QByteArray>
#include <QStringList>

class RowsBlobWriter {
public:
    static constexpr quint32 kMagic = 0x524f5732;  // "ROW2"
    enum Tag : char { Null = 0, Integer = 1, Real = 2, Text = 3, Bytes = 4 };

    explicit RowsBlobWriter(const QStringList& columns);
    void null();
    void integer(qint64 v);
    void real(double v);
    void text(QStringView t);
    void text(const char* utf8, qsizetype size);
    void bytes(const char* data, qsizetype size);
    // The message, with the count of cells written.
    QByteArray finish();

private:
    void sized(Tag tag, const void* data, quint32 count, std::size_t unit);

    QByteArray blob_;
    qsizetype countAt_ = 0;  // where the header's cell count lies
    quint64 cells_ = 0;
};

QByteArray rowsToBlob(const clsRecordset* rows);  // empty for "no result set"
