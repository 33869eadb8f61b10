/*
 * Builds and runs the reader's main window. The constructor sets display defaults, builds the
 * panes, actions, tool bars and menus, and hooks the window into the shared state pool: the status
 * panels are pushed as a state, and the big label in the progress frame becomes pool A. The two
 * splits are laid out by hand from the resize, show and window-state events through
 * layOutProgressFrame. That function either fits the panes to the page (fitPanes) or applies the
 * learner's stored share once. SetBusy disables the window during long commands and uses a
 * single-shot timer so that the progress frame appears only when a command outlasts
 * kBusyFrameDelayMs. The destructor undoes the pool hookups.
 */
#include "reader/app/frmLearnEnglish.h"

#include "reader/app/ReaderProduct.h"
#include "reader/app/ReaderSettings.h"
#include "reader/core/clsFileExp.h"
#include "reader/core/clsNovelTemp.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlTarnlow.h"
#include "shared/clsStatePool.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/SplitRegion.h"
#include "shared/controls/frmFontSelect.h"

#include <QApplication>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

// labbigMessage is created in this list before bigLabel_ wraps it. This works only because the
// header declares labbigMessage before bigLabel_; reordering those members would hand bigLabel_ a
// null label. The label has no parent until buildPanes puts it into the frame. statusDisplay_ gets
// four panels, which buildPanes walks as 1 to 4.
frmLearnEnglish::frmLearnEnglish(clsStatePool& pool, clsSearchWord* dictionary, clsSpeaker* speaker,
                                 ReaderSettings& settings, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent),
      pool_(pool),
      dictionary_(dictionary),
      speaker_(speaker),
      settings_(settings),
      programFolder_(programFolder),
      tagger_(loadReaderTagger(programFolder)),
      labbigMessage(new QLabel),
      statusDisplay_(statusBar(), 4),
      bigLabel_(labbigMessage) {
    setWindowTitle(readerProduct());
    setFont(chineseFont(font()));
    // The reading window's defaults; the user's saved choices override them.
    display_.iEnglishFontSize = 11;
    display_.iWordSpearWidth = 150;
    display_.bHideChinese = true;
    display_.bHidePron = false;
    display_.sChineseFontName = QStringLiteral("WenQuanYi Micro Hei");
    display_.sEnglishFontName = QStringLiteral("DejaVu Sans");
    settings_.loadDisplay(display_);

    // Order matters. buildPanes creates Tarnlow and Toolbar2. buildActions connects to Tarnlow and
    // reads display_ for the check states. buildViewBar adds actions made by buildActions to
    // Toolbar2. So display_ must already be loaded and the panes built first.
    buildPanes();
    buildActions();
    buildFileBar();
    buildViewBar();
    buildMenus();

    // The pool is told about members of this window, so the destructor must take both back out.
    pool_.SetPoolA(&bigLabel_);
    pool_.PushState(&statusDisplay_, 2);
    showDocumentName();
    // The English pane shows this note until a document replaces its text.
    oFile->setPlainText(QStringLiteral(" Readme\n欢迎您使用本软件,本软件的演示使用文档在安装目录下的 Demo 目录中,"
                                       "内容为一个 Divx 5.2压缩格式的AVI文件.如果您想观看这个文件,你需要下载 Divx "
                                       "5.2的程序,并安装它.\n"
                                       "用“新建文档”从一个英文文本开始，或用“打开文档”打开一个 QDW 文档。\n"));
    status(QString());
    applyPaneFonts();

    QSettings& store = settings_.store();
    // The page view's settings object is held in a member so it outlives the raw pointer bound on
    // the next line.
    tarnlowStore_ = settings_.pageViewStore();
    Tarnlow->bindSettings(tarnlowStore_.get());
    SplitRegion1->loadSettings(store, QStringLiteral("SplitRegion1"));
    SplitRegion2->loadSettings(store, QStringLiteral("SplitRegion2"));
    // The panes' names and directions are the window's own, whatever the file said.
    SplitRegion1->setFirstControl(QStringLiteral("picTop"));
    SplitRegion1->setSecondControl(QStringLiteral("picNovel"));
    SplitRegion1->setSplitterBarVertical(false);
    SplitRegion2->setFirstControl(QStringLiteral("oFile"));
    SplitRegion2->setSecondControl(QStringLiteral("txtChinese"));
    SplitRegion2->setSplitterBarVertical(true);
    // The panes fold away when dragged to the edge and keep their share as the window changes
    // size; until the learner sets them, they take what the page leaves (see fitPanes). The
    // learner's share is applied once the window has its size: a split clamped to the size of a
    // window not yet shown would fold them.
    SplitRegion1->setAllowControlHiding(true);
    SplitRegion1->setKeepSplitPercentOnResize(true);
    // A stored share counts only when it parses as a finite number from 0 to 100. A missing key or
    // "abc" fails to parse, and 150 fails the range; either way autoPanes_ stays true and fitPanes
    // decides. A valid 25 is kept in learnerPanes_, for layOutProgressFrame to apply once.
    bool stored = false;
    const double share = store.value(QStringLiteral("SplitRegion1/SplitPercent")).toDouble(&stored);
    autoPanes_ = !stored || !std::isfinite(share) || share < 0 || share > 100;
    if (!autoPanes_) learnerPanes_ = share;
    // A drag by the learner ends automatic fitting for good and saves the split. Splits set by
    // fitPanes or by the one-time apply raise fittingPanes_ around the change, so any
    // RepositionSplit they cause is not taken for the learner's choice.
    connect(SplitRegion1, &SplitRegion::RepositionSplit, this, [this] {
        if (fittingPanes_) return;
        autoPanes_ = false;
        rememberPanes();
    });
    // The inner split has no automatic mode, so every move of it is saved.
    connect(SplitRegion2, &SplitRegion::RepositionSplit, this, &frmLearnEnglish::rememberPanes);
    // action() returns null for an unknown key, so this must stay after all the build steps.
    action(QStringLiteral("menuPanes"))->setChecked(SplitRegion1->SplitPercent() > 0);
    // Without restorable saved geometry the window falls back to 1280×860 before being maximized.
    if (!restoreGeometry(store.value(QStringLiteral("Window/Geometry")).toByteArray())) resize(1280, 860);
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The pool is held by reference and outlives the window, so it must stop pointing at
// statusDisplay_ and bigLabel_. bUsePoolA is cleared too, in case the window goes while busy.
frmLearnEnglish::~frmLearnEnglish() {
    pool_.RemoveState(&statusDisplay_);
    pool_.SetPoolA(nullptr);
    pool_.bUsePoolA = false;
}

// Null when no document is open; otherwise the document inside the CurrentDocument holder.
clsDocument* frmLearnEnglish::document() const { return CurrentDocument ? &CurrentDocument->Document() : nullptr; }

void frmLearnEnglish::status(const QString& text) { pool_.TopStateMessage(text); }

// ---------------------------------------------------------------------------------------------
// The panes, and the progress frame in front of them while a command runs

void frmLearnEnglish::buildPanes() {
    // The centre holds picTop (the English and Chinese text panes, side by side under
    // SplitRegion2) above picNovel (the view tool bar over the page view), split by SplitRegion1.
    // The splits find their panes by object name, so the names set here must match the strings
    // given to setFirstControl and setSecondControl.
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("centre"));
    setCentralWidget(central);
    picTop = new QWidget(central);
    picTop->setObjectName(QStringLiteral("picTop"));
    picNovel = new QWidget(central);
    picNovel->setObjectName(QStringLiteral("picNovel"));
    SplitRegion1 = new SplitRegion(central);
    SplitRegion1->setFirstControl(QStringLiteral("picTop"));
    SplitRegion1->setSecondControl(QStringLiteral("picNovel"));
    // These are the starting values; the constructor may replace them with stored settings. The
    // bar thickness is in the unit that fitPanes converts with twips::toPixels.
    SplitRegion1->setSplitPercent(30);
    SplitRegion1->setSplitterBarThickness(120.78);
    SplitRegion1->setFirstControlMinSize(600);
    SplitRegion1->setSecondControlMinSize(1500);

    oFile = new QTextEdit(picTop);
    oFile->setObjectName(QStringLiteral("oFile"));
    oFile->setReadOnly(true);
    txtChinese = new QTextEdit(picTop);
    txtChinese->setObjectName(QStringLiteral("txtChinese"));
    txtChinese->setReadOnly(true);
    SplitRegion2 = new SplitRegion(picTop);
    SplitRegion2->setSplitterBarVertical(true);
    SplitRegion2->setFirstControl(QStringLiteral("oFile"));
    SplitRegion2->setSecondControl(QStringLiteral("txtChinese"));
    SplitRegion2->setSplitPercent(50);
    SplitRegion2->setSplitterBarThickness(90);

    auto* novelLayout = new QVBoxLayout(picNovel);
    novelLayout->setContentsMargins(0, 2, 0, 0);
    novelLayout->setSpacing(2);
    Toolbar2 = new QToolBar(QStringLiteral("视图"), picNovel);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setIconSize(QSize(20, 20));
    novelLayout->addWidget(Toolbar2);
    // The page view reads the window's display_ directly, so changing a field there and then
    // refreshing is enough.
    Tarnlow = new ctlTarnlow(&display_, picNovel);
    Tarnlow->setObjectName(QStringLiteral("Tarnlow"));
    Tarnlow->setDictionary(dictionary_);
    Tarnlow->setSpeaker(speaker_);
    novelLayout->addWidget(Tarnlow, 1);
    // A right click opens the page menu at the mouse; the menu key opens it at the point the page
    // view picks for the keyboard.
    connect(Tarnlow, &ctlTarnlow::WorkAreaMouseRightClick, this, [this] { pageMenu(QCursor::pos()); });
    connect(Tarnlow, &ctlTarnlow::PageMenuKey, this, [this] { pageMenu(Tarnlow->keyboardMenuPoint()); });
    connect(Tarnlow, &ctlTarnlow::TurnPage, this, &frmLearnEnglish::turnPage);
    connect(Tarnlow, &ctlTarnlow::SelectChinese, this, [this] { RefreshChinesePane(display_.bRefshonChange); });
    // Any edit in the page view marks the open document dirty; with no document open, the signal
    // is ignored.
    connect(Tarnlow, &ctlTarnlow::DocumentChanged, this, [this] {
        if (clsDocument* doc = document()) doc->IsDerty = true;
    });

    // The progress frame: in front of everything while a long command runs.
    farmState = new QGroupBox(QStringLiteral("进度显示"), this);
    farmState->setObjectName(QStringLiteral("farmState"));
    farmState->setAutoFillBackground(true);
    auto* frameLayout = new QVBoxLayout(farmState);
    // The label was already made in the constructor for bigLabel_; here it only gets its look and
    // its place in the frame.
    labbigMessage->setObjectName(QStringLiteral("labbigMessage"));
    labbigMessage->setWordWrap(true);
    labbigMessage->setAlignment(Qt::AlignCenter);
    QFont big = labbigMessage->font();
    big.setPointSize(big.pointSize() + 5);
    labbigMessage->setFont(big);
    frameLayout->addWidget(labbigMessage);
    // The frame stays hidden until showBusyFrame runs. The timer fires once, kBusyFrameDelayMs
    // after SetBusy(false).
    farmState->hide();
    busyFrameDelay_.setSingleShot(true);
    busyFrameDelay_.setInterval(kBusyFrameDelayMs);
    connect(&busyFrameDelay_, &QTimer::timeout, this, &frmLearnEnglish::showBusyFrame);

    // Panels 1 and 3 keep their widths; 2 and 4 share the rest.
    for (int i = 1; i <= 4; ++i) {
        QLabel* panel = statusDisplay_.panel(i);
        panel->setContentsMargins(6, 0, 6, 0);
        // Removing and re-adding a panel is how its stretch factor gets set. show() is needed
        // because removeWidget hides the widget.
        statusBar()->removeWidget(panel);
        if (i == 2 || i == 4) statusBar()->addWidget(panel, 3);
        else statusBar()->addWidget(panel, 1);
        panel->show();
    }
}

