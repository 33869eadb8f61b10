#pragma once
// The result tree: one root per distinct found word, expanded into its dictionary mappings
// only when the user opens it, so a result of tens of thousands of words shows at once.
#include "reader/client/clsWordCollection.h"

#include <QSet>
#include <QTreeWidget>
#include <memory>

class ResultTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int TagRole = Qt::UserRole;      // root: word position; child: mapping id
    static constexpr int KeyRole = Qt::UserRole + 1;  // the node's key
    static inline const QString Placeholder = QStringLiteral("-");

    explicit ResultTree(QWidget* parent = nullptr);

    // Rebuilds from `result` when it is not the one the tree was built from.
    void rebuild(std::shared_ptr<clsWordCollection> result);
    // Adds the roots of the result's words read since (a result read a batch at a time).
    void addRoots();
    void clearResult();
    QString builtFrom() const { return builtFrom_; }
    void setUnique(bool unique) { unique_ = unique; }
    // Adds a root's mapping children if it still has its placeholder.
    void expandRoot(QTreeWidgetItem* root);

signals:
    void status(const QString& text);
    void mappingChosen(QTreeWidgetItem* child);                         // shows its report
    void weightMenuAsked(QTreeWidgetItem* child, const QPoint& global);  // right button
    void wholeResultNeeded();  // a root opens while its result is still being read

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addMappings(QTreeWidgetItem* root);

    std::shared_ptr<clsWordCollection> result_;
    QString builtFrom_;
    QSet<QString> keys_;
    qint32 nextRoot_ = 1;  // the result's next word to become a root
    int handled_ = 0;
    bool unique_ = true;
    bool expanding_ = false;
    QTreeWidgetItem* lastClicked_ = nullptr;
};
