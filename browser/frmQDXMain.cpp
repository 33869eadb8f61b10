#include "browser/frmQDXMain.h"

#include "browser/Quenscope.h"
#include "browser/ReportBrowser.h"
#include "browser/ResultTree.h"
#include "browser/ToolIcons.h"
#include "browser/WordGridModel.h"
#include "browser/WordWeights.h"
#include "browser/ctlSearch.h"
#include "browser/myVoiceTools.h"
#include "common/MessageBox.h"
#include "common/Gb18030.h"
#include "common/TextRules.h"
#include "dictserver/engine/LessonTreeSink.h"
#include "dictserver/engine/clsLessonList.h"
#include "dictserver/engine/clsLessonMap.h"
#include "reader/client/MapRows.h"
#include "reader/client/clsWordCollection.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/SplitRegion.h"
#include "shared/controls/cPopupMenu.h"
#include "shared/controls/clsSpeaker.h"
#include "shared/controls/frmAbout.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Design sizes are in twips.
int px(const QWidget* w, double twips) { return int(std::lround(twips * w->logicalDpiX() / 1440.0)); }

constexpr qint64 kMaxTextFile = 16 << 20;

struct ToolButton {
    const char* key;
    enum Kind { Push, DropDown, Separator, Group, Toggle } kind;
    const char* tooltip;
    int picture;
    bool pressed;
};

const ToolButton kToolButtons[] = {
    {"readtxtfile", ToolButton::Push, "打开文本文档(*.TXT)", 1, false},
    {"ie", ToolButton::DropDown, "Internet Explorer", 2, false},
    {"sp1", ToolButton::Separator, "", 0, false},
    {"equ", ToolButton::Group, "完全匹配查找值", 3, true},
    {"leftinclude", ToolButton::Group, "目标左包括匹配查找值", 4, false},
    {"rightinclude", ToolButton::Group, "目标右包括匹配查找值", 5, false},
    {"include", ToolButton::Group, "目标完全包括匹配查找值", 6, false},
    {"sp2", ToolButton::Separator, "", 0, false},
    {"autocheck", ToolButton::Group, "自动检查语言", 7, true},
    {"chtoeng", ToolButton::Group, "中查英", 8, false},
    {"engtoch", ToolButton::Group, "英查中", 9, false},
    {"sp3", ToolButton::Separator, "", 0, false},
    {"unique", ToolButton::Toggle, "过滤重复的结果值", 14, true},
    {"sp4", ToolButton::Separator, "", 0, false},
    // Pressed from the start: a search that left the "WORD LIST" tab empty would look broken.
    {"searchfillgrid", ToolButton::Toggle, "显示结果在表格中", 12, true},
    {"searchfillweb", ToolButton::Toggle, "报告查询结果", 13, true},
    {"sp5", ToolButton::Separator, "", 0, false},
    {"dserver", ToolButton::DropDown, "词典服务控制", 10, false},
    {"default", ToolButton::Push, "关于本软件", 15, false},
};

const char* const kMatchKeys[] = {"equ", "leftinclude", "rightinclude", "include"};

// Web addresses of the "ie" drop-down: text and host.
const std::pair<const char*, const char*> kWebPlaces[] = {
    {"Project Gutenberg - 英文电子书", "www.gutenberg.org"},
    {"Wiktionary - 英文词典", "en.wiktionary.org"},
    {"Wikipedia - 英文百科", "en.wikipedia.org"},
};

// The lesson tree of the server, put into the browser's tree view.
class LessonTreeWidget : public LessonTreeSink {
public:
    explicit LessonTreeWidget(QTreeWidget* tree) : tree_(tree) {}
    void clear() override {
        tree_->clear();
        nodes_.clear();
    }
    bool addNode(const LessonNode& node) override {
        if (nodes_.contains(node.key)) return false;
        QTreeWidgetItem* parent = nullptr;
        if (!node.parentKey.isEmpty()) {
            parent = nodes_.value(node.parentKey);
            if (!parent) return false;
        }
        auto* item = parent ? new QTreeWidgetItem(parent, QStringList{node.text})
                            : new QTreeWidgetItem(tree_, QStringList{node.text});
        item->setData(0, Qt::UserRole, node.tag);
        nodes_.insert(node.key, item);
        return true;
    }
    void ensureVisible(const QString& key) override {
        if (QTreeWidgetItem* item = nodes_.value(key)) {
            for (QTreeWidgetItem* p = item; p; p = p->parent()) p->setExpanded(true);
            tree_->scrollToItem(item);
        }
    }

private:
    QTreeWidget* tree_;
    QHash<QString, QTreeWidgetItem*> nodes_;
};

}  // namespace

