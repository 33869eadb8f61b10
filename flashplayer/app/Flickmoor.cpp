/*
 * Main window that plays the .swf files of one folder through SwfPlayerWidget, in list order. The
 * constructor builds a title band (tool bar, topmost box and scrolling info label), a frame with
 * the settings and file list, and the player, which a SplitRegion pairs with the frame by object
 * name. A one-second timer runs Timer1_Timer, which carries out the play mode chosen through
 * setPlayMode (flags bAutoNext, bManual, bContinue) whenever the current frame stops advancing.
 * Files whose load fails go into damaged_, and openSelected passes over them. layOut places the
 * band in twips and lets the player fill the window when the window is small.
 */
#include "Flickmoor.h"

#include "RegClass.h"
#include "SwfPlayerWidget.h"
#include "TitleBand.h"
#include "common/MessageBox.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/SplitRegion.h"
#include "shared/controls/cPopupMenu.h"
#include "shared/controls/frmAbout.h"
#include "shared/controls/frmTip.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QString kTitle = QStringLiteral("Flickmoor");
// The player's object name and the name given to split_ as its second control must be equal.
// playerInSplit compares against it as well.
const QString kPlayerName = QStringLiteral("FlickmoorOcx");
// Used as the tooltip of both the frame-count box and the skip checkbox.
const QString kFrameTip = QStringLiteral("设置跳到的帧数");
const QString kMaximize = QStringLiteral("最大化");
const QString kRestore = QStringLiteral("还原");
const QString kAbout = QStringLiteral("关于 (About)");
// Put in front of the status text and the message text for a file that failed to load.
const QString kDamaged = QStringLiteral("这个 Flash 文件无法读取，可能已经损坏：");

// A label that reports a click.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    // May be left empty, and then a release does nothing beyond QLabel's own handling.
    std::function<void()> clicked;

protected:
    // The release of any mouse button calls the callback, after QLabel has handled the event.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (clicked) clicked();
    }
};

}  // namespace

// Built on the first call and shared afterwards. Each entry becomes an item in the menu of the
// About button.
const QList<Flickmoor::Bookmark>& Flickmoor::bookmarks() {
    static const QList<Bookmark> list = {
        {QStringLiteral("ECDICT 英汉词典数据"), QUrl(QStringLiteral("https://github.com/skywind3000/ECDICT"))},
        {QStringLiteral("SWF 文件格式说明"), QUrl(QStringLiteral("https://open-flash.github.io/"))},
        {QStringLiteral("Qt 文档"), QUrl(QStringLiteral("https://doc.qt.io/"))},
    };
    return list;
}

// The whole list is given to frmTip when showTips first creates that window.
const QStringList& Flickmoor::tips() {
    static const QStringList list = {
        QStringLiteral("打开一个文件时，可以先跳过开头的几帧：在“设置”里勾选“跳帧”，并在框里填上要跳到的帧数"
                       "（默认 3）。很多课件的头几帧是空白或片头。"),
        QStringLiteral("同一个目录里的 Flash 文件按列表中的顺序播放：把课件按课次命名（01、02……），"
                       "就能一课接一课地听下去。"),
        QStringLiteral("“循环自动播放下一个”：一个文件放完，自动播放列表中的下一个；最后一个之后回到第一个。"),
        QStringLiteral("“仅自动播放当前”：当前文件放完后从头再放一遍，适合反复听同一课。"),
        QStringLiteral("“手工播放”：文件放完就停下，由你决定下一步；这时在播放区单击右键可以使用播放器自己的菜单。"),
        QStringLiteral("“中断后继续播放”：文件中途停住时，向后跳过 10 帧接着播放，适合等待点击才继续的课件。"),
        QStringLiteral("问：为什么会听到两个声音叠在一起？\r答：上一个文件的声音还没有结束。"
                       "先按“停止播放”，再播放新的文件。"),
        QStringLiteral("问：一个文件放完以后播放区一片空白？\r答：文件已经放到最后一帧。按“播放”从头开始，"
                       "或选择“循环自动播放下一个”。"),
        QStringLiteral("问：窗口太小时文件列表不见了？\r答：窗口小于屏幕的一半时，播放区会占满整个窗口；"
                       "把窗口放大，列表就会回来。"),
    };
    return list;
}

