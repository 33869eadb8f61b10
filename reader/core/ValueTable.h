#pragma once
// A document's thisValue table as the document file stores it: rows of variable length in one
// block of bytes, with where each row starts. A text is decoded from the code page when first
// asked for, so a loaded book is usable before all of its texts have been decoded.
#include <QByteArray>
#include <QString>
#include <vector>

namespace doc {

class ValueTable {
public:
    ValueTable();  // element 0 only

    std::size_t size() const { return starts_.size(); }  // element 0 included
    qint32 id(qint32 row) const;
    // Empty for element 0, for a row without text and for rows out of range.
    const QString& text(qint32 row) const;
    qint32 append(const QString& text);  // the new row

    // The rows as the file stores them.
    QByteArrayView bytes() const { return rows_; }
    // Takes rows 0 to `upper` from the start of `block`, where bytes past its end read as zero.
    // Returns where the rows end in `block`: past its size when the block was cut short.
    qsizetype read(const QByteArray& block, qint32 upper);
    // Rows 0 to `upper` all zero, as a file with a damaged start marker leaves them.
    void clear(qint32 upper);

private:
    void appendRow(qint32 id, bool filled, QByteArrayView text);

    QByteArray rows_;
    std::vector<qsizetype> starts_;
    mutable std::vector<QString> texts_;  // decoded on first use
};

}  // namespace doc
