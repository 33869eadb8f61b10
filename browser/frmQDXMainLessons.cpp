// The lessons: the server's lesson tree, a lesson's words loaded into the grid.
#include "browser/frmQDXMain.h"

#include "browser/Quenscope.h"
#include "browser/WordGridModel.h"
#include "common/MessageBox.h"
#include "dictserver/engine/LessonTreeSink.h"
#include "dictserver/engine/clsLessonList.h"
#include "dictserver/engine/clsLessonMap.h"
#include "reader/client/MapRows.h"
#include "reader/client/clsWordCollection.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The lesson tree of the server, put into the browser's tree view.
class LessonTreeWidget : public LessonTreeSink {
public:
    // Keeps the tree without owning it; each item it makes belongs to that tree.
    explicit LessonTreeWidget(QTreeWidget* tree) : tree_(tree) {}
    // Empties the view and the key index together, so no key is left pointing at an item the tree
    // has deleted.
    void clear() override {
        tree_->clear();
        nodes_.clear();
    }
    bool addNode(const LessonNode& node) override {
        // A key seen before is refused, so each key names one item. Nodes must come parents first,
        // since a child whose parent key is not yet indexed is refused too.
        if (nodes_.contains(node.key)) return false;
        QTreeWidgetItem* parent = nullptr;
        if (!node.parentKey.isEmpty()) {
            parent = nodes_.value(node.parentKey);
            if (!parent) return false;
        }
        auto* item = parent ? new QTreeWidgetItem(parent, QStringList{node.text})
                            : new QTreeWidgetItem(tree_, QStringList{node.text});
        // The tag goes in Qt::UserRole; lessonClicked reads it back as the lesson id.
        item->setData(0, Qt::UserRole, node.tag);
        nodes_.insert(node.key, item);
        return true;
    }
    void ensureVisible(const QString& key) override {
        if (QTreeWidgetItem* item = nodes_.value(key)) {
            // Every ancestor up to the top-level item is opened, so the item is not hidden inside
            // a closed branch.
            for (QTreeWidgetItem* p = item; p; p = p->parent()) p->setExpanded(true);
            tree_->scrollToItem(item);
        }
    }

private:
    QTreeWidget* tree_;
    QHash<QString, QTreeWidgetItem*> nodes_;
};

}  // namespace

void frmQDXMain::FillLessonTree() {
    status(QStringLiteral("Load Lesson Now..."));
    ServerObject* server = program_.dictionary().DictServer.get();
    if (server) {
        std::unique_ptr<clsLessonList> lessons = server->GetLessonList();
        if (lessons) {
            // The sink lives only while FillLession runs; the items it added stay in TreeB. With
            // no server or no list the tree is left as it was.
            LessonTreeWidget sink(TreeB);
            lessons->FillLession(sink);
        }
    }
    status(QString());
}

void frmQDXMain::lessonClicked(QTreeWidgetItem* item) {
    if (!item) return;
    const qint32 id = item->data(0, Qt::UserRole).toInt();
    // A tag that is not a positive number, such as text that converts to 0, opens nothing.
    if (id <= 0) return;
    statusDisplay_->setPanelText(3, QStringLiteral("Load ") + item->text(0));
    LoadLesson(id, item->text(0));
    SSTab1->setCurrentIndex(1);
    statusDisplay_->setPanelText(3, Quenscope::Title);
    combSort->setCurrentIndex(0);
}

void frmQDXMain::LoadLesson(qint32 id, const QString& name) {
    // Asking again for the open lesson prompts. Yes sets currentLesson_ to -1, which no positive
    // id equals, so the check below lets the reload through; No returns there.
    if (id == currentLesson_ &&
        common::showMessage(QStringLiteral("当前选择的课程 ") + name + QStringLiteral(" 已经打开,是否要重新装入?"),
                            common::MsgIcon::Question, common::MsgButtons::YesNo) == common::MsgAnswer::Yes)
        currentLesson_ = -1;
    if (id == currentLesson_ || !ensureDictionary()) return;
    status(QStringLiteral("Load Lesson ") + name + QStringLiteral(" ...."));
    auto map = std::make_unique<clsLessonMap>(program_.dictionary().DictServer->mapData());
    map->OpenData(id);
    status(QStringLiteral("Init Lesson ") + name + QStringLiteral("...."));
    auto lesson = std::make_shared<clsWordCollection>(program_.dictionary());
    lesson->InitForLesson(mapRows(std::move(map)));
    ResetGrid();
    status(QStringLiteral("Fill Lesson ") + name + QStringLiteral("...."));
    FillList(lesson, true, false);
    status(QStringLiteral("Load Lesson ") + name + QStringLiteral(" OK!"));
    // Set last: a failed ensureDictionary returns before this, and after a Yes the id stays -1, so
    // the next click loads with no prompt.
    currentLesson_ = id;
}