// Timer1_Timer only ever chooses index 0 or 1. The constructor shows the first text until the
// first tick.
const QStringList& Flickmoor::informationTexts() {
    static const QStringList texts = {
        QStringLiteral("Flickmoor：按顺序播放一个目录里的全部 Flash 课件。双击列表中的文件开始播放，"
                       "单击文件打开播放菜单。"),
        QStringLiteral("小提示：点工具栏最右边的按钮可以看使用提示；在网页上单击右键，"
                       "选择“英译中->Wispen即看即译VVV”，就能在每个英文单词后看到中文意思。"),
    };
    return texts;
}

Flickmoor::Flickmoor(const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), programFolder_(programFolder) {
    setWindowTitle(kTitle);
    setWindowIcon(QIcon(TitleBand::picture()));
    setFont(chineseFont(font()));
    // openBookmark goes through this member rather than calling QDesktopServices directly.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    auto* central = new QWidget(this);
    setCentralWidget(central);
    band_ = new TitleBand(central);
    connect(band_, &TitleBand::menuRequested, this, &Flickmoor::popupBandMenu);
    connect(band_, &TitleBand::toggleMaximized, this, [this] { isMaximized() ? showNormal() : showMaximized(); });
    toolBar_ = new QToolBar(band_);
    toolBar_->setIconSize(QSize(22, 22));
    toolBar_->setStyleSheet(QStringLiteral("QToolBar { background: rgba(255,255,255,150); border-radius: 4px; }"));
    topmost_ = new QCheckBox(QStringLiteral("最顶层"), band_);
    topmost_->setStyleSheet(QStringLiteral("QCheckBox { color: white; font-weight: bold; }"));
    // In Qt, changing a window flag hides the window, so show() brings it back after the
    // stays-on-top hint changes.
    connect(topmost_, &QCheckBox::toggled, this, [this](bool on) {
        setWindowFlag(Qt::WindowStaysOnTopHint, on);
        show();
    });
    auto* info = new ClickLabel(band_);
    info->clicked = [this] { showAbout(); };
    info->setStyleSheet(QStringLiteral("QLabel { color: white; background: rgba(0,0,0,60); padding: 2px 6px; }"));
    info_ = info;

    frame_ = new QWidget(central);
    // split_ finds its first control by this name.
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto* settings = new QGroupBox(QStringLiteral("设置"), frame_);
    frameCount_ = new QLineEdit(QStringLiteral("3"));
    // Three digits at most. openSelected resets any non-number to 3.
    frameCount_->setMaxLength(3);
    frameCount_->setToolTip(kFrameTip);
    frameCount_->setMaximumWidth(60);
    skipFrames_ = new QCheckBox(QStringLiteral("跳帧"));
    skipFrames_->setChecked(true);
    skipFrames_->setToolTip(kFrameTip);
    auto* settingsRow = new QHBoxLayout(settings);
    settingsRow->addWidget(frameCount_);
    settingsRow->addWidget(skipFrames_);
    settingsRow->addStretch();
    fileList_ = new QListWidget(frame_);
    fileList_->setObjectName(QStringLiteral("File1"));
    auto* frameLayout = new QVBoxLayout(frame_);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(settings);
    frameLayout->addWidget(fileList_, 1);
    connect(fileList_, &QListWidget::itemDoubleClicked, this, [this] { openSelected(); });
    // The play menu opens on a click only after an item was pressed since the last setFolder or
    // selectFile, because both of those clear bListReady.
    connect(fileList_, &QListWidget::itemPressed, this, [this] { bListReady = true; });
    connect(fileList_, &QListWidget::itemClicked, this, [this] {
        if (bListReady) popupPlayMenu();
    });

    player_ = new SwfPlayerWidget(central);
    player_->setObjectName(kPlayerName);
    connect(player_, &SwfPlayerWidget::loadFailed, this, &Flickmoor::movieFailed);
    split_ = new SplitRegion(central);
    split_->setSplitterBarVertical(true);
    split_->setFirstControl(QStringLiteral("Frame1"));
    split_->setSecondControl(kPlayerName);
    split_->setFirstControlMinSize(2124);
    split_->setKeepSplitPercentOnResize(true);
    split_->lower();

    // panels_[0] shows the folder or file, panels_[1] the frame number and panels_[2] the version.
    // The status bar takes ownership of each panel as it is added.
    for (QLabel*& panel : panels_) {
        panel = new QLabel;
        panel->setContentsMargins(4, 0, 4, 0);
    }
    statusBar()->addWidget(panels_[0], 1);
    statusBar()->addPermanentWidget(panels_[1]);
    statusBar()->addPermanentWidget(panels_[2]);
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    // Each tick, every 1000 ms, runs the play modes and updates the frame panel, the scrolling
    // info text and the window title.
    connect(timer_, &QTimer::timeout, this, &Flickmoor::Timer1_Timer);

    // Start: the folder, the version, the stopped player without its own menu, the tool bar.
    panels_[1]->setText(QStringLiteral("Frame:0"));
    panels_[2]->setText(QStringLiteral("Flickmoor View %1.%2.%3")
                            .arg(FLICKMOOR_VERSION_MAJOR)
                            .arg(FLICKMOOR_VERSION_MINOR)
                            .arg(FLICKMOOR_VERSION_PATCH));
    player_->stop();
    player_->setOwnMenu(false);
    buildToolBar();
    // Looping is on unless the mode is auto-next, the same rule setPlayMode and openSelected
    // apply.
    player_->setLoop(!bAutoNext);
    // The first list comes from the working directory, not from programFolder_.
    setFolder(QDir::currentPath());
    info_->setText(informationTexts().first());
    info_->setToolTip(informationTexts().first());
    resize(1000, 680);
    // The timer starts last, after buildToolBar has created the "play", "stop" and "next" actions
    // that Timer1_Timer looks up by name.
    timer_->start();
}

