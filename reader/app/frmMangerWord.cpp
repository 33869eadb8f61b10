/*
 * Builds and runs a dialog over the document's English word table. Its tree holds a summary node
 * and a root whose children are English rows 1..thisEnglishCount in order, each marked matched
 * when its map holds at least one Chinese row. Moving the current item fills the meaning list from
 * that row's map, and the dictionary, automatic and export commands act on the tree and the
 * document together. The tree is read on the first non-spontaneous show and again by the load
 * command; root_ stays null until then, and the commands that use the tree check it. While the
 * automatic pass runs, idle_ is false and the dialog refuses to close, and status text goes
 * through the state pool, where the constructor pushes this dialog's bar and the destructor
 * removes it.
 */
#include "reader/app/frmMangerWord.h"

#include "common/MessageBox.h"
#include "common/TextRules.h"
#include "reader/client/clsWordCollection.h"
#include "reader/core/WordDeck.h"
#include "reader/core/clsDocument.h"
#include "reader/view/DictionaryQueryDialog.h"
#include "reader/view/Twips.h"
#include "reader/view/WordPictures.h"
#include "shared/clsStatePool.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/SplitRegion.h"
#include "shared/controls/StatusBarDisplay.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Word nodes store their 1-based English row here as an int; the summary and root nodes store
// strings, which read back as 0 through toInt, so they never pass wordNode's row check.
constexpr int rowRole = Qt::UserRole;         // the node's English row (its tag)
// Set only through setMatched, which also changes the icon; isMatched reads it, and a node never
// given a value reads as unmatched.
constexpr int matchedRole = Qt::UserRole + 1;  // the node shows the matched picture

// Rounds to a whole percent: 1 of 3 gives 33 and 2 of 3 gives 67; a total of 0 or less gives 0
// instead of dividing by zero.
QString percentOf(qint64 done, qint64 total) {
    return QString::number(total > 0 ? qint64(std::nearbyint(double(done) / double(total) * 100)) : 0);
}

// Keeps `region` over the whole of its container.
class RegionFollower : public QObject {
public:
    // Parented to the container, so it is deleted with it; each share is a fraction of the
    // container's extent along the split, and a share of 0 leaves that side's minimum as it was.
    RegionFollower(QWidget* container, SplitRegion* region, double firstShare, double secondShare)
        : QObject(container), region_(region), firstShare_(firstShare), secondShare_(secondShare) {
        container->installEventFilter(this);
    }

protected:
    // On each resize, takes the container's width (vertical bar) or height (horizontal bar) in
    // twips, sets each minimum to share times that extent, and stretches the region over the
    // container's rect; a 0.2 share of a 1000-twip extent asks for at least 200 twips on the first
    // side.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* container = static_cast<QWidget*>(watched);
            const double extent = twips::fromPixels(region_->SplitterBarVertical() ? container->width() : container->height(),
                                                    container);
            if (firstShare_ > 0) region_->setFirstControlMinSize(firstShare_ * extent);
            if (secondShare_ > 0) region_->setSecondControlMinSize(secondShare_ * extent);
            region_->setGeometry(container->rect());
        }
        // Returning false lets the container handle the resize as usual.
        return false;
    }

private:
    SplitRegion* region_;
    double firstShare_, secondShare_;
};

}  // namespace

