// The menus of the grid and the result tree: speaking, copying, searching again, and the
// weights of the pairings.
#include "browser/frmQDXMain.h"

#include "browser/Quenscope.h"
#include "browser/ReportBrowser.h"
#include "browser/ResultTree.h"
#include "browser/WordGridModel.h"
#include "browser/WordWeights.h"
#include "browser/ctlSearch.h"
#include "reader/client/clsWordCollection.h"
#include "shared/controls/cPopupMenu.h"
#include "shared/controls/clsSpeaker.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QTableView>
#include <QTreeWidget>

bool frmQDXMain::WeightPair(int step, const QString& meaning, const QString& english) {
    QString e, c;
    const int row = GridA->currentIndex().isValid() ? GridA->currentIndex().row() : -1;
    // With a meaning given, it is paired with english, or with the current row's English cell when
    // english is empty. Otherwise both cells of the current row are used; with neither, e and c go
    // to weightPair empty.
    if (!meaning.isEmpty()) {
        e = english.isEmpty() ? grid_->cell(row, WordGridModel::EnglishColumn) : english;
        c = meaning;
    } else if (row >= 0) {
        e = grid_->cell(row, WordGridModel::EnglishColumn);
        c = grid_->cell(row, WordGridModel::ChineseColumn);
    }
    // False means the dictionary could not be reached; the cells were already read.
    if (!ensureDictionary()) return false;
    return WordWeights(program_.dictionary()).weightPair(e, c, step);
}

void frmQDXMain::WeightAll(int step) {
    if (!ensureDictionary()) return;
    // Only a search result still being read needs completing. fetchAll comes before rowCount so
    // that every listed row is counted.
    if (grid_->list() == current_) completeSearch();
    grid_->fetchAll();
    QList<WordWeights::Pair> pairs;
    for (int r = 0; r < grid_->rowCount(); ++r)
        pairs << WordWeights::Pair{grid_->cell(r, WordGridModel::EnglishColumn), grid_->cell(r, WordGridModel::ChineseColumn)};
    // The callback turns each percentage into a status line. The last line shows how many pairs
    // were listed and how many were sent.
    const auto result = WordWeights(program_.dictionary()).weightAll(pairs, step, [this](int percent) {
        status(QStringLiteral("正在给所有的单词加权,处理进度 ") + QString::number(percent) + u'%');
    });
    status(QStringLiteral("当前课程所有单词加权完毕. 总数是:") + QString::number(result.listed) +
           QStringLiteral("  加权处理总数为:") + QString::number(result.sent));
}

QStringList frmQDXMain::gridMenu(int row, int column) const {
    const QString text = grid_->cell(row, column);
    // An empty cell gives no entries, and showGridMenu then opens no menu.
    if (text.isEmpty()) return {};
    const QString chinese = grid_->cell(row, WordGridModel::ChineseColumn);
    QStringList entries{text, QStringLiteral("-"), QStringLiteral("语音朗读"), QStringLiteral("-"),
                        QStringLiteral("复制"), QStringLiteral("-"), QStringLiteral("查询 ...(&Search)"),
                        QStringLiteral("复制到查询输入框")};
    // The extra "-" comes only when the Chinese cell holds no comma, before the weight entries
    // built from that cell.
    if (!chinese.contains(u',')) entries << QStringLiteral("-");
    return entries + WordWeights::gridEntries(chinese);
}

void frmQDXMain::gridCommand(int row, int column, const QString& entry) {
    const QString text = grid_->cell(row, column);
    if (text.isEmpty()) return;
    GridA->setCurrentIndex(grid_->index(row, column));
    // Entries are matched by exact text, so each string here must stay identical to the one
    // gridMenu lists.
    if (entry == QStringLiteral("语音朗读")) {
        if (speechReady()) program_.speaker().SpeakTheWord(text);
    } else if (entry == QStringLiteral("复制")) {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(text);
    } else if (entry == QStringLiteral("查询 ...(&Search)")) {
        search_->setText(text);
        Search();
    } else if (entry == QStringLiteral("复制到查询输入框")) {
        search_->setText(text);
    } else if (const auto choice = WordWeights::readGridEntry(entry)) {
        if (choice->allRows)
            WeightAll(choice->step);
        else
            WeightPair(choice->step, choice->meaning);
    }
}

void frmQDXMain::showGridMenu(const QModelIndex& index, const QPoint& global) {
    const QStringList entries = gridMenu(index.row(), index.column());
    if (entries.isEmpty()) return;
    // Made current before the menu opens, so WeightPair later reads the clicked row.
    GridA->setCurrentIndex(index);
    cPopupMenu menu(this);
    // The menu opens where asked (the pointer, or the cell for the keyboard).
    QCursor::setPos(global);
    // A result above 0 means an entry was chosen, and its text is what gridCommand matches.
    if (menu.PopupArray(entries) > 0) gridCommand(index.row(), index.column(), menu.SelMenuString());
}

void frmQDXMain::treeCommand(QTreeWidgetItem* child, const QString& entry) {
    // Only a child under a parent, a mapping below a root, can be weighted. The pair comes from
    // the parent's text and the child's text.
    if (!child || !child->parent()) return;
    const auto step = WordWeights::readTreeEntry(entry);
    if (!step || !ensureDictionary()) return;
    const auto pair = WordWeights::treePair(child->parent()->text(0), child->text(0));
    WordWeights(program_.dictionary()).weightPair(pair.english, pair.chinese, *step);
}

void frmQDXMain::showTreeMenu(QTreeWidgetItem* child, const QPoint& global) {
    cPopupMenu menu(this);
    QCursor::setPos(global);
    if (menu.PopupArray(WordWeights::treeEntries(child->parent()->text(0), child->text(0))) > 0)
        treeCommand(child, menu.SelMenuString());
}

void frmQDXMain::showMapping(QTreeWidgetItem* child) {
    if (!current_ || !child) return;
    status(QStringLiteral("Refsh Result Now..."));
    // The child's TagRole number and text go to MapAllExpantion, and its output replaces the
    // report.
    myWeb->writeReport(current_->MapAllExpantion(child->data(0, ResultTree::TagRole).toInt(), child->text(0), true), true);
    status(QString());
}

void frmQDXMain::copyCurrent() {
    QString text;
    // The focused view supplies the text, tried in order: grid cell, result tree, lesson tree. The
    // report copies its own selection.
    if (GridA->hasFocus() && GridA->currentIndex().isValid())
        text = grid_->cell(GridA->currentIndex().row(), GridA->currentIndex().column());
    else if (TreeA->hasFocus() && TreeA->currentItem())
        text = TreeA->currentItem()->text(0);
    else if (TreeB->hasFocus() && TreeB->currentItem())
        text = TreeB->currentItem()->text(0);
    else if (myWeb->hasFocus())
        return myWeb->copy();
    // With nothing focused, or an empty cell, the clipboard is left as it was.
    if (text.isEmpty()) return;
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(text);
}