Flickmoor::~Flickmoor() = default;

// Converts twips (1/1440 inch) to pixels at the horizontal logical DPI, with rounding. At 96 dpi,
// twips(100) = lround(6.67) = 7.
int Flickmoor::twips(double value) const { return int(std::lround(value * logicalDpiX() / 1440.0)); }

// Each action gets its key as object name, and action() finds it again by that name. Timer1_Timer
// and stopFile rely on the keys "play", "stop", "next" and "manualplay".
void Flickmoor::buildToolBar() {
    const auto add = [this](const QString& key, QStyle::StandardPixmap icon, const QString& tip) {
        QAction* action = toolBar_->addAction(style()->standardIcon(icon), tip);
        action->setObjectName(key);
        action->setToolTip(tip);
        return action;
    };
    connect(add(QStringLiteral("open"), QStyle::SP_DirOpenIcon, QStringLiteral("Flash 文件目录 (Flash File Directory")),
            &QAction::triggered, this, &Flickmoor::chooseFolder);
    toolBar_->addSeparator()->setObjectName(QStringLiteral("spilt1"));
    connect(add(QStringLiteral("play"), QStyle::SP_MediaPlay, QStringLiteral("播放 Flash")), &QAction::triggered, this,
            &Flickmoor::playFile);
    connect(add(QStringLiteral("stop"), QStyle::SP_MediaStop, QStringLiteral("停止播放 Flash")), &QAction::triggered,
            this, &Flickmoor::stopFile);
    connect(add(QStringLiteral("next"), QStyle::SP_MediaSkipForward, QStringLiteral("下一个")), &QAction::triggered,
            this, &Flickmoor::nextFile);
    toolBar_->addSeparator()->setObjectName(QStringLiteral("spilt2"));
    // A QActionGroup is exclusive by default, so checking one mode unchecks the other three.
    auto* group = new QActionGroup(this);
    const struct {
        const char* key;
        QStyle::StandardPixmap icon;
        const char16_t* tip;
    } modes[] = {
        {"rcautoplaynext", QStyle::SP_BrowserReload, u"循环自动播放下一个 Flash"},
        {"onlyautoplaythis", QStyle::SP_MediaSeekBackward, u"仅自动播放当前 Flash"},
        {"manualplay", QStyle::SP_MediaPause, u"手工播放"},
        {"continueplay", QStyle::SP_MediaSeekForward, u"中断后继续播放"},
    };
    for (const auto& mode : modes) {
        QAction* action = add(QString::fromLatin1(mode.key), mode.icon, QString::fromUtf16(mode.tip));
        action->setCheckable(true);
        group->addAction(action);
        const QString key = QString::fromLatin1(mode.key);
        connect(action, &QAction::triggered, this, [this, key] { setPlayMode(key); });
    }
    // Only the tool-bar check follows bAutoNext here. setPlayMode is not called, so the flags keep
    // the values they had.
    action(bAutoNext ? QStringLiteral("rcautoplaynext") : QStringLiteral("onlyautoplaythis"))->setChecked(true);
    toolBar_->addSeparator()->setObjectName(QStringLiteral("spilt3"));

    auto* menu = new QMenu(this);
    for (const Bookmark& bookmark : bookmarks())
        connect(menu->addAction(bookmark.title), &QAction::triggered, this, [this, bookmark] { openBookmark(bookmark); });
    QAction* about = add(QStringLiteral("AboutThis"), QStyle::SP_MessageBoxInformation, QStringLiteral("关于 Flickmoor (About)"));
    // With MenuButtonPopup, the arrow part of the button opens the bookmark menu and the main part
    // runs showTips.
    about->setMenu(menu);
    connect(about, &QAction::triggered, this, &Flickmoor::showTips);
    if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(about)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
}