// Builds the left tree with its search row, the right meaning list over the stop frame, two split
// regions joining them, and the status bar; the document and the pool are held by reference, so
// both must outlive the dialog.
frmMangerWord::frmMangerWord(clsDocument& document, clsStatePool& pool, QWidget* parent)
    : QDialog(parent),
      document_(document),
      pool_(pool),
      Toolbar1_(new QToolBar(this)),
      centre_(new QWidget(this)) {
    setWindowTitle(QStringLiteral("单词管理"));
    setFont(chineseFont(font()));
    if (parent) setWindowIcon(parent->window()->windowIcon());

    FramMainFrame_ = new QGroupBox(QStringLiteral("单词原文列表"), centre_);
    // The object names given to the four frames are the ones the split regions name below;
    // renaming one side without the other breaks the split.
    FramMainFrame_->setObjectName(QStringLiteral("FramMainFrame"));
    treeEnglish_ = new QTreeWidget(FramMainFrame_);
    treeEnglish_->setHeaderHidden(true);
    treeEnglish_->setUniformRowHeights(true);
    search_ = new QLineEdit(FramMainFrame_);
    search_->setPlaceholderText(QStringLiteral("单词"));
    auto* find = new QPushButton(QStringLiteral("查寻"), FramMainFrame_);
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &frmMangerWord::findWord);
    connect(search_, &QLineEdit::returnPressed, this, &frmMangerWord::findWord);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(find);
    auto* treeLayout = new QVBoxLayout(FramMainFrame_);
    treeLayout->addLayout(searchRow);
    treeLayout->addWidget(treeEnglish_, 1);

    right_ = new QWidget(centre_);
    right_->setObjectName(QStringLiteral("framRight"));
    framCH_ = new QGroupBox(QStringLiteral("中文解释列表"), right_);
    framCH_->setObjectName(QStringLiteral("framCH"));
    ListChinese_ = new QTreeWidget(framCH_);
    ListChinese_->setColumnCount(2);
    ListChinese_->setRootIsDecorated(false);
    ListChinese_->setHeaderLabels({QStringLiteral("中文:总数=0"), QStringLiteral("词性")});
    ListChinese_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListChinese_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ListChinese_->header()->setStretchLastSection(false);
    (new QVBoxLayout(framCH_))->addWidget(ListChinese_);

    framWork_ = new QFrame(right_);
    framWork_->setObjectName(QStringLiteral("framWork"));
    framWork_->setFrameShape(QFrame::StyledPanel);
    FrameStop_ = new QGroupBox(QStringLiteral("停止自动匹配过程 Stop"), framWork_);
    auto* stopText = new QLabel(
        QStringLiteral("只有在保存前后和每 500  个单词的时候,才能检测一次停止状态,请掌握好时间."), FrameStop_);
    stopText->setWordWrap(true);
    cmdStop_ = new QPushButton(QStringLiteral("停止自动处理"), FrameStop_);
    cmdStop_->setAutoDefault(false);
    connect(cmdStop_, &QPushButton::clicked, this, &frmMangerWord::requestStop);
    auto* stopLayout = new QVBoxLayout(FrameStop_);
    stopLayout->addWidget(stopText);
    stopLayout->addWidget(cmdStop_, 0, Qt::AlignLeft);
    auto* workLayout = new QVBoxLayout(framWork_);
    workLayout->addWidget(FrameStop_);
    workLayout->addStretch();
    // Shown only while the automatic pass runs.
    FrameStop_->hide();

    SplitRegion1_ = new SplitRegion(centre_);
    SplitRegion1_->setSplitterBarVertical(true);
    SplitRegion1_->setSplitterBarThickness(80);
    SplitRegion1_->setSplitPercent(40);
    SplitRegion1_->setFirstControl(QStringLiteral("FramMainFrame"));
    SplitRegion1_->setSecondControl(QStringLiteral("framRight"));
    // lower() puts each region beneath its sibling frames in the stacking order.
    SplitRegion1_->lower();
    // The left tree keeps at least a fifth and the right side at least three tenths of the width;
    // the inner follower sets no minimums.
    new RegionFollower(centre_, SplitRegion1_, 0.2, 0.3);
    SplitRegion2_ = new SplitRegion(right_);
    SplitRegion2_->setSplitterBarVertical(false);
    SplitRegion2_->setSplitterBarThickness(80);
    SplitRegion2_->setSplitPercent(62);
    SplitRegion2_->setFirstControl(QStringLiteral("framCH"));
    SplitRegion2_->setSecondControl(QStringLiteral("framWork"));
    SplitRegion2_->lower();
    new RegionFollower(right_, SplitRegion2_, 0, 0);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    statusDisplay_ = std::make_unique<StatusBarDisplay>(statusBar, 1);
    // Pushed so that status() reaches this bar while it is the pool's top state; the destructor
    // takes it off again.
    pool_.PushState(statusDisplay_.get(), 1);

    buildToolBar();
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(Toolbar1_);
    body->addWidget(centre_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(2);
    layout->addLayout(body, 1);
    layout->addWidget(statusBar);

    // The current word, reached by mouse or keys, is the one whose meanings show and that the
    // commands act on.
    connect(treeEnglish_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { wordSelected(node); });
    resize(760, 520);
}

