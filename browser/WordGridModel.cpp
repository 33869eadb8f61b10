/*
 * Backs the word grid with rows taken from a WordListFeed, so a long word list reaches the view in
 * batches rather than all at once. setList makes a feed over the list and takes its first Batch
 * rows. After that, the view's calls to canFetchMore and fetchMore pull further batches as it
 * scrolls, and listGrew tops up a short grid while the list is still being read. sort first takes
 * everything the feed still holds through fetchAll, then reorders rows_ in place. Empty rows
 * (number 0) show as blank cells in every column.
 */
#include "browser/WordGridModel.h"

#include <QCollator>
#include <algorithm>

WordGridModel::WordGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// Dropping feed_ as well as the rows makes canFetchMore false, so the view asks for nothing more
// until setList runs again.
void WordGridModel::reset() {
    beginResetModel();
    list_.reset();
    feed_.reset();
    rows_.clear();
    endResetModel();
}

// The feed is built and the first Batch (200) rows are read inside one model reset, so the view
// never sees an empty grid in between. A null list gives a feed whose total is 0, so the grid
// stays empty.
void WordGridModel::setList(std::shared_ptr<clsWordCollection> list) {
    beginResetModel();
    list_ = std::move(list);
    feed_.emplace(list_);
    rows_ = feed_->next(Batch);
    endResetModel();
}

void WordGridModel::append(const QList<WordListRow>& rows) {
    if (rows.isEmpty()) return;
    // The new rows go after the existing ones: with 200 rows shown and 50 arriving, they become
    // rows 200 to 249. The empty-input return above keeps this range from ending before it starts.
    beginInsertRows({}, int(rows_.size()), int(rows_.size() + rows.size() - 1));
    rows_ += rows;
    endInsertRows();
}

bool WordGridModel::canFetchMore(const QModelIndex& parent) const {
    // Only the top level has rows. After reset feed_ is empty, so nothing more can be fetched.
    return !parent.isValid() && feed_ && !feed_->atEnd();
}

void WordGridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    // Items that give no row (pairs seen before) would stop the view asking: take on until
    // at least one row comes or the list ends.
    QList<WordListRow> more;
    while (more.isEmpty() && !feed_->atEnd()) more = feed_->next(Batch);
    append(more);
}

void WordGridModel::listGrew() {
    // Only a grid still under one batch is topped up, for example 120 rows taken from a part-read
    // list. Past that, further rows come from the view's own fetchMore as it scrolls.
    if (rows_.size() < Batch) fetchMore({});
}

void WordGridModel::fetchAll() {
    // rest() asks the feed for up to total() items, which covers every item it has not yet handed
    // out.
    if (feed_ && !feed_->atEnd()) append(feed_->rest());
}

int WordGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }
// The fourth column (SpareColumn) has no data; cell() returns an empty string for it.
int WordGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QString WordGridModel::cell(int r, int column) const {
    // An out-of-range row gives an empty string rather than an indexing error.
    if (r < 0 || r >= rows_.size()) return {};
    const WordListRow& row = rows_[r];
    switch (column) {
    // An empty row also has empty English and Chinese texts, so the whole row shows blank.
    case NumColumn: return row.isEmpty() ? QString() : QString::number(row.number);
    case EnglishColumn: return row.english;
    case ChineseColumn: return row.chinese;
    default: return {};
    }
}

QVariant WordGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        const QString text = cell(index.row(), index.column());
        // An empty cell gives an invalid QVariant, so neither a blank display text nor a blank
        // tooltip is returned.
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    if (role == Qt::TextAlignmentRole)
        return index.column() == NumColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant WordGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Vertical headers number the displayed positions from 1; they do not show the item's list
    // number, which can differ after a sort.
    if (orientation == Qt::Vertical) return section + 1;
    static const char* const kHeaders[] = {"Num", "English", "Chinese", "-"};
    return section >= 0 && section < 4 ? QVariant(QString::fromLatin1(kHeaders[section])) : QVariant();
}

void WordGridModel::sort(int column, Qt::SortOrder order) {
    // SpareColumn and -1 (no sort column) are ignored, and the rows keep their order.
    if (column < NumColumn || column > ChineseColumn) return;
    // The whole list is taken before sorting, so the order covers all of it and not only the rows
    // fetched so far.
    fetchAll();
    // English in dictionary order whatever the case; Chinese by its pinyin reading.
    QCollator english(QLocale(QLocale::English));
    english.setCaseSensitivity(Qt::CaseInsensitive);
    QCollator chinese(QLocale(QLocale::Chinese, QLocale::China));
    const auto compare = [&](const WordListRow& a, const WordListRow& b, int c) -> int {
        switch (c) {
        case NumColumn: return a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        case EnglishColumn: return english.compare(a.english, b.english);
        default: return chinese.compare(a.chinese, b.chinese);
        }
    };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Ties are broken by the columns to the right: sorting by English compares Chinese when two
    // English texts are equal. Empty rows all tie on number 0 and have empty texts, so stable_sort
    // keeps them in their fetched order.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const WordListRow& a, const WordListRow& b) {
        for (int c = column; c <= ChineseColumn; ++c) {
            const int r = compare(a, b, c);
            // Descending order reverses each comparison result. A full tie returns false, as the
            // strict weak ordering that std::stable_sort needs requires.
            if (r != 0) return order == Qt::AscendingOrder ? r < 0 : r > 0;
        }
        return false;
    });
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