frmQDXMain::frmQDXMain(Quenscope& program, const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), program_(program), settingsPath_(settingsPath),
      settings_(BrowserSettings::load(settingsPath)) {
    setObjectName(QStringLiteral("frmQDXMain"));
    setWindowTitle(QStringLiteral("Quenscope - 英汉词典"));
    setFont(chineseFont(font()));
    buildToolBars();
    buildPanes();
    batches_ = new QTimer(this);
    batches_->setInterval(0);
    connect(batches_, &QTimer::timeout, this, [this] { readBatch(laterBatch_); });
    connect(TreeA, &ResultTree::wholeResultNeeded, this, &frmQDXMain::completeSearch);

    statusDisplay_ = std::make_unique<StatusBarDisplay>(statusBar(), 4, false);
    statusDisplay_->setPanelText(1, QStringLiteral("Quenford Dictionary"));
    for (int i = 1; i <= 4; ++i) {
        QLabel* panel = statusDisplay_->panel(i);
        panel->installEventFilter(this);
        panel->setCursor(Qt::PointingHandCursor);
        panel->setMinimumWidth(i == 2 ? 260 : 90);
    }
    statusDisplay_->panel(2)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // The design size, centred; the window never becomes smaller than that.
    resize(px(this, 8655 + 100), px(this, 7605 + 100));
    initialSize_ = size();
    setMinimumSize(initialSize_);
    if (settings_.size.isValid()) resize(settings_.size.expandedTo(initialSize_));
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    // The split is set on the laid-out region: on a region of no size it would be cut to fit.
    layout()->activate();
    layOut();
    WordSplit->setSplitPercent(settings_.splitPercent);
    ResetGrid();
    program_.pool().PushState(statusDisplay_.get(), 2);
    status(QStringLiteral("Searching Default Page...."));
    myWeb->loadPage(QStringLiteral("default.htm"));
    status(QStringLiteral("Load Lesson Now ,Please Wait...."));
    FillLessonTree();
    SSTab2->setCurrentIndex(0);
    statusDisplay_->setPanelText(3, Quenscope::Title);
    statusDisplay_->setPanelText(4, QStringLiteral("Version:") + Quenscope::version());
    combSort->setCurrentIndex(0);
    search_->setHistory(settings_.history);
    actions_.value(QLatin1String(kMatchKeys[settings_.matchMode]))->setChecked(true);
    status(QString());
    search_->SetFocus();
}

frmQDXMain::~frmQDXMain() { program_.pool().RemoveState(statusDisplay_.get()); }

void frmQDXMain::buildToolBars() {
    toolBar_ = new QToolBar(QStringLiteral("Tools"), this);
    toolBar_->setObjectName(QStringLiteral("Toolbar1"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    QActionGroup* group = nullptr;
    for (const ToolButton& b : kToolButtons) {
        const QString key = QString::fromLatin1(b.key);
        if (b.kind == ToolButton::Separator) {
            toolBar_->addSeparator();
            group = nullptr;
            continue;
        }
        auto* action = new QAction(toolIcon(b.picture), QString::fromUtf8(b.tooltip), this);
        action->setObjectName(key);
        action->setToolTip(QString::fromUtf8(b.tooltip));
        if (b.kind == ToolButton::Group) {
            if (!group) group = new QActionGroup(this);
            action->setCheckable(true);
            group->addAction(action);
        }
        if (b.kind == ToolButton::Toggle) action->setCheckable(true);
        action->setChecked(b.pressed);
        actions_.insert(key, action);
        if (b.kind == ToolButton::DropDown) {
            auto* button = new QToolButton(toolBar_);
            button->setDefaultAction(action);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            auto* menu = new QMenu(button);
            if (key == QLatin1String("ie")) {
                for (const auto& [text, host] : kWebPlaces)
                    menu->addAction(QString::fromUtf8(text), this, [host = QString::fromLatin1(host)] {
                        // Web addresses open in the desktop's browser, over the secure protocol.
                        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + host));
                    });
            } else {
                menu->addAction(QStringLiteral("Show Dictionary Server"), this, [this] { serverCommand(QStringLiteral("showserver")); });
                menu->addAction(QStringLiteral("Hide Dictionary Server"), this, [this] { serverCommand(QStringLiteral("hideserver")); });
                menu->addAction(QStringLiteral("Close Dictionary Server"), this, [this] { serverCommand(QStringLiteral("closeserver")); });
            }
            button->setMenu(menu);
            toolBar_->addWidget(button);
        } else {
            toolBar_->addAction(action);
        }
    }
    connect(actions_.value(QStringLiteral("readtxtfile")), &QAction::triggered, this, &frmQDXMain::openTextFile);
    connect(actions_.value(QStringLiteral("ie")), &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + QLatin1String(kWebPlaces[0].second))); });
    connect(actions_.value(QStringLiteral("dserver")), &QAction::triggered, this, [this] { serverCommand(QStringLiteral("dserver")); });
    connect(actions_.value(QStringLiteral("default")), &QAction::triggered, this, [this] {
        myWeb->loadPage(QStringLiteral("default.htm"));
        SSTab2->setCurrentIndex(0);
    });

    search_ = new ctlSearch;
    connect(search_, &ctlSearch::Click, this, &frmQDXMain::Search);
    searchBand_ = new QToolBar(QStringLiteral("Input"), this);
    searchBand_->setObjectName(QStringLiteral("InputBand"));
    searchBand_->setMovable(false);
    auto* label = new QLabel(QStringLiteral(" Input "));
    searchBand_->addWidget(label);
    searchBand_->addWidget(search_);
    // Two bands, each on its own row.
    addToolBar(Qt::TopToolBarArea, toolBar_);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, searchBand_);
}