// Searches the tool bar's children by object name and returns the first match, or null if none.
QAction* Flickmoor::action(const QString& key) const { return toolBar_->findChild<QAction*>(key); }

void Flickmoor::setFolder(const QString& folder) {
    folder_ = QDir(folder).absolutePath();
    fileList_->clear();
    damaged_.clear();
    // Only files matching "*.swf" directly in the folder are listed, sorted by name without regard
    // to case. This order is the play order nextFile follows.
    fileList_->addItems(QDir(folder_).entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
    // Timer1_Timer moves on to the next file only when this is true.
    bHasFiles = fileList_->count() > 0;
    bListReady = false;
    panels_[0]->setText(folder_);
}

QStringList Flickmoor::files() const {
    QStringList names;
    for (int i = 0; i < fileList_->count(); ++i) names << fileList_->item(i)->text();
    return names;
}

// Gives -1 when there is no current item, so that nextFile's +1 lands on row 0.
int Flickmoor::selectedFile() const { return fileList_->currentItem() ? fileList_->currentRow() : -1; }

void Flickmoor::selectFile(int row) {
    // Cleared so that the row change is not taken as a press that would let the next click open
    // the play menu.
    bListReady = false;
    fileList_->setCurrentRow(row);
}

// The dialog picks a file, but only that file's folder is kept. It becomes the start for the next
// dialog. Cancelling changes nothing.
void Flickmoor::chooseFolder() {
    const QString start = lastFolder_.isEmpty() ? programFolder_ : lastFolder_;
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("请选择SWF文件所在的目录:"), start,
                                                        QStringLiteral("Flash(*.swf) (*.swf)"));
    if (chosen.isEmpty()) return;
    lastFolder_ = QFileInfo(chosen).absolutePath();
    setFolder(lastFolder_);
}

// Stops the player if the list is empty and selects row 0 if nothing is selected. A damaged file
// gets an empty movie and a status message. Otherwise the player is reset and loaded, then
// started, and if skipping is on it jumps to the frame count and starts again.
void Flickmoor::openSelected() {
    if (fileList_->count() == 0) {
        player_->stop();
        return;
    }
    if (selectedFile() < 0) selectFile(0);
    const QString path = selectedPath();
    // A damaged file was reported when it was first read; the play mode passes over it.
    if (damaged_.contains(path)) {
        player_->setMovie(QString());
        panels_[0]->setText(kDamaged + QDir::toNativeSeparators(path));
        return;
    }
    bool number = false;
    // A count such as "" or "ab" is written back into the box as 3.
    int frames = frameCount_->text().trimmed().toInt(&number);
    if (!number) {
        frameCount_->setText(QStringLiteral("3"));
        frames = 3;
    }
    player_->stop();
    player_->stopPlaying();
    player_->setBasePath(path);
    player_->setMovie(path);
    // loadFailed is connected directly, so a failure reported during setMovie has already added
    // the path to damaged_ and nothing is played.
    if (damaged_.contains(path)) return;
    player_->play();
    // Looping is on unless auto-next, so at the end of the file Timer1_Timer reopens the same file
    // instead of moving on.
    player_->setLoop(!bAutoNext);
    if (skipFrames_->isChecked()) {
        player_->goToFrame(frames);
        player_->play();
        player_->setLoop(!bAutoNext);
    }
    panels_[0]->setText(path);
}

