/*
 * Builds the dictionary's main window: the result and lesson trees on the left, and the report
 * browser, word-list grid and voice settings on the right, inside a split region that is laid out
 * by hand. The window's status goes to the program's state pool, shown in panel 2 of a four-panel
 * status bar. Window size, split, match mode and search history are loaded when the window is made
 * and saved when it closes. The event filter handles resizes, clicks on the status panels, and the
 * grid's context menu from the mouse or the Menu key.
 */
#include "browser/frmQDXMain.h"

#include "browser/Quenscope.h"
#include "browser/ReportBrowser.h"
#include "browser/ResultTree.h"
#include "browser/ToolIcons.h"
#include "browser/WordGridModel.h"
#include "browser/ctlSearch.h"
#include "browser/myVoiceTools.h"
#include "common/MessageBox.h"
#include "reader/client/clsWordCollection.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/SplitRegion.h"
#include "shared/controls/clsSpeaker.h"
#include "shared/controls/frmAbout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Design sizes are in twips.
int px(const QWidget* w, double twips) { return int(std::lround(twips * w->logicalDpiX() / 1440.0)); }

}  // namespace

// Settings are loaded in the initialiser list, before any widget is built, so the values read
// later in the constructor are already in place.
frmQDXMain::frmQDXMain(Quenscope& program, const QString& settingsPath, QWidget* parent)
    : QMainWindow(parent), program_(program), settingsPath_(settingsPath),
      settings_(BrowserSettings::load(settingsPath)) {
    setObjectName(QStringLiteral("frmQDXMain"));
    setWindowTitle(QStringLiteral("Quenscope - 英汉词典"));
    setFont(chineseFont(font()));
    // The tool bars are built first: buildPanes reads the "unique" action from actions_ and
    // connects to search_.
    buildToolBars();
    buildPanes();
    batches_ = new QTimer(this);
    // A zero-interval timer fires once the event loop has handled pending events, so each
    // readBatch call runs between window events.
    batches_->setInterval(0);
    connect(batches_, &QTimer::timeout, this, [this] { readBatch(laterBatch_); });
    connect(TreeA, &ResultTree::wholeResultNeeded, this, &frmQDXMain::completeSearch);

    statusDisplay_ = std::make_unique<StatusBarDisplay>(statusBar(), 4, false);
    statusDisplay_->setPanelText(1, QStringLiteral("Quenford Dictionary"));
    // Every panel is watched so that a click opens the About box. Panel 2, which receives the
    // status messages, is wider and takes the spare width.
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
    // A saved size can only enlarge the window: expandedTo keeps each side at least the design
    // size.
    if (settings_.size.isValid()) resize(settings_.size.expandedTo(initialSize_));
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    // The split is set on the laid-out region: on a region of no size it would be cut to fit.
    layout()->activate();
    layOut();
    WordSplit->setSplitPercent(settings_.splitPercent);
    ResetGrid();
    // From here on, status() text goes to panel 2 while this window's state is on top of the pool;
    // the destructor removes it again.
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
    setMatchCode(settings_.matchMode);
    status(QString());
    search_->SetFocus();
}

// The display is taken out of the pool before it is destroyed, so the pool no longer writes to its
// panels.
frmQDXMain::~frmQDXMain() { program_.pool().RemoveState(statusDisplay_.get()); }

