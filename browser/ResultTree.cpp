/*
 * Shows a clsWordCollection result lazily in a tree widget. rebuild takes a new result, and
 * addRoots adds one top-level item per distinct word read so far, each with a placeholder child.
 * Expanding a root swaps its placeholder for mapping children through addMappings. keys_ holds
 * every node's key, so repeated calls to addRoots or addMappings add no duplicate nodes. A left
 * click or Enter on a child emits mappingChosen and the right button emits weightMenuAsked;
 * builtFrom_ records which result key the tree shows.
 */
#include "browser/ResultTree.h"

#include <QApplication>
#include <algorithm>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

ResultTree::ResultTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("TreeA"));
    setHeaderHidden(true);
    setUniformRowHeights(true);
    // Opening a root is what triggers the lazy fill.
    connect(this, &QTreeWidget::itemExpanded, this, &ResultTree::expandRoot);
}

// A cleared tree is rebuilt by the next result whatever its key: two searches within the
// same stamp would otherwise leave the tree empty.
void ResultTree::clearResult() {
    clear();
    result_.reset();
    // Distinct words are numbered from 1.
    nextRoot_ = 1;
    handled_ = 0;
    keys_.clear();
    builtFrom_.clear();
    // After clear() this would point at a deleted item.
    lastClicked_ = nullptr;
}

// Nothing happens for a null result, one with no distinct words, a fully loaded one with no rows,
// or the result already shown.
void ResultTree::rebuild(std::shared_ptr<clsWordCollection> result) {
    // A result still being read may find its pairings later.
    if (!result || result->DistinctCount() < 1 || (result->Loaded() && result->Count() < 1) ||
        result->Key() == builtFrom_)
        return;
    clearResult();
    result_ = std::move(result);
    result_->MoveFirst();
    builtFrom_ = result_->Key();
    addRoots();
}

void ResultTree::addRoots() {
    if (!result_) return;
    QList<QTreeWidgetItem*> roots;
    // Only words read so far become roots: with nextRoot_ 1 and ready 250, roots 1..250 are added
    // and nextRoot_ becomes 251, where the next batch starts.
    const qint32 ready = result_->DistinctReady();
    for (qint32 i = nextRoot_; i <= ready; ++i) {
        const QString word = result_->DistinctWord(i);
        if (word.isEmpty()) continue;
        // A root's key is an underscore and its position, such as "_7".
        const QString key = u'_' + QString::number(i);
        if (keys_.contains(key)) continue;
        keys_.insert(key);
        auto* root = new QTreeWidgetItem(QStringList{word});
        root->setData(0, TagRole, i);
        root->setData(0, KeyRole, key);
        // The placeholder gives the root an expand arrow before any mappings are fetched.
        auto* placeholder = new QTreeWidgetItem(root);
        placeholder->setData(0, TagRole, Placeholder);
        // handled_ makes each placeholder's key distinct.
        placeholder->setData(0, KeyRole, key + QStringLiteral("_NULL_") + QString::number(handled_));
        roots << root;
        ++handled_;
    }
    // max keeps nextRoot_ from moving back if DistinctReady reports fewer words than before.
    nextRoot_ = std::max(nextRoot_, ready + 1);
    // All roots in one insertion: one layout instead of one per word.
    addTopLevelItems(roots);
}

void ResultTree::expandRoot(QTreeWidgetItem* root) {
    // expanding_ blocks re-entry, because setExpanded inside this method can emit itemExpanded
    // again; only top-level items with children are handled.
    if (expanding_ || !root || root->parent() || root->childCount() == 0) return;
    expanding_ = true;
    emit status(QStringLiteral("Refsh Result To Tree Now..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTreeWidgetItem* first = root->child(0);
    if (first->data(0, TagRole).toString() == Placeholder) {
        keys_.remove(first->data(0, KeyRole).toString());
        delete first;
        // A result still being read is asked for in full before its mappings are listed.
        if (result_ && !result_->Loaded()) emit wholeResultNeeded();
        if (result_) {
            // The result is narrowed to this root's word for addMappings, and CancelOnlyThisWord
            // widens it again afterward.
            result_->OnlyThisWord(root->data(0, TagRole).toInt());
            addMappings(root);
            result_->CancelOnlyThisWord();
        }
    } else if (!first->isSelected()) {
        root->setExpanded(true);
        setCurrentItem(first);
    }
    QApplication::restoreOverrideCursor();
    emit status(QString());
    expanding_ = false;
}

void ResultTree::addMappings(QTreeWidgetItem* root) {
    const QString parentKey = root->data(0, KeyRole).toString();
    QTreeWidgetItem* last = nullptr;
    result_->MoveFirst();
    // i counts rows 1..Count while MoveNext moves the cursor that MapWord reads.
    for (qint32 i = 1, n = result_->Count(); i <= n; ++i, result_->MoveNext()) {
        const QString word = result_->MapWord();
        if (word.isEmpty()) continue;
        // "unique": a mapping seen before under this root has the same key and is left out.
        QString key = parentKey + u'_' + word;
        // When not unique, the row number is appended, so "_7_run3" and "_7_run9" are both kept.
        if (!unique_) key += QString::number(i);
        if (keys_.contains(key)) continue;
        keys_.insert(key);
        last = new QTreeWidgetItem(root, QStringList{word});
        last->setData(0, TagRole, result_->MapWordGuID());
        last->setData(0, KeyRole, key);
    }
    // With no mapping added, the root is left unexpanded and has no children, since its
    // placeholder is gone.
    if (!last) return;
    root->setExpanded(true);
    scrollToItem(last);
    setCurrentItem(root->child(0));
}

void ResultTree::mouseReleaseEvent(QMouseEvent* event) {
    QTreeWidget::mouseReleaseEvent(event);
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    // Only mapping children react; roots and placeholders are ignored.
    if (!item || !item->parent() || item->data(0, TagRole).toString() == Placeholder) return;
    if (event->button() == Qt::RightButton) {
        emit weightMenuAsked(item, event->globalPosition().toPoint());
        return;
    }
    // A repeated left click on the same mapping emits nothing, while right clicks always emit.
    if (item == lastClicked_) return;
    lastClicked_ = item;
    emit mappingChosen(item);
}

// Enter on a mapping shows it, as a click does; the arrows move and open roots as usual.
void ResultTree::keyPressEvent(QKeyEvent* event) {
    QTreeWidgetItem* item = currentItem();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && item && item->parent()) {
        // Enter always emits, even on the same item, and sets lastClicked_ so a following click on
        // that item is ignored.
        lastClicked_ = item;
        emit mappingChosen(item);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