// Needs a current item. openSelected makes sure of one before it calls this.
QString Flickmoor::selectedPath() const { return QDir(folder_).filePath(fileList_->currentItem()->text()); }

void Flickmoor::movieFailed(const QString& message) {
    // The failed movie is the one just opened from the current row, so that row's path is marked.
    damaged_.insert(selectedPath());
    panels_[0]->setText(kDamaged + message);
    // The play modes wait while the message is read, so that no second one stacks on it.
    const bool ticking = timer_->isActive();
    timer_->stop();
    common::showMessage(kDamaged + u'\n' + message, common::MsgIcon::Exclamation, common::MsgButtons::Ok, kTitle);
    if (ticking) timer_->start();
}

// Resumes if the player is past frame 0. Otherwise it reopens the selection and restarts it.
// lLastFrame is reset so the next tick compares against 0.
void Flickmoor::playFile() {
    if (player_->currentFrame() > 0) {
        player_->play();
        return;
    }
    openSelected();
    player_->stopPlaying();
    player_->stop();
    player_->play();
    player_->setLoop(!bAutoNext);
    lLastFrame = 0;
}

void Flickmoor::nextFile() {
    if (fileList_->count() == 0) return;
    // Wraps around. With five files, row 4 goes to row 0, and with no selection, -1+1 chooses row
    // 0.
    selectFile(selectedFile() + 1 < fileList_->count() ? selectedFile() + 1 : 0);
    openSelected();
    lLastFrame = 0;
}

void Flickmoor::stopFile() {
    // Manual mode is set before the movie is cleared, so Timer1_Timer does not reopen or advance
    // after the stop.
    action(QStringLiteral("manualplay"))->setChecked(true);
    setPlayMode(QStringLiteral("manualplay"));
    player_->stopPlaying();
    player_->stop();
    player_->setBasePath(QString());
    player_->loadMovie(1, QString());
    player_->setLoop(true);
    player_->stopPlaying();
    player_->stop();
}

// At most one of the three flags ends up true. "onlyautoplaythis" sets none of them but turns
// looping on, while manual and continue leave looping as it was. The player's own menu is on only
// in manual mode.
void Flickmoor::setPlayMode(const QString& key) {
    bAutoNext = key == u"rcautoplaynext";
    bManual = key == u"manualplay";
    bContinue = key == u"continueplay";
    if (bAutoNext) player_->setLoop(false);
    else if (key == u"onlyautoplaythis") player_->setLoop(true);
    ownMenu_ = bManual;
    player_->setOwnMenu(ownMenu_);
}