void frmQDXMain::buildPanes() {
    area_ = new QWidget;
    area_->installEventFilter(this);
    setCentralWidget(area_);

    SSTab2 = new QTabWidget(area_);
    SSTab2->setObjectName(QStringLiteral("SSTab2"));
    auto* searchPage = new QWidget;
    auto* small = new QToolBar;
    small->setIconSize(QSize(18, 18));
    auto* refill = small->addAction(toolIcon(11), QStringLiteral("刷新查询结果"));
    refill->setObjectName(QStringLiteral("refillresult"));
    actions_.insert(QStringLiteral("refillresult"), refill);
    connect(refill, &QAction::triggered, this, [this] { RefreshResults(true); });
    TreeA = new ResultTree;
    TreeA->setUnique(true);
    connect(actions_.value(QStringLiteral("unique")), &QAction::toggled, TreeA, &ResultTree::setUnique);
    connect(TreeA, &ResultTree::status, this, &frmQDXMain::status);
    connect(TreeA, &ResultTree::mappingChosen, this, &frmQDXMain::showMapping);
    connect(TreeA, &ResultTree::weightMenuAsked, this, &frmQDXMain::showTreeMenu);
    connect(TreeA, &ResultTree::expanded, this, [this] { combSort->setCurrentIndex(0); });
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(2, 2, 2, 2);
    searchLayout->addWidget(small);
    searchLayout->addWidget(TreeA, 1);
    SSTab2->addTab(searchPage, QStringLiteral("Search"));
    TreeB = new QTreeWidget;
    TreeB->setObjectName(QStringLiteral("TreeB"));
    TreeB->setHeaderHidden(true);
    connect(TreeB, &QTreeWidget::itemClicked, this, &frmQDXMain::lessonClicked);
    connect(TreeB, &QTreeWidget::itemActivated, this, &frmQDXMain::lessonClicked);
    SSTab2->addTab(TreeB, QStringLiteral("Lesson"));

    SSTab1 = new QTabWidget(area_);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    myWeb = new ReportBrowser(program_.webFolder());
    connect(myWeb, &ReportBrowser::status, this, &frmQDXMain::status);
    SSTab1->addTab(myWeb, QStringLiteral("HOME PAGE"));

    auto* listPage = new QWidget;
    combSort = new QComboBox;
    combSort->setObjectName(QStringLiteral("combSort"));
    combSort->addItems({QStringLiteral("Order By 编号"), QStringLiteral("Order By 英文-English"),
                        QStringLiteral("Order By 中文-Chinese")});
    ascending_ = new QRadioButton(QStringLiteral("升序"));
    descending_ = new QRadioButton(QStringLiteral("降序"));
    ascending_->setChecked(true);
    auto* orderRow = new QHBoxLayout;
    orderRow->addWidget(new QLabel(QStringLiteral("排序")));
    orderRow->addWidget(combSort);
    orderRow->addSpacing(16);
    orderRow->addWidget(new QLabel(QStringLiteral("方式")));
    orderRow->addWidget(ascending_);
    orderRow->addWidget(descending_);
    orderRow->addStretch(1);
    grid_ = new WordGridModel(this);
    GridA = new QTableView;
    GridA->setObjectName(QStringLiteral("GridA"));
    GridA->setModel(grid_);
    GridA->setSelectionBehavior(QAbstractItemView::SelectItems);
    GridA->setSelectionMode(QAbstractItemView::SingleSelection);
    GridA->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridA->setAlternatingRowColors(true);
    GridA->setWordWrap(false);
    GridA->verticalHeader()->setDefaultSectionSize(GridA->fontMetrics().height() + 8);
    GridA->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridA->horizontalHeader()->setSectionResizeMode(WordGridModel::ChineseColumn, QHeaderView::Stretch);
    GridA->setColumnWidth(WordGridModel::NumColumn, px(this, 800));
    GridA->setColumnWidth(WordGridModel::EnglishColumn, px(this, 2400));
    GridA->setColumnWidth(WordGridModel::SpareColumn, px(this, 300));
    GridA->viewport()->installEventFilter(this);
    GridA->installEventFilter(this);
    // A header click chooses the sort column; a second click on it turns the order round.
    connect(GridA->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section > WordGridModel::ChineseColumn) return;
        if (combSort->currentIndex() == section)
            (ascending_->isChecked() ? descending_ : ascending_)->setChecked(true);
        else
            combSort->setCurrentIndex(section);
    });
    connect(combSort, &QComboBox::currentIndexChanged, this, &frmQDXMain::SortGrid);
    connect(ascending_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) SortGrid();
    });
    connect(descending_, &QRadioButton::toggled, this, [this](bool on) {
        if (on) SortGrid();
    });
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(4, 4, 4, 4);
    listLayout->addLayout(orderRow);
    listLayout->addWidget(GridA, 1);
    SSTab1->addTab(listPage, QStringLiteral("WORD LIST"));

    auto* settingPage = new QWidget;
    voice_ = new myVoiceTools(program_.speaker());
    connect(voice_, &myVoiceTools::SpeakFullPage, this,
            [this] {
                if (speechReady()) program_.speaker().SpeakStatement(QStringLiteral("WelCome Use QUENFORD DICTIONARY"));
            });
    auto* settingLayout = new QVBoxLayout(settingPage);
    settingLayout->addWidget(voice_, 0, Qt::AlignLeft);
    settingLayout->addStretch(1);
    SSTab1->addTab(settingPage, QStringLiteral("SETTING"));

    WordSplit = new SplitRegion(area_);
    WordSplit->setObjectName(QStringLiteral("WordSplit"));
    WordSplit->setSplitterBarVertical(true);
    WordSplit->setSplitterBarThickness(80);
    WordSplit->setFirstControlMinSize(1800);
    WordSplit->setSecondControlMinSize(3000);
    WordSplit->setFirstControl(QStringLiteral("SSTab2"));
    WordSplit->setSecondControl(QStringLiteral("SSTab1"));
    WordSplit->setKeepSplitPercentOnResize(true);
    WordSplit->lower();

    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &frmQDXMain::copyCurrent);
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(find, &QShortcut::activated, search_, &ctlSearch::SetFocus);
    for (int i = 0; i < 3; ++i) {
        auto* tab = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), this);
        connect(tab, &QShortcut::activated, this, [this, i] { SSTab1->setCurrentIndex(i); });
    }
}

