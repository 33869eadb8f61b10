/*
 * Holds a query result as a flat, row-major vector of cells plus a list of visible row numbers.
 * Filters rebuild only that list, and every move and read goes through it, so cells_ is never
 * reordered or trimmed. pos_ indexes visible_, and a position at or past its end is EOF.
 */
#include "dictserver/engine/clsRecordset.h"

#include <QRegularExpression>
#include <numeric>

clsRecordset::clsRecordset(QStringList columns, std::vector<QVariant> cells)
    : columns_(std::move(columns)), cells_(std::move(cells)) {
    // With no columns nothing is visible; width falls back to 1 only to avoid dividing by zero.
    // With 3 columns and 7 cells there are 2 rows, and the trailing cell is never shown.
    const std::size_t width = columns_.isEmpty() ? 1 : static_cast<std::size_t>(columns_.size());
    visible_.resize(columns_.isEmpty() ? 0 : cells_.size() / width);
    std::iota(visible_.begin(), visible_.end(), std::size_t{0});
}

bool clsRecordset::moveFirst() {
    pos_ = 0;
    return !isEOF();
}

bool clsRecordset::moveNext() {
    if (isEOF()) return false;
    ++pos_;
    return !isEOF();
}

bool clsRecordset::moveLast() {
    pos_ = visible_.empty() ? 0 : visible_.size() - 1;
    return !isEOF();
}

long clsRecordset::AbsolutePosition() const { return isEOF() ? 0 : static_cast<long>(pos_) + 1; }

bool clsRecordset::setAbsolutePosition(long position) {
    if (position < 1 || position > RecordCount()) return false;
    pos_ = static_cast<std::size_t>(position - 1);
    return true;
}

int clsRecordset::columnIndex(QStringView name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (QStringView(columns_[i]).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant clsRecordset::value(QStringView column) const {
    const int c = columnIndex(column);
    if (c < 0 || isEOF()) return {};
    // Row r, column c sits at r * width + c in cells_.
    return cells_[visible_[pos_] * static_cast<std::size_t>(columns_.size()) + static_cast<std::size_t>(c)];
}

bool clsRecordset::isNull(QStringView column) const { return value(column).isNull(); }

void clsRecordset::append(const clsRecordset& more) {
    cells_.insert(cells_.end(), more.cells_.begin(), more.cells_.end());
    // Clearing the filter rebuilds visible_ over all rows, old and new, and resets pos_ to 0.
    setFilter(QString());
}

bool clsRecordset::setFilter(const QString& expression) {
    const QString trimmed = expression.trimmed();
    std::vector<std::size_t> rows;
    if (trimmed.isEmpty()) {
        rows.resize(cells_.size() / std::max<std::size_t>(1, static_cast<std::size_t>(columns_.size())));
        std::iota(rows.begin(), rows.end(), std::size_t{0});
    } else {
        // Accepts one word-character column name, an equals sign and a decimal number, such as
        // "Lid = 12" or "cxa=-1.5".
        static const QRegularExpression form(QStringLiteral(R"(^\s*(\w+)\s*=\s*([-+]?\d+(?:\.\d+)?)\s*$)"));
        const QRegularExpressionMatch m = form.match(trimmed);
        if (!m.hasMatch()) return false;
        const int c = columnIndex(m.capturedView(1));
        if (c < 0) return false;
        const double wanted = m.captured(2).toDouble();
        const std::size_t width = static_cast<std::size_t>(columns_.size());
        for (std::size_t r = 0; r * width < cells_.size(); ++r) {
            const QVariant& v = cells_[r * width + static_cast<std::size_t>(c)];
            bool ok = false;
            // Null cells and cells that do not convert to a number never match; the comparison is
            // exact double equality.
            if (!v.isNull() && v.toDouble(&ok) == wanted && ok) rows.push_back(r);
        }
    }
    visible_ = std::move(rows);
    pos_ = 0;
    filter_ = trimmed;
    return true;
}