// A tick counts as advancing only when the current frame is higher than at the last tick. When
// there are no frames, nothing is playing or the frame did not advance, the buttons switch and the
// mode decides: continue jumps 10 frames past the last tick's frame (stuck at 40 → frame 50), a
// looping auto mode reopens the same file, auto-next moves on, and manual does nothing.
void Flickmoor::Timer1_Timer() {
    lCurFrame = player_->currentFrame();
    const bool advancing = lCurFrame > lLastFrame;
    const qint32 previous = lLastFrame;
    lLastFrame = lCurFrame;
    if (player_->frameNumber() <= 0 || !player_->isPlaying() || !advancing) {
        action(QStringLiteral("play"))->setEnabled(true);
        action(QStringLiteral("stop"))->setEnabled(true);
        action(QStringLiteral("next"))->setEnabled(false);
        if (bContinue) {
            player_->goToFrame(previous + 10);
            player_->play();
        } else if (!bManual) {
            if (player_->loop()) openSelected();
            else if (bHasFiles) nextFile();
        }
    } else {
        action(QStringLiteral("play"))->setEnabled(false);
        action(QStringLiteral("next"))->setEnabled(true);
        action(QStringLiteral("stop"))->setEnabled(true);
    }
    // A frame of -1 is shown as 0.
    panels_[1]->setText(QStringLiteral("Frame:") + QString::number(lCurFrame == -1 ? 0 : lCurFrame));

    // Which text: the clock's minute over ten, rounded half to even.
    const QStringList& texts = informationTexts();
    // The minute divided by 10 runs from 0.0 to 5.9. Minutes 0 to 25 round to 2 or less (25 → 2.5
    // → 2) and give texts[0], while minutes 26 to 59 give texts[1].
    const QString text = std::nearbyint(clock().time().minute() / 10.0) <= 2 ? texts[0] : texts[1];
    // iScroll is 1-based. It is reset here because switching to a shorter text can leave it past
    // the end.
    if (iScroll > text.size()) iScroll = 1;
    // Text "abc" with iScroll 2 becomes "bc", nine spaces, then "ab". Each tick moves the start
    // one character on.
    info_->setText(text.mid(iScroll - 1) + QString(9, u' ') + text.left(iScroll));
    info_->setToolTip(text);
    if (++iScroll > text.size()) iScroll = 1;

    const bool named = player_->isPlaying() && fileList_->currentItem();
    // The file name is the title only while the player is playing and a row is selected.
    setWindowTitle(named ? fileList_->currentItem()->text() : kTitle);
}

// panel is 1-based: statusText(1) reads panels_[0].
QString Flickmoor::statusText(int panel) const { return panels_[panel - 1]->text(); }
QString Flickmoor::information() const { return info_->text(); }
// False in the small layout, where layOut clears the second control and hides the region.
bool Flickmoor::playerInSplit() const { return split_->SecondControl() == kPlayerName && split_->isVisible(); }

// Popup returns a number above 0 when an item was chosen, and playMenuChosen acts on that item's
// text. The fifth item offers restore or maximize depending on bBigLabel.
void Flickmoor::popupPlayMenu() {
    cPopupMenu menu(this);
    if (menu.Popup(QStringLiteral("&Play"), QStringLiteral("&Stop"), QStringLiteral("&Next"), QStringLiteral("-"),
                   bBigLabel ? kRestore : kMaximize, kAbout) > 0)
        playMenuChosen(menu.SelMenuString());
}

void Flickmoor::playMenuChosen(const QString& text) {
    if (text == u"&Play") openSelected();
    else if (text == u"&Stop") stopFile();
    else if (text == u"&Next") nextFile();
    else if (text == kMaximize) {
        showMaximized();
        // bBigLabel changes only through this menu, so maximizing any other way leaves it as it
        // was.
        bBigLabel = true;
    } else if (text == kRestore) {
        showNormal();
        bBigLabel = false;
    } else if (text == kAbout) showAbout();
}

// The title band's menu. bandMenuChosen matches the chosen text against the same strings.
void Flickmoor::popupBandMenu() {
    cPopupMenu menu(this);
    if (menu.Popup(kRestore, QStringLiteral("最大化 (&Max)"), QStringLiteral("最小化 (&Min)"), QStringLiteral("关闭 (&Close)"),
                   kAbout) > 0)
        bandMenuChosen(menu.SelMenuString());
}

void Flickmoor::bandMenuChosen(const QString& text) {
    if (text == kRestore) showNormal();
    else if (text == u"最大化 (&Max)") showMaximized();
    else if (text == u"最小化 (&Min)") showMinimized();
    else if (text == u"关闭 (&Close)") close();
    else if (text == kAbout) showAbout();
}

void Flickmoor::openBookmark(const Bookmark& bookmark) {
    // When openUrl reports failure, the user gets a message naming the address.
    if (!openUrl(bookmark.address))
        common::showMessage(QStringLiteral("启动 InternetExplorer 错误!") +
                                QStringLiteral("没有可以打开 %1 的网页浏览器。").arg(bookmark.address.toString()),
                            common::MsgIcon::Information);
}