void frmQDXMain::layOut() {
    const int margin = 4;
    WordSplit->setGeometry(area_->rect().adjusted(margin, margin, -margin, -margin));
    WordSplit->Refresh();
}

void frmQDXMain::status(const QString& text) { program_.pool().TopStateMessage(text); }

bool frmQDXMain::speechReady() {
    const clsSpeaker& speaker = program_.speaker();
    if (!speaker.VoiceOk() && !speaker.unavailableText().isEmpty()) status(speaker.unavailableText());
    return speaker.VoiceOk();
}

QString frmQDXMain::statusText(int panel) const {
    QLabel* label = statusDisplay_->panel(panel);
    return label ? label->text() : QString();
}

int frmQDXMain::matchCode() const {
    for (int code = 3; code >= 1; --code)
        if (actions_.value(QLatin1String(kMatchKeys[code]))->isChecked()) return code;
    return 0;
}

int frmQDXMain::languageCode(const QString& text) const {
    // A single-byte character of the code page (ASCII) starts an English search.
    const auto detect = [&] { return !text.isEmpty() && text.at(0).unicode() < 0x80 ? 1 : 0; };
    if (actions_.value(QStringLiteral("autocheck"))->isChecked()) return detect();
    if (actions_.value(QStringLiteral("engtoch"))->isChecked()) return 1;
    if (actions_.value(QStringLiteral("chtoeng"))->isChecked()) return 0;
    actions_.value(QStringLiteral("autocheck"))->setChecked(true);
    return detect();
}

