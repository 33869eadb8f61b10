#pragma once
// A static, scrollable result set: the whole result of one query, held in memory. Moves, filters
// and column reads never go back to the database, so the set can travel to a client as it is.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class clsRecordset {
public:
    // `cells` holds the rows one after another, columns.size() values each.
    clsRecordset(QStringList columns, std::vector<QVariant> cells);

    long RecordCount() const { return static_cast<long>(visible_.size()); }
    const QStringList& columns() const { return columns_; }
    // Every row, whatever the filter shows, as given to the constructor.
    const std::vector<QVariant>& cells() const { return cells_; }

    // Each move answers whether a row is current afterwards.
    bool moveFirst();
    bool moveNext();
    bool moveLast();
    // 1-based position among the visible rows; 0 when past the end.
    long AbsolutePosition() const;
    bool setAbsolutePosition(long position);  // false, and nothing moves, outside 1..RecordCount
    bool isEOF() const { return pos_ >= visible_.size(); }

    // Columns by name in any letter case. No current row or no such column reads as null.
    QVariant value(QStringView column) const;
    bool isNull(QStringView column) const;

    // "column=number" keeps the rows whose column holds that number; "" shows every row again.
    // Either way the first visible row becomes current. A malformed expression is refused
    // (false) and leaves the set as it was.
    QString Filter() const { return filter_; }
    bool setFilter(const QString& expression);
    // Adds the rows of `more` (a set of the same columns) after these; every row shows again.
    void append(const clsRecordset& more);

private:
    int columnIndex(QStringView name) const;

    QStringList columns_;
    std::vector<QVariant> cells_;
    std::vector<std::size_t> visible_;  // row numbers that pass the filter
    std::size_t pos_ = 0;               // index into visible_
    QString filter_;
};
