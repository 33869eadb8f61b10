#include "dictserver/interface/RowsBlob.h"

#include <QDataStream>
#include <QIODevice>

namespace {
constexpr quint32 kMagic = 0x524f5753;  // "ROWS"
}

QByteArray rowsToBlob(const clsRecordset* rows) {
    if (!rows) return {};
    QByteArray blob;
    QDataStream out(&blob, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << rows->columns() << quint64(rows->cells().size());
    for (const QVariant& v : rows->cells()) out << v;
    return blob;
}

std::unique_ptr<clsRecordset> rowsFromBlob(const QByteArray& blob) {
    if (blob.isEmpty()) return nullptr;
    QDataStream in(blob);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    QStringList columns;
    quint64 count = 0;
    in >> magic >> columns >> count;
    // Every cell takes at least a few bytes: a count beyond that is a damaged message.
    if (in.status() != QDataStream::Ok || magic != kMagic || count > quint64(blob.size())) return nullptr;
    std::vector<QVariant> cells(count);
    for (QVariant& v : cells) in >> v;
    if (in.status() != QDataStream::Ok) return nullptr;
    return std::make_unique<clsRecordset>(std::move(columns), std::move(cells));
}
