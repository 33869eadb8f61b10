#pragma once
// The word grid's rows: "Num", "English", "Chinese", "-". Rows come from a word list a few
// hundred at a time as the view scrolls; sorting first takes the rest of the list, then
// orders all of it, so the order is always that of the whole list.
#include "browser/WordListFeed.h"

#include <QAbstractTableModel>
#include <memory>
#include <optional>

class WordGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int Batch = 200;
    enum Column { NumColumn = 0, EnglishColumn = 1, ChineseColumn = 2, SpareColumn = 3 };

    explicit WordGridModel(QObject* parent = nullptr);

    // Empties the grid (the list it showed is let go).
    void reset();
    // Shows `list`, its first rows at once.
    void setList(std::shared_ptr<clsWordCollection> list);
    // Takes every row still to come.
    void fetchAll();
    // The list grew (it was still being read): a grid short of its first rows takes them.
    void listGrew();
    const std::shared_ptr<clsWordCollection>& list() const { return list_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // By `column`, ties broken by the columns right of it up to "Chinese".
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const WordListRow& row(int r) const { return rows_[r]; }
    QString cell(int r, int column) const;

private:
    void append(const QList<WordListRow>& rows);

    std::shared_ptr<clsWordCollection> list_;
    std::optional<WordListFeed> feed_;
    QList<WordListRow> rows_;
};
