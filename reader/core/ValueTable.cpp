#include "reader/core/ValueTable.h"

#include "common/Gb18030.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace doc {

namespace {

// id, dimension count; a filled row goes on with byte count, lower bound and the text.
constexpr qsizetype kRowHead = 6, kTextAt = 14;

template <class T>
T readAt(QByteArrayView block, qsizetype at) {
    char bytes[sizeof(T)] = {};
    if (at < block.size())
        std::memcpy(bytes, block.data() + at, size_t(std::min<qsizetype>(sizeof(T), block.size() - at)));
    return qFromLittleEndian<T>(bytes);
}

struct StoredRow {
    qint32 id;
    quint16 dimensions;  // 1 when a text follows; anything else counts as none
    QByteArrayView text;
    qsizetype end;
};

StoredRow rowAt(QByteArrayView block, qsizetype at) {
    const bool whole = at + kTextAt <= block.size();  // the common case, read in place
    const char* p = whole ? block.data() + at : nullptr;
    StoredRow row{whole ? qFromLittleEndian<qint32>(p) : readAt<qint32>(block, at),
                  whole ? qFromLittleEndian<quint16>(p + 4) : readAt<quint16>(block, at + 4), {}, at + kRowHead};
    if (row.dimensions != 1) return row;
    const qsizetype textAt = at + kTextAt;
    row.end = textAt + (whole ? qFromLittleEndian<quint32>(p + kRowHead) : readAt<quint32>(block, at + kRowHead));
    // A count beyond the block's end takes what is left.
    const qsizetype from = std::min(textAt, block.size());
    row.text = block.sliced(from, std::min(row.end, block.size()) - from);
    return row;
}

}  // namespace

ValueTable::ValueTable() { clear(0); }

qint32 ValueTable::id(qint32 row) const {
    return row >= 0 && size_t(row) < size() ? readAt<qint32>(rows_, starts_[size_t(row)]) : 0;
}

const QString& ValueTable::text(qint32 row) const {
    static const QString none;
    if (row < 1 || size_t(row) >= size()) return none;
    QString& text = texts_[size_t(row)];
    if (text.isNull()) {
        const StoredRow stored = rowAt(rows_, starts_[size_t(row)]);
        text = common::fromCodePage(std::string_view(stored.text.data(), size_t(stored.text.size())));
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
    qsizetype at = 0;
    for (size_t i = 0; i < count; ++i) {
        starts_.push_back(at);
        const StoredRow row = rowAt(block, at);
        asStored = asStored && row.dimensions <= 1;
        at = row.end;
    }
    texts_.assign(count, QString());
    if (asStored && at <= block.size()) {
        rows_ = block.first(at);
        return at;
    }
    // A damaged block: keep what it holds, laid out as it would be saved.
    rows_.clear();
    starts_.clear();
    texts_.clear();
    for (qsizetype from = 0; starts_.size() < count;) {
        const StoredRow row = rowAt(block, from);
        appendRow(row.id, row.dimensions == 1, row.text);
        from = row.end;
    }
    return at;
}

void ValueTable::clear(qint32 upper) {
    const size_t count = size_t(upper) + 1;
    rows_ = QByteArray(qsizetype(count) * kRowHead, '\0');
    starts_.resize(count);
    for (size_t i = 0; i < count; ++i) starts_[i] = qsizetype(i) * kRowHead;
    texts_.assign(count, QString());
}

}  // namespace doc