// Removes the bar from the pool before statusDisplay_ is destroyed with the members.
frmMangerWord::~frmMangerWord() { pool_.RemoveState(statusDisplay_.get()); }

void frmMangerWord::buildToolBar() {
    Toolbar1_->setOrientation(Qt::Vertical);
    Toolbar1_->setIconSize(QSize(24, 24));
    // A picture alone says nothing to a learner who has not yet rested the pointer on it.
    Toolbar1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each action is found again by its object name through action(); the keys given here are the
    // ones the header lists.
    const auto add = [this](const char* key, WordPicture picture, const char* label, const char* tip) {
        QAction* a = Toolbar1_->addAction(wordPicture(picture), QString::fromUtf8(label));
        a->setToolTip(QString::fromUtf8(tip));
        a->setObjectName(QString::fromLatin1(key));
        return a;
    };
    connect(add("loadallenglishword", WordPicture::LoadWords, "重读单词", "读取全文英文单词列表"), &QAction::triggered, this,
            &frmMangerWord::loadAllEnglishWords);
    connect(add("autoprocess", WordPicture::AutoMatch, "自动匹配", "自动匹配所有的未匹配中文解释的英文原文单词"),
            &QAction::triggered, this, &frmMangerWord::autoProcess);
    // The separator is an action too and carries a name, so action() can return it when asked for
    // sp1.
    Toolbar1_->addSeparator()->setObjectName(QStringLiteral("sp1"));
    connect(add("mydict", WordPicture::Dictionary, "词典", "词典"), &QAction::triggered, this,
            &frmMangerWord::editWithDictionary);
    connect(add("exportwords", WordPicture::ExportCards, "导出词卡",
                "把学过的单词 (选过的或自己加的中文解释) 导出为词卡: Anki 的制表符文件或 Parley 的 .kvtml 文件"),
            &QAction::triggered, this, &frmMangerWord::exportWords);
}