bool frmQDXMain::ensureDictionary() {
    if (!program_.serverLost()) return true;
    status(QStringLiteral("Connect Dictionary Server Now ..."));
    QString why;
    if (program_.connectDictionary(why)) {
        if (TreeB->topLevelItemCount() == 0) FillLessonTree();
        return true;
    }
    status(QStringLiteral("词典服务程序无法连接: ") + why);
    return false;
}

void frmQDXMain::Search() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SSTab2->setCurrentIndex(0);
    SSTab1->setCurrentIndex(0);
    const QString text = common::trimSpaces(search_->Text()).left(ctlSearch::MaxLength);
    myWeb->loadPage(QStringLiteral("Blank.htm"));
    bool searched = false;
    if (!text.isEmpty() && ensureDictionary()) {
        const int language = languageCode(text);
        TreeA->clearResult();
        // A result still being read is dropped whole: no view keeps a part of it.
        if (searchPending()) {
            batches_->stop();
            if (grid_->list() == current_) ResetGrid();
            current_.reset();
        }
        status(QStringLiteral("Search Data Now ..."));
        const int match = matchCode();
        actions_.value(QLatin1String(kMatchKeys[match]))->setChecked(true);
        search_->remember(text);
        std::unique_ptr<clsWordCollection> result = program_.search().BeginSearch(text, language, match, 0);
        if (result) result->LoadBatch(firstBatch_);
        if (program_.serverLost()) {
            // The answers of a server that went away are empty, not a result: say so instead.
            status(QStringLiteral("词典服务程序已断开, 下次查询时重新连接."));
        } else if (result) {
            current_ = std::move(result);
            RefreshResults(true);
            searched = current_->Loaded();
            if (!searched) {
                batches_->start();
                status(QStringLiteral("Search Data Now ..."));
            }
        }
    }
    if (searched || text.isEmpty()) status(QStringLiteral("Search And Refsh Ok."));
    QApplication::restoreOverrideCursor();
}

bool frmQDXMain::searchPending() const { return current_ && !current_->Loaded(); }

void frmQDXMain::setSearchBatches(int first, int later) {
    firstBatch_ = std::max(1, first);
    laterBatch_ = std::max(1, later);
}

void frmQDXMain::readBatch(int words) {
    if (!searchPending()) return batches_->stop();
    current_->LoadBatch(words);
    if (program_.serverLost()) {
        batches_->stop();
        status(QStringLiteral("词典服务程序已断开, 下次查询时重新连接."));
        return;
    }
    TreeA->addRoots();
    if (grid_->list() == current_) grid_->listGrew();
    myWeb->listGrew();
    if (current_->Loaded()) {
        batches_->stop();
        finishSearch();
        status(QStringLiteral("Search And Refsh Ok."));
    }
}

void frmQDXMain::completeSearch() {
    while (searchPending() && !program_.serverLost()) readBatch(current_->DistinctCount());
}

// What only the whole result can give: the number of pairings, the order chosen for the grid.
void frmQDXMain::finishSearch() {
    myWeb->settle(QString::number(current_->Count()));
    if (current_->Count() < 1) TreeA->clearResult();
    if (grid_->list() == current_ && (combSort->currentIndex() != 0 || descending_->isChecked())) SortGrid();
}

void frmQDXMain::RefreshResults(bool rebuildTree) {
    status(QStringLiteral("Refsh Data Now ..."));
    if (current_) {
        myWeb->writeReport(current_->QueryReportForHTML(), true,
                           current_->Loaded() ? QString() : clsWordCollection::PendingCount);
        if (rebuildTree) TreeA->rebuild(current_);
        const bool fillGrid = actions_.value(QStringLiteral("searchfillgrid"))->isChecked();
        const bool fillWeb = actions_.value(QStringLiteral("searchfillweb"))->isChecked();
        if (fillGrid) ResetGrid();
        if (fillGrid || fillWeb) FillList(current_, fillGrid, fillWeb);
    }
    status(QStringLiteral("Refsh Data Ok."));
}