void Flickmoor::showTips() {
    // The registry object is made on first use, once a run; it registers the bridge then.
    if (!registry_) registry_ = std::make_unique<RegClass>(programFolder_);
    // The tips window is reused while it exists. Its show-tips switch is saved under "HelpTip" and
    // "FlickmoorPlayer" as "1" or "0".
    if (!tips_) {
        tips_ = new frmTip(tips(), this);
        tips_->setAttribute(Qt::WA_DeleteOnClose);
        connect(tips_, &frmTip::ShowTipsChanged, this, [this](bool show) {
            registry_->SaveRegValue(QStringLiteral("HelpTip"), QStringLiteral("FlickmoorPlayer"),
                                    show ? QStringLiteral("1") : QStringLiteral("0"));
        });
    }
    tips_->show();
    tips_->raise();
}

void Flickmoor::showAbout() {
    // Made once and reused while it exists, like the tips window.
    if (!about_) {
        about_ = new frmAbout(kTitle, FLICKMOOR_VERSION_MAJOR, FLICKMOOR_VERSION_MINOR, FLICKMOOR_VERSION_PATCH,
                              QStringLiteral("Flickmoor 按顺序播放一个目录中的 Flash 课件，可以跳过片头、循环播放、"
                                             "中断后继续。\n\n英语学习套件的一部分：阅读器、词典、网页即看即译。"),
                              windowIcon(), this);
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_->show();
    about_->raise();
}

void Flickmoor::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // layOut runs on every resize, so the band, split and player follow the window size.
    layOut();
}

// The title width is 100 twips, plus the advance of kTitle in a 20-point bold font, plus 200
// twips. The tool bar starts there and is cut to the width left. The second row holds the topmost
// box and an info label that ends 400 twips before the right edge. The band covers both rows plus
// 80 twips.
void Flickmoor::layOut() {
    QWidget* central = centralWidget();
    const int width = central->width();
    const int row = toolBar_->sizeHint().height();
    const int titleWidth = twips(100) + QFontMetrics([this] {
                                            QFont f = font();
                                            f.setPointSize(20);
                                            f.setBold(true);
                                            return f;
                                        }()).horizontalAdvance(kTitle) + twips(200);
    toolBar_->setGeometry(titleWidth, twips(60), std::min(toolBar_->sizeHint().width(), std::max(0, width - titleWidth)), row);
    const int secondRow = twips(60) + row + twips(60);
    topmost_->adjustSize();
    topmost_->move(twips(100), secondRow);
    const int labelLeft = topmost_->geometry().right() + twips(200);
    info_->setGeometry(labelLeft, secondRow, std::max(0, width - twips(400) - labelLeft), topmost_->height());
    band_->setGeometry(0, 0, width, secondRow + topmost_->height() + twips(80));

    // Before the window is on a screen, the window's own size is used. The window is then never
    // less than half of that size, so it does not count as small.
    const QSize screen = this->screen() ? this->screen()->availableGeometry().size() : QSize(width, height());
    // Small when either side is below half the available screen. The starting 1000×680 size is not
    // small on 1920×1040 (half is 960×520), but it is on 2560×1400 (half width 1280).
    const bool small = this->width() < screen.width() / 2 || this->height() < screen.height() / 2;
    if (small) {
        // The player alone fills the window above the status bar.
        split_->setSecondControl(QString());
        split_->hide();
        player_->setGeometry(central->rect());
        player_->show();
        player_->raise();
        return;
    }
    const int top = band_->height() + twips(100);
    split_->setSecondControl(kPlayerName);
    split_->setGeometry(twips(100), top, std::max(0, width - twips(200)),
                        std::max(0, central->height() - top - twips(100)));
    // The share is set once the region has a size it can be measured against.
    if (!splitPlaced_) split_->setSplitPercent(30);
    // Once set, later resizes keep the region's percentage, since keep-split-percent-on-resize is
    // on.
    splitPlaced_ = true;
    split_->show();
    split_->Refresh();
}

void Flickmoor::closeEvent(QCloseEvent* event) {
    // The About and tips windows close with the main window, and the timer stops so that no tick
    // runs while the window shuts down.
    if (about_) about_->close();
    if (tips_) tips_->close();
    timer_->stop();
    event->accept();
}