// Linear search over the tool bar's actions, separators included; nullptr for an unknown key.
QAction* frmMangerWord::action(const QString& key) const {
    for (QAction* a : Toolbar1_->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

// Writes to whichever state is on top of the pool, which is this dialog's bar only while nothing
// has been pushed over it.
void frmMangerWord::status(const QString& text) { pool_.TopStateMessage(text); }

// The stop frame sits in framWork_, which is not in this list, so the stop button keeps working
// while everything else is off.
void frmMangerWord::setWorking(bool working) {
    for (QWidget* w : {static_cast<QWidget*>(Toolbar1_), static_cast<QWidget*>(FramMainFrame_), static_cast<QWidget*>(framCH_)})
        w->setEnabled(!working);
    for (QAction* a : Toolbar1_->actions()) a->setEnabled(!working);  // shortcuts too
}

// A null node counts as unmatched.
bool frmMangerWord::isMatched(const QTreeWidgetItem* node) { return node && node->data(0, matchedRole).toBool(); }

void frmMangerWord::setMatched(QTreeWidgetItem* node, bool matched) {
    node->setData(0, matchedRole, matched);
    node->setIcon(0, wordPicture(matched ? WordPicture::MatchedWord : WordPicture::UnmatchedWord));
}

// Row r is expected at child r-1, and the stored row is compared so that a tree out of step with
// the table gives nullptr rather than another word: row 3 reads child 2 and returns it only if its
// row data is 3; row 0 or a row past childCount gives nullptr.
QTreeWidgetItem* frmMangerWord::wordNode(qint32 row) const {
    if (!root_ || row < 1 || row > root_->childCount()) return nullptr;
    QTreeWidgetItem* node = root_->child(row - 1);
    return node->data(0, rowRole).toInt() == row ? node : nullptr;
}

void frmMangerWord::loadAllEnglishWords() {
    setWorking(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // root_ is cleared before clear() so that a current-item change sent during clear() reaches
    // wordSelected with no root and only empties the meanings.
    root_ = nullptr;
    treeEnglish_->clear();
    // English rows are 1-based; index 0 of the table is never read here.
    const auto& english = document_.tables().english;
    const qint32 count = document_.thisEnglishCount();
    auto* summary = new QTreeWidgetItem(treeEnglish_, {QStringLiteral("统计数据:总个数=%1").arg(count)});
    summary->setData(0, rowRole, QStringLiteral("_count"));
    summary->setIcon(0, wordPicture(WordPicture::Summary));
    root_ = new QTreeWidgetItem(treeEnglish_, {QStringLiteral("当前文档")});
    root_->setData(0, rowRole, QStringLiteral("Root"));
    root_->setIcon(0, wordPicture(WordPicture::DocumentRoot));
    QList<QTreeWidgetItem*> nodes;
    nodes.reserve(count);
    for (qint32 r = 1; r <= count; ++r) {
        auto* node = new QTreeWidgetItem({document_.getValue(english[size_t(r)].value)});
        node->setData(0, rowRole, r);
        // map[0] holds the number of Chinese meanings the row points to, so a row is matched when
        // it has at least one.
        setMatched(node, english[size_t(r)].map[0] >= 1);
        nodes << node;
        // Progress every 100 rows: row 250 of 1000 is not reported, row 300 shows 30%.
        if (r % 100 == 0) status(QStringLiteral("正在读入所有的原文英文单词,进度 ") + percentOf(r, count) + u'%');
    }
    // The nodes were built unparented and go into the tree in this one call.
    root_->addChildren(nodes);
    root_->setExpanded(true);
    status(QString());
    QApplication::restoreOverrideCursor();
    setWorking(false);
    // Also hides the stop frame, whatever state a prior pass left it in.
    FrameStop_->hide();
}

// Called for every current-item change, including to nullptr; only children of root_ carry a row.
void frmMangerWord::wordSelected(QTreeWidgetItem* node) {
    if (!node || !root_ || node->parent() != root_) {
        // The root or the count: no word, so no meanings that a command could take for its own.
        fillMeanings(0);
        return;
    }
    const qint32 row = node->data(0, rowRole).toInt();
    fillMeanings(row);
    status(QStringLiteral("英文单词:") + node->text(0) + QStringLiteral("  当前第 ") + QString::number(row) +
           QStringLiteral(" 个"));
}

void frmMangerWord::fillMeanings(qint32 englishRow) {
    ListChinese_->clear();
    const auto& english = document_.tables().english;
    // Row 0 and rows at or past the table's size show an empty list with a zero total.
    if (englishRow < 1 || englishRow >= qint32(english.size())) {
        ListChinese_->headerItem()->setText(0, QStringLiteral("中文:总数=0"));
        return;
    }
    const auto& map = english[size_t(englishRow)].map;
    QList<QTreeWidgetItem*> items;
    // Entries map[1]..map[map[0]] are Chinese rows; ones outside 1..ChineseCount() are skipped.
    for (int i = 1; i <= map[0]; ++i) {
        const qint32 m = map[size_t(i)];
        if (m < 1 || m > document_.ChineseCount()) continue;
        auto* item = new QTreeWidgetItem({document_.Chinese(m), common::trimSpaces(document_.CX(m))});
        // Each item keeps the Chinese row in column 0's user role and that row's chinese field in
        // column 1's.
        item->setData(0, Qt::UserRole, m);
        item->setData(1, Qt::UserRole, document_.tables().chinese[size_t(m)].chinese);
        items << item;
    }
    ListChinese_->addTopLevelItems(items);
    ListChinese_->headerItem()->setText(0, QStringLiteral("中文:总数=%1").arg(map[0]));
}

// One line per meaning, part of speech followed by the Chinese text, handed to the dictionary
// dialog as the current meanings; an out-of-range row gives an empty list.
QStringList frmMangerWord::meaningLines(qint32 englishRow) const {
    QStringList lines;
    const auto& english = document_.tables().english;
    if (englishRow < 1 || englishRow >= qint32(english.size())) return lines;
    const auto& map = english[size_t(englishRow)].map;
    for (int i = 1; i <= map[0]; ++i) lines << document_.CX(map[size_t(i)]) + document_.Chinese(map[size_t(i)]);
    return lines;
}

void frmMangerWord::editWithDictionary() {
    DictionaryQueryDialog dialog(&document_, this);
    QTreeWidgetItem* node = treeEnglish_->currentItem();
    // With no word node current, the dialog is shown for browsing and its answer is not used.
    if (!node || node->parent() != root_ || !root_) {
        dialog.exec();
        return;
    }
    const qint32 row = node->data(0, rowRole).toInt();
    dialog.setCurrentMeanings(meaningLines(row));
    dialog.setTitle(node->text(0));
    dialog.exec();
    // Only an accepted dialog that hands back a word changes the document; the node is then marked
    // matched and the list refilled from the updated row.
    if (!dialog.bOk() || !dialog.Word()) return;
    document_.AddANewWordForStoryWord(*dialog.Word(), nullptr, true);
    setMatched(node, true);
    fillMeanings(row);
}

// Asks two questions, and a No to either returns before anything changes; the pass then walks
// every root child in order, looking up each unmatched non-empty word and adding its meanings when
// the dictionary gives at least one Chinese meaning.
void frmMangerWord::autoProcess() {
    if (!root_) {
        common::showMessage(QStringLiteral("请先读入所有的单词列表!"));
        return;
    }
    using common::MsgAnswer, common::MsgButtons, common::MsgIcon;
    if (common::showMessage(QStringLiteral("你是否要本软件自动处理所有的未匹配过的英文单词匹配到中文?这个过程可能会很长,"
                                           "最高可能会达到1个小时左右,请确认是否继续."),
                            MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    if (common::showMessage(QStringLiteral("请确认在自动匹配的过程中是否要自动的保存结果,本软件的设定是每成功 50 "
                                           "个英文原单词,自动保存一次,这将使如果程序被中断的话,部分结果会被保存,"
                                           "但是请不要在保存过程中中断本过程.是否需要中间自动保存?"),
                            MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // Checked after both questions have been asked.
    if (root_->childCount() == 0) {
        common::showMessage(QStringLiteral("当前文档没有英文单词."), MsgIcon::Exclamation);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // With idle_ false, done() and closeEvent() refuse to close the dialog until the pass ends.
    idle_ = false;
    stop_ = false;
    setWorking(true);
    FrameStop_->show();
    FrameStop_->raise();
    cmdStop_->setEnabled(true);

    const int total = root_->childCount();
    int matched = 0;
    // word and collection live across iterations; each lookup writes its result into them.
    std::shared_ptr<clsWord> word;
    std::unique_ptr<clsWordCollection> collection;
    for (int i = 1; i <= total; ++i) {
        // Child i-1 holds row i, as wordNode expects.
        QTreeWidgetItem* node = root_->child(i - 1);
        const QString w = common::trimSpaces(node->text(0));
        if (!isMatched(node) && !w.isEmpty()) {
            document_.DictEnglishWordToChinese(w, w, word, collection, nullptr);
            // A lookup with no Chinese meaning leaves the node unmatched for a later pass.
            if (word && word->ChineseCount() >= 1) {
                document_.AddANewWordForStoryWord(*word, nullptr, true);
                setMatched(node, true);
                // Every saveEvery-th match (50, 100, ...) saves the document between two yields;
                // stop_ is read only here, so a stop takes effect right after such a save.
                if (++matched % saveEvery == 0) {
                    document_.yield();
                    status(QStringLiteral("正在保存...  只有在保存后有时间和机会终止自动处理"));
                    // A document that was never saved has no file to keep the results in yet.
                    if (!document_.sQDWFileName.isEmpty()) document_.SaveToFile(document_.sQDWFileName);
                    document_.yield();
                    if (stop_) break;
                }
            }
        }
        // Every tenth row becomes the current item, which also fills the meaning list through
        // wordSelected before the progress text replaces its status line; row 250 of 1000 shows
        // 25%.
        if (i % 10 == 0) {
            treeEnglish_->setCurrentItem(node);
            treeEnglish_->scrollToItem(node);
            status(QStringLiteral("正在检查第 %1 个 本次已经匹配 %2个 总进度 %3%")
                       .arg(i)
                       .arg(matched)
                       .arg(percentOf(i, total)));
        }
        // Yields every 500 rows as well, matched or not.
        if (i % 500 == 0) document_.yield();
    }

    // The stop frame is hidden and idle_ restored whether the loop ran to the end or broke on a
    // stop.
    FrameStop_->hide();
    idle_ = true;
    setWorking(false);
    common::showMessage(QStringLiteral("自动匹配过程完毕."));
    QApplication::restoreOverrideCursor();
}

// Only sets the flag; the pass reads it after its next intermediate save.
void frmMangerWord::requestStop() {
    if (common::showMessage(QStringLiteral("你是否要停止当前的自动处理?"), common::MsgIcon::Question,
                            common::MsgButtons::YesNo) == common::MsgAnswer::Yes)
        stop_ = true;
}

// The typed text is trimmed and lowered, and words are compared lowered; an empty text or an
// unread tree does nothing.
void frmMangerWord::findWord() {
    const QString wanted = common::lowerCase(common::trimSpaces(search_->text()));
    if (!root_ || wanted.isEmpty()) return;
    const int count = root_->childCount();
    QTreeWidgetItem* current = treeEnglish_->currentItem();
    const auto word = [](const QTreeWidgetItem* node) { return common::lowerCase(node->text(0)); };
    QTreeWidgetItem* found = nullptr;
    // A new search lands on the word itself ("chief", not "chiefly") ...
    if (!current || current->parent() != root_ || !word(current).startsWith(wanted))
        for (int k = 0; k < count && !found; ++k)
            if (word(root_->child(k)) == wanted) found = root_->child(k);
    // ... and the next Enter on the next word that begins so, from the current one round to the start.
    const int start = current && current->parent() == root_ ? root_->indexOfChild(current) + 1 : 0;
    // With chief, chiefly and child and the text chie, the first Enter lands on chief, the next on
    // chiefly, and the next wraps past child back to chief; a lone match returns to itself.
    for (int k = 0; k < count && !found; ++k) {
        QTreeWidgetItem* node = root_->child((start + k) % count);
        if (word(node).startsWith(wanted)) found = node;
    }
    if (!found) {
        // The message shows the text as typed, trimmed but not lowered.
        status(QStringLiteral("没有以 ") + search_->text().trimmed() + QStringLiteral(" 开头的单词"));
        return;
    }
    treeEnglish_->setCurrentItem(found);
    treeEnglish_->scrollToItem(found);
}

void frmMangerWord::exportWords() {
    QFileDialog dialog(this, QStringLiteral("导出词卡"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QString cards = QStringLiteral("Anki 词卡, 制表符分隔 (*.txt *.tsv)"), parley = QStringLiteral("Parley 词汇 (*.kvtml)");
    dialog.setNameFilters({cards, parley});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, parley](const QString& filter) {
        dialog.setDefaultSuffix(filter == parley ? QStringLiteral("kvtml") : QStringLiteral("txt"));
    });
    if (!document_.sQDWFileName.isEmpty()) {
        const QFileInfo file(document_.sQDWFileName);
        dialog.selectFile(file.absolutePath() + u'/' + file.completeBaseName() + QStringLiteral(".txt"));
    }
    // Cancel, or no file chosen, returns without writing anything.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    exportWordsTo(dialog.selectedFiles().constFirst());
}

// An empty deck is refused before any file is touched; the deck title is the document's base name,
// or 当前文档 for an unsaved document.
bool frmMangerWord::exportWordsTo(const QString& path) {
    const WordDeck deck = WordDeck::of(document_);
    if (deck.cards().empty()) {
        common::showMessage(QStringLiteral("还没有学过的单词可以导出: 请先在单词卡上选择中文解释, 或者加上自己的解释."));
        return false;
    }
    const QString title = document_.sQDWFileName.isEmpty() ? QStringLiteral("当前文档")
                                                          : QFileInfo(document_.sQDWFileName).completeBaseName();
    QString error;
    if (!deck.save(path, title, error)) {
        common::showMessage(QStringLiteral("词卡保存失败: ") + path + u'\n' + error, common::MsgIcon::Exclamation);
        return false;
    }
    status(QStringLiteral("已导出 %1 个单词: %2").arg(deck.cards().size()).arg(path));
    return true;
}

// Any result, accept or reject, is dropped while the pass runs, so Escape cannot close the dialog
// then either.
void frmMangerWord::done(int result) {
    if (!idle_) return;  // the automatic pass is running
    QDialog::done(result);
}

// Spontaneous shows come from the window system, such as restoring a minimised window, and never
// trigger a read.
void frmMangerWord::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The list is there when the window opens; the load command reads it again.
    if (!root_ && !event->spontaneous()) loadAllEnglishWords();
}

// Closing from the title bar is ignored while the pass runs, as done() refuses the other ways out.
void frmMangerWord::closeEvent(QCloseEvent* event) {
    if (!idle_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