void frmQDXMain::ResetGrid() { grid_->reset(); }

void frmQDXMain::FillList(const std::shared_ptr<clsWordCollection>& list, bool fillGrid, bool fillWeb) {
    status(QStringLiteral("Fill Result Now ..."));
    if (fillGrid) {
        grid_->setList(list);
        // The order chosen stays: a new list comes in that order (once it is read whole).
        if (list->Loaded() && (combSort->currentIndex() != 0 || descending_->isChecked())) SortGrid();
    }
    if (fillWeb) myWeb->writeList(list);
    if (!myWeb->listPending()) status(QString());
}

void frmQDXMain::SortGrid() {
    if (!grid_) return;
    if (grid_->list() == current_) completeSearch();
    grid_->sort(combSort->currentIndex(), descending_->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
    GridA->horizontalHeader()->setSortIndicatorShown(true);
    GridA->horizontalHeader()->setSortIndicator(combSort->currentIndex(),
                                                descending_->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void frmQDXMain::FillLessonTree() {
    status(QStringLiteral("Load Lesson Now..."));
    ServerObject* server = program_.dictionary().DictServer.get();
    if (server) {
        std::unique_ptr<clsLessonList> lessons = server->GetLessonList();
        if (lessons) {
            LessonTreeWidget sink(TreeB);
            lessons->FillLession(sink);
        }
    }
    status(QString());
}

void frmQDXMain::lessonClicked(QTreeWidgetItem* item) {
    if (!item) return;
    const qint32 id = item->data(0, Qt::UserRole).toInt();
    if (id <= 0) return;
    statusDisplay_->setPanelText(3, QStringLiteral("Load ") + item->text(0));
    LoadLesson(id, item->text(0));
    SSTab1->setCurrentIndex(1);
    statusDisplay_->setPanelText(3, Quenscope::Title);
    combSort->setCurrentIndex(0);
}

void frmQDXMain::LoadLesson(qint32 id, const QString& name) {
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
    currentLesson_ = id;
}

bool frmQDXMain::WeightPair(int step, const QString& meaning, const QString& english) {
    QString e, c;
    const int row = GridA->currentIndex().isValid() ? GridA->currentIndex().row() : -1;
    if (!meaning.isEmpty()) {
        e = english.isEmpty() ? grid_->cell(row, WordGridModel::EnglishColumn) : english;
        c = meaning;
    } else if (row >= 0) {
        e = grid_->cell(row, WordGridModel::EnglishColumn);
        c = grid_->cell(row, WordGridModel::ChineseColumn);
    }
    if (!ensureDictionary()) return false;
    return WordWeights(program_.dictionary()).weightPair(e, c, step);
}

void frmQDXMain::WeightAll(int step) {
    if (!ensureDictionary()) return;
    if (grid_->list() == current_) completeSearch();
    grid_->fetchAll();
    QList<WordWeights::Pair> pairs;
    for (int r = 0; r < grid_->rowCount(); ++r)
        pairs << WordWeights::Pair{grid_->cell(r, WordGridModel::EnglishColumn), grid_->cell(r, WordGridModel::ChineseColumn)};
    const auto result = WordWeights(program_.dictionary()).weightAll(pairs, step, [this](int percent) {
        status(QStringLiteral("正在给所有的单词加权,处理进度 ") + QString::number(percent) + u'%');
    });
    status(QStringLiteral("当前课程所有单词加权完毕. 总数是:") + QString::number(result.listed) +
           QStringLiteral("  加权处理总数为:") + QString::number(result.sent));
}

QStringList frmQDXMain::gridMenu(int row, int column) const {
    const QString text = grid_->cell(row, column);
    if (text.isEmpty()) return {};
    const QString chinese = grid_->cell(row, WordGridModel::ChineseColumn);
    QStringList entries{text, QStringLiteral("-"), QStringLiteral("语音朗读"), QStringLiteral("-"),
                        QStringLiteral("复制"), QStringLiteral("-"), QStringLiteral("查询 ...(&Search)"),
                        QStringLiteral("复制到查询输入框")};
    if (!chinese.contains(u',')) entries << QStringLiteral("-");
    return entries + WordWeights::gridEntries(chinese);
}

void frmQDXMain::gridCommand(int row, int column, const QString& entry) {
    const QString text = grid_->cell(row, column);
    if (text.isEmpty()) return;
    GridA->setCurrentIndex(grid_->index(row, column));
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
    GridA->setCurrentIndex(index);
    cPopupMenu menu(this);
    // The menu opens where asked (the pointer, or the cell for the keyboard).
    QCursor::setPos(global);
    if (menu.PopupArray(entries) > 0) gridCommand(index.row(), index.column(), menu.SelMenuString());
}

void frmQDXMain::treeCommand(QTreeWidgetItem* child, const QString& entry) {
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
    myWeb->writeReport(current_->MapAllExpantion(child->data(0, ResultTree::TagRole).toInt(), child->text(0), true), true);
    status(QString());
}

void frmQDXMain::openTextFile() {
    static QString last;
    status(QStringLiteral("reading Txt File :") + last);
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), last, QStringLiteral("*.txt (*.txt);;*.htm(htm) (*.htm);;*.html(html) (*.html);;*.*(All File) (*)"));
    if (file.isEmpty()) return;
    last = file;
    SSTab1->setCurrentIndex(0);
    if (file.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) || file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
        myWeb->setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
        return;
    }
    // A text is shown as text: UTF-8, else the code page.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxTextFile) {
        common::showMessage(QStringLiteral("无法打开文本文档: ") + file, common::MsgIcon::Exclamation);
        return;
    }
    const QByteArray bytes = in.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) text = common::fromCodePage(std::string_view(bytes.constData(), bytes.size()));
    myWeb->setPlainText(text);
}