void frmQDXMain::buildPanes() {
    area_ = new QWidget;
    // WordSplit sits in area_ without a layout, so the Resize events caught here are what resize
    // it.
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
    // Expanding a result resets the sort choice to the first entry, Num.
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
    // Rows have a fixed height of the font's line height plus 8 pixels.
    GridA->verticalHeader()->setDefaultSectionSize(GridA->fontMetrics().height() + 8);
    GridA->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridA->horizontalHeader()->setSectionResizeMode(WordGridModel::ChineseColumn, QHeaderView::Stretch);
    // Column widths are in twips, converted with px: 800 twips at 96 dpi is about 53 pixels.
    GridA->setColumnWidth(WordGridModel::NumColumn, px(this, 800));
    GridA->setColumnWidth(WordGridModel::EnglishColumn, px(this, 2400));
    GridA->setColumnWidth(WordGridModel::SpareColumn, px(this, 300));
    // Mouse events arrive at the viewport, which is where right clicks are caught; key events
    // arrive at the table, which is where the Menu key is caught.
    GridA->viewport()->installEventFilter(this);
    GridA->installEventFilter(this);
    // A header click chooses the sort column; a second click on it turns the order round.
    connect(GridA->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        // Header sections 0 to 2 match the combo's entries one for one; a click on the spare
        // column does nothing.
        if (section > WordGridModel::ChineseColumn) return;
        // Checking the other radio button, or changing the combo index, fires the signal connected
        // below to SortGrid, so each header click sorts once.
        if (combSort->currentIndex() == section)
            (ascending_->isChecked() ? descending_ : ascending_)->setChecked(true);
        else
            combSort->setCurrentIndex(section);
    });
    connect(combSort, &QComboBox::currentIndexChanged, this, &frmQDXMain::SortGrid);
    // The two buttons exclude each other, so each switch toggles both. Only the one turned on
    // sorts, which keeps the switch to a single sort.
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
    // The two controls are given by name; the names match the objectNames set on the two tab
    // widgets above.
    WordSplit->setFirstControl(QStringLiteral("SSTab2"));
    WordSplit->setSecondControl(QStringLiteral("SSTab1"));
    WordSplit->setKeepSplitPercentOnResize(true);
    // The split region goes to the bottom of area_'s stacking order, below its sibling tab
    // widgets.
    WordSplit->lower();

    auto* copy = new QShortcut(QKeySequence::Copy, this);
    connect(copy, &QShortcut::activated, this, &frmQDXMain::copyCurrent);
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(find, &QShortcut::activated, search_, &ctlSearch::SetFocus);
    for (int i = 0; i < 3; ++i) {
        // Alt+1 to Alt+3 choose the HOME PAGE, WORD LIST and SETTING tabs, in the order they were
        // added.
        auto* tab = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), this);
        connect(tab, &QShortcut::activated, this, [this, i] { SSTab1->setCurrentIndex(i); });
    }
}

void frmQDXMain::layOut() {
    const int margin = 4;
    // The split region fills area_ less a 4-pixel margin on every side, and Refresh then places
    // the two tab widgets in it.
    WordSplit->setGeometry(area_->rect().adjusted(margin, margin, -margin, -margin));
    WordSplit->Refresh();
}

void frmQDXMain::status(const QString& text) { program_.pool().TopStateMessage(text); }

bool frmQDXMain::speechReady() {
    const clsSpeaker& speaker = program_.speaker();
    // Only an unavailable voice that has a reason text writes to the status; the return value is
    // VoiceOk either way.
    if (!speaker.VoiceOk() && !speaker.unavailableText().isEmpty()) status(speaker.unavailableText());
    return speaker.VoiceOk();
}

QString frmQDXMain::statusText(int panel) const {
    QLabel* label = statusDisplay_->panel(panel);
    // A missing panel gives an empty string.
    return label ? label->text() : QString();
}

// The size saved here is the current one; the constructor expands it to the design size when it is
// loaded.
void frmQDXMain::saveSettings() {
    settings_.size = size();
    settings_.splitPercent = WordSplit->SplitPercent();
    settings_.matchMode = matchCode();
    settings_.history = search_->history();
    settings_.save(settingsPath_);
}

void frmQDXMain::closeEvent(QCloseEvent* event) {
    // When quitting_ is set, the question is skipped and the window closes straight away.
    if (!quitting_ &&
        common::showMessage(QStringLiteral("Do You Want Exit Quenford Dictionary?"), common::MsgIcon::Question,
                            common::MsgButtons::YesNo) != common::MsgAnswer::Yes) {
        // A refused close keeps the window open and saves nothing; settings are written only on a
        // close that goes ahead.
        event->ignore();
        return;
    }
    saveSettings();
    event->accept();
}

void frmQDXMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Each time the window becomes active, focus goes back to the search box with its text
    // selected.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) search_->SetFocus();
}

bool frmQDXMain::eventFilter(QObject* watched, QEvent* event) {
    // The resize is not consumed, so area_ still handles it after layOut.
    if (watched == area_ && event->type() == QEvent::Resize) layOut();
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 1; i <= 4; ++i)
            if (watched == statusDisplay_->panel(i)) {
                // A release over any of the four panels opens the modal About box. Returning true
                // stops the release from reaching the panel.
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
            // Returning false lets the view also handle the release after the menu has closed.
            return false;
        }
    }
    if (watched == GridA && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex index = GridA->currentIndex();
        if (key->key() == Qt::Key_Menu && index.isValid()) {
            // The menu opens at the centre of the current cell, mapped from viewport coordinates
            // to the screen.
            showGridMenu(index, GridA->viewport()->mapToGlobal(GridA->visualRect(index).center()));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
