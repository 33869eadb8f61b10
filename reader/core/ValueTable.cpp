#include "reader/core/ValueTable.h"

#include "common/Gb18030.h"
#include "reader/core/PaddedReader.h"

#include <QtEndian>
#include <algorithm>

namespace doc {

namespace {

// id, dimension count; a filled row goes on with byte count, lower bound and the text.
constexpr qsizetype kRowHead = 6, kTextAt = 14;

struct StoredRow {
    qint32 id;
    quint16 dimensions;  // 1 when a text follows; anything else counts as none
    QByteArrayView text;
    bool whole;  // false when the text was cut short by the end of the block
};

// The row at `in`'s position; `in` moves past it. A count beyond the block's end takes what is
// left.
StoredRow nextRow(PaddedReader& in) {
    StoredRow row{in.get<qint32>(), in.get<quint16>(), {}, true};
    if (row.dimensions == 1) {
        const quint32 count = in.get<quint32>();
        in.skip(4);
        row.whole = count <= quint64(in.remaining());
        row.text = in.block(std::min<qsizetype>(count, in.remaining()));
    }
    return row;
}

StoredRow rowAt(QByteArrayView rows, qsizetype start) {
    PaddedReader in(rows.sliced(start));
    return nextRow(in);
}

}  // namespace

ValueTable::ValueTable() { clear(0); }

qint32 ValueTable::id(qint32 row) const { return row >= 0 && size_t(row) < size() ? rowAt(rows_, starts_[size_t(row)]).id : 0; }

const QString& ValueTable::text(qint32 row) const {
    static const QString none;
    if (row < 1 || size_t(row) >= size()) return none;
    QString& text = texts_[size_t(row)];
    if (text.isNull()) {
        const QByteArrayView stored = rowAt(rows_, starts_[size_t(row)]).text;
        text = common::fromCodePage(std::string_view(stored.data(), size_t(stored.size())));
    }
    return text;
}

qint32 ValueTable::append(const QString& text) {
    const qint32 row = qint32(size());
    appendRow(row, true, common::toCodePage(text));
    texts_.back() = text;
    return row;
}

void ValueTable::appendRow(qint32 id, bool filled, QByteArrayView text) {
    starts_.push_back(rows_.size());
    texts_.emplace_back();
    char head[kTextAt];
    qToLittleEndian<qint32>(id, head);
    qToLittleEndian<quint16>(filled ? 1 : 0, head + 4);
    if (!filled) {
        rows_.append(head, kRowHead);
        return;
    }
    qToLittleEndian<quint32>(quint32(text.size()), head + kRowHead);
    qToLittleEndian<qint32>(0, head + 10);
    rows_.append(head, kTextAt);
    rows_.append(text);
}

qsizetype ValueTable::read(const QByteArray& block, qint32 upper) {
    const size_t count = size_t(upper) + 1;
    starts_.clear();
    starts_.reserve(count);
    bool asStored = true;
    PaddedReader in(block);
    for (size_t i = 0; i < count; ++i) {
        starts_.push_back(in.pos());
        const StoredRow row = nextRow(in);
        asStored = asStored && row.dimensions <= 1 && row.whole;
    }
    const qsizetype end = in.pos();
    texts_.assign(count, QString());
    if (asStored && end <= block.size()) {
        rows_ = block.first(end);
        return end;
    }
    // A damaged block: keep what it holds, laid out as it would be saved.
    rows_.clear();
    starts_.clear();
    texts_.clear();
    PaddedReader again(block);
    while (starts_.size() < count) {
        const StoredRow row = nextRow(again);
        appendRow(row.id, row.dimensions == 1, row.text);
    }
    return end;
}

void ValueTable::clear(qint32 upper) {
    const size_t count = size_t(upper) + 1;
    rows_ = QByteArray(qsizetype(count) * kRowHead, '\0');
    starts_.resize(count);
    for (size_t i = 0; i < count; ++i) starts_[i] = qsizetype(i) * kRowHead;
    texts_.assign(count, QString());
}

}  // namespace doc