void frmQDXMain::copyCurrent() {
    QString text;
    if (GridA->hasFocus() && GridA->currentIndex().isValid())
        text = grid_->cell(GridA->currentIndex().row(), GridA->currentIndex().column());
    else if (TreeA->hasFocus() && TreeA->currentItem())
        text = TreeA->currentItem()->text(0);
    else if (TreeB->hasFocus() && TreeB->currentItem())
        text = TreeB->currentItem()->text(0);
    else if (myWeb->hasFocus())
        return myWeb->copy();
    if (text.isEmpty()) return;
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(text);
}

void frmQDXMain::serverCommand(const QString& key) {
    ServerObject* server = program_.search().serverTools();
    if (!server) return;
    if (key == QLatin1String("dserver")) server->ChangShowHide();
    if (key == QLatin1String("showserver")) server->ShowServer();
    if (key == QLatin1String("hideserver")) server->HideServer();
    if (key == QLatin1String("closeserver")) {
        server->CloseServer();
        quitting_ = true;
        close();
    }
}

void frmQDXMain::saveSettings() {
    settings_.size = size();
    settings_.splitPercent = WordSplit->SplitPercent();
    settings_.matchMode = matchCode();
    settings_.history = search_->history();
    settings_.save(settingsPath_);
}

void frmQDXMain::closeEvent(QCloseEvent* event) {
    if (!quitting_ &&
        common::showMessage(QStringLiteral("Do You Want Exit Quenford Dictionary?"), common::MsgIcon::Question,
                            common::MsgButtons::YesNo) != common::MsgAnswer::Yes) {
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
}

void frmQDXMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) search_->SetFocus();
}

bool frmQDXMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::Resize) layOut();
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 1; i <= 4; ++i)
            if (watched == statusDisplay_->panel(i)) {
                frmAbout about(Quenscope::Title, QUENSCOPE_VERSION_MAJOR, QUENSCOPE_VERSION_MINOR, QUENSCOPE_VERSION_PATCH,
                               QStringLiteral("英汉词典: 英文或中文的精确、前缀、后缀和包含查询, 课程单词和权值."), {}, this);
                about.exec();
                return true;
            }
        // The right button opens the cell's menu; the left one only chooses the cell.
        if (watched == GridA->viewport() && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = GridA->indexAt(mouse->position().toPoint());
            if (index.isValid()) showGridMenu(index, mouse->globalPosition().toPoint());
            return false;
        }
    }
    if (watched == GridA && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex index = GridA->currentIndex();
        if (key->key() == Qt::Key_Menu && index.isValid()) {
            showGridMenu(index, GridA->viewport()->mapToGlobal(GridA->visualRect(index).center()));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