// The Chinese pane lists WenQuanYi Micro Hei after the chosen family as a fallback, for when the
// choice is missing or lacks a glyph.
void frmLearnEnglish::applyPaneFonts() {
    QFont english(display_.sEnglishFontName, display_.sEnglishFontSize);
    oFile->setFont(english);
    QFont chinese = chineseFont(QFont());
    chinese.setFamilies({display_.sChineseFontName, QStringLiteral("WenQuanYi Micro Hei")});
    chinese.setPointSize(display_.sChineseFontSize);
    txtChinese->setFont(chinese);
}

void frmLearnEnglish::saveDisplay() { settings_.saveDisplay(display_); }

// Resize, a change of window state such as maximize, and the first show all lead to
// layOutProgressFrame. The show is the earliest point at which the centre is visible.
void frmLearnEnglish::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    layOutProgressFrame();
}

void frmLearnEnglish::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) layOutProgressFrame();
}

void frmLearnEnglish::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    layOutProgressFrame();
}

void frmLearnEnglish::layOutProgressFrame() {
    // Before the window first shows, the centre has no size of its own yet: a split laid out
    // then would fold the panes for good.
    if (auto* central = centralWidget(); central && central->isVisible()) {
        SplitRegion1->setGeometry(central->rect());
        // In automatic mode the panes are refitted on every layout. Otherwise the learner's share
        // is applied on the first layout with a visible centre and then dropped, so later resizes
        // leave it to setKeepSplitPercentOnResize.
        if (autoPanes_) {
            fitPanes();
        } else if (learnerPanes_) {
            fittingPanes_ = true;
            SplitRegion1->setSplitPercent(*learnerPanes_);
            fittingPanes_ = false;
            learnerPanes_.reset();
        }
        SplitRegion2->setGeometry(picTop->rect());
    }
    // The frame is centred, at most 520 wide, narrower by 40 than a small window, and 150 high. In
    // a 1280×860 window it is 520×150 at (380, 355).
    const QSize size(std::min(width() - 40, 520), 150);
    farmState->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

// Worked example: a centre 800 high; a page of 420 for the rows, plus a 30 tool bar, plus 4, gives
// 454; a bar of 6. Then panes = 800−454−6−5 = 335, and percent = min(30, 338×100/800 = 42.25) =
// 30. With a 500-high centre, panes = 35 < 90, so the share is 0 and the panes fold away.
void frmLearnEnglish::fitPanes() {
    const int total = centralWidget()->height();
    // A centre with no height yet gives nothing to fit, so the split is left as it is.
    if (total <= 0) return;
    // The page keeps room for its rows; the panes take what is left, at most their old 30 %, and
    // fold away when that would leave them a line or two.
    const double bar = twips::toPixels(SplitRegion1->SplitterBarThickness(), this);
    const int page = Tarnlow->heightForRows(kRowsInSight) + Toolbar2->sizeHint().height() + 4;
    const double panes = total - page - bar - 5;
    const double percent = panes < 90 ? 0 : std::min(30.0, (panes + bar / 2) * 100 / total);
    fittingPanes_ = true;
    SplitRegion1->setSplitPercent(percent);
    fittingPanes_ = false;
}

// A fitted outer split is not saved: storing it would make the next start take it for the
// learner's share and skip fitting.
void frmLearnEnglish::rememberPanes() {
    QSettings& store = settings_.store();
    if (!autoPanes_) SplitRegion1->saveSettings(store, QStringLiteral("SplitRegion1"));
    SplitRegion2->saveSettings(store, QStringLiteral("SplitRegion2"));
}

// enabled=false starts a long command. Focus is recorded only on the first step into busy, so a
// repeated SetBusy(false) cannot overwrite it with whatever holds focus once the window is
// disabled. While busy, the pool uses pool A, the progress label.
void frmLearnEnglish::SetBusy(bool enabled) {
    // Disabling the window takes the keyboard from whatever had it; it goes back afterwards.
    if (!enabled && !busy_) focusBeforeBusy_ = QApplication::focusWidget();
    busy_ = !enabled;
    menuBar()->setEnabled(enabled);
    Toolbar1->setEnabled(enabled);
    centralWidget()->setEnabled(enabled);
    pool_.bUsePoolA = !enabled;
    // A page turn is over before the eye notices: the frame (and the repainting it costs)
    // appears only for a command that is still running after a moment.
    if (enabled) {
        // Stopping the timer keeps the frame from ever appearing for a command shorter than the
        // delay.
        busyFrameDelay_.stop();
        farmState->hide();
        // The QPointer is null if the widget has since been deleted. Focus goes back only to a
        // widget that still exists, is visible and is enabled.
        if (focusBeforeBusy_ && focusBeforeBusy_->isVisible() && focusBeforeBusy_->isEnabled())
            focusBeforeBusy_->setFocus(Qt::OtherFocusReason);
    } else {
        busyFrameDelay_.start();
    }
}

// This catches a timeout that arrives after the command has ended. The frame is laid out afresh
// because the window may have changed size while idle.
void frmLearnEnglish::showBusyFrame() {
    if (!busy_) return;
    layOutProgressFrame();
    farmState->show();
    farmState->raise();
}

void frmLearnEnglish::ShowFonts() {
    frmFontSelect dialog(this);
    dialog.SetChineseFont(display_.sChineseFontName, display_.sChineseFontSize);
    dialog.SetEnglishFont(display_.sEnglishFontName, display_.sEnglishFontSize);
    dialog.exec();
    // Cancelling changes nothing. On OK, the sizes are narrowed to qint16, saved, and applied to
    // both text panes.
    if (!dialog.bOk) return;
    display_.sChineseFontName = dialog.sChineseFontName();
    display_.sChineseFontSize = qint16(dialog.iChineseFontSize());
    display_.sEnglishFontName = dialog.sEnglishFontName();
    display_.sEnglishFontSize = qint16(dialog.iEnglishFontSize());
    saveDisplay();
    applyPaneFonts();
}
