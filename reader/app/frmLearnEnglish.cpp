#include "reader/app/frmLearnEnglish.h"

#include "common/MessageBox.h"
#include "reader/app/FrmGuider.h"
#include "reader/app/ReaderSettings.h"
#include "reader/app/frmMangerWord.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsFileExp.h"
#include "reader/core/clsNovelTemp.h"
#include "reader/view/DocumentPrint.h"
#include "reader/view/PageShow.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlTarnlow.h"
#include "shared/clsStatePool.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/SplitRegion.h"
#include "shared/controls/cPopupMenu.h"
#include "shared/controls/clsSpeaker.h"
#include "shared/controls/frmAbout.h"
#include "shared/controls/frmFontSelect.h"
#include "shared/controls/frmTip.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <optional>

namespace {

const QString kProduct = QStringLiteral("Brindlemark");
const QString kNeedDocument = QStringLiteral("请先新建文档或是打开一个文档.");
// The questions about unsaved changes are worded differently; their buttons say what they do,
// in the order Yes, No, Cancel.
const QStringList kSaveCaptions = {QStringLiteral("保存(&S)"), QStringLiteral("不保存(&N)"), QStringLiteral("取消")};

// A theme icon when the desktop has one; else the style's own picture, else a drawn tile.
QIcon themed(const char* name, QStyle::StandardPixmap standard) {
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(standard));
}

QIcon tile(const QString& text, const QColor& colour) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font = chineseFont(QFont());
        font.setBold(true);
        font.setPixelSize(text.size() > 1 ? size * 9 / 20 : size * 13 / 20);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(pixmap.rect(), Qt::AlignCenter, text);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

const QColor kBlue(0x2f, 0x6f, 0xb5), kGreen(0x3a, 0x8f, 0x5c), kAmber(0xc0, 0x7b, 0x1f), kGrey(0x5f, 0x6b, 0x7a);

// The page context menu's entries; 1-based as the pop-up answers.
const QStringList kPageMenu = {QStringLiteral("第一页"), QStringLiteral("上一页"), QStringLiteral("下一页"),
                               QStringLiteral("刷新"),   QStringLiteral("-"),      QStringLiteral("页顶"),
                               QStringLiteral("页尾")};

// Web bookmarks: the text is shown, the tag is the address after "http://".
struct Bookmark {
    const char* text;
    const char* tag;
};
constexpr Bookmark kBookmarks[] = {
    {"Project Gutenberg", "www.gutenberg.org"},
    {"Wikipedia (English)", "en.wikipedia.org"},
    {"Wiktionary", "en.wiktionary.org"},
    {"BBC Learning English", "www.bbc.co.uk/learningenglish"},
};

}  // namespace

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
    setWindowTitle(kProduct);
    setFont(chineseFont(font()));
    // The reading window's defaults; the user's saved choices override them.
    display_.iEnglishFontSize = 11;
    display_.iWordSpearWidth = 150;
    display_.bHideChinese = true;
    display_.bHidePron = false;
    display_.sChineseFontName = QStringLiteral("WenQuanYi Micro Hei");
    display_.sEnglishFontName = QStringLiteral("DejaVu Sans");
    settings_.loadDisplay(display_);

    buildPanes();
    buildActions();
    buildFileBar();
    buildViewBar();
    buildMenus();

    pool_.SetPoolA(&bigLabel_);
    pool_.PushState(&statusDisplay_, 2);
    showDocumentName();
    oFile->setPlainText(QStringLiteral(" Readme\n欢迎您使用本软件,本软件的演示使用文档在安装目录下的 Demo 目录中,"
                                       "内容为一个 Divx 5.2压缩格式的AVI文件.如果您想观看这个文件,你需要下载 Divx "
                                       "5.2的程序,并安装它.\n"
                                       "用“新建文档”从一个英文文本开始，或用“打开文档”打开一个 QDW 文档。\n"));
    status(QString());
    applyPaneFonts();

    QSettings& store = settings_.store();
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
    bool stored = false;
    const double share = store.value(QStringLiteral("SplitRegion1/SplitPercent")).toDouble(&stored);
    autoPanes_ = !stored || !std::isfinite(share) || share < 0 || share > 100;
    if (!autoPanes_) learnerPanes_ = share;
    connect(SplitRegion1, &SplitRegion::RepositionSplit, this, [this] {
        if (fittingPanes_) return;
        autoPanes_ = false;
        rememberPanes();
    });
    connect(SplitRegion2, &SplitRegion::RepositionSplit, this, &frmLearnEnglish::rememberPanes);
    action(QStringLiteral("menuPanes"))->setChecked(SplitRegion1->SplitPercent() > 0);
    if (!restoreGeometry(store.value(QStringLiteral("Window/Geometry")).toByteArray())) resize(1280, 860);
    setWindowState(windowState() | Qt::WindowMaximized);
}

frmLearnEnglish::~frmLearnEnglish() {
    pool_.RemoveState(&statusDisplay_);
    pool_.SetPoolA(nullptr);
    pool_.bUsePoolA = false;
}

clsDocument* frmLearnEnglish::document() const { return CurrentDocument ? &CurrentDocument->Document() : nullptr; }

void frmLearnEnglish::status(const QString& text) { pool_.TopStateMessage(text); }

// ---------------------------------------------------------------------------------------------
// Building the window

void frmLearnEnglish::buildPanes() {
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
    Tarnlow = new ctlTarnlow(&display_, picNovel);
    Tarnlow->setObjectName(QStringLiteral("Tarnlow"));
    Tarnlow->setDictionary(dictionary_);
    Tarnlow->setSpeaker(speaker_);
    novelLayout->addWidget(Tarnlow, 1);
    connect(Tarnlow, &ctlTarnlow::WorkAreaMouseRightClick, this, [this] { pageMenu(QCursor::pos()); });
    connect(Tarnlow, &ctlTarnlow::PageMenuKey, this, [this] { pageMenu(Tarnlow->keyboardMenuPoint()); });
    connect(Tarnlow, &ctlTarnlow::TurnPage, this, &frmLearnEnglish::turnPage);
    connect(Tarnlow, &ctlTarnlow::SelectChinese, this, [this] { RefreshChinesePane(display_.bRefshonChange); });
    connect(Tarnlow, &ctlTarnlow::DocumentChanged, this, [this] {
        if (clsDocument* doc = document()) doc->IsDerty = true;
    });

    // The progress frame: in front of everything while a long command runs.
    farmState = new QGroupBox(QStringLiteral("进度显示"), this);
    farmState->setObjectName(QStringLiteral("farmState"));
    farmState->setAutoFillBackground(true);
    auto* frameLayout = new QVBoxLayout(farmState);
    labbigMessage->setObjectName(QStringLiteral("labbigMessage"));
    labbigMessage->setWordWrap(true);
    labbigMessage->setAlignment(Qt::AlignCenter);
    QFont big = labbigMessage->font();
    big.setPointSize(big.pointSize() + 5);
    labbigMessage->setFont(big);
    frameLayout->addWidget(labbigMessage);
    farmState->hide();
    busyFrameDelay_.setSingleShot(true);
    busyFrameDelay_.setInterval(kBusyFrameDelayMs);
    connect(&busyFrameDelay_, &QTimer::timeout, this, &frmLearnEnglish::showBusyFrame);

    // Panels 1 and 3 keep their widths; 2 and 4 share the rest.
    for (int i = 1; i <= 4; ++i) {
        QLabel* panel = statusDisplay_.panel(i);
        panel->setContentsMargins(6, 0, 6, 0);
        statusBar()->removeWidget(panel);
        if (i == 2 || i == 4) statusBar()->addWidget(panel, 3);
        else statusBar()->addWidget(panel, 1);
        panel->show();
    }
}

QAction* frmLearnEnglish::makeAction(const QString& key, const QString& text, const QIcon& icon, const QString& tip) {
    auto* act = new QAction(icon, text, this);
    act->setObjectName(key);
    if (!tip.isEmpty()) act->setToolTip(tip);
    actions_.insert(key, act);
    return act;
}

void frmLearnEnglish::buildActions() {
    const auto command = [this](QAction* act, auto slot) { connect(act, &QAction::triggered, this, slot); };
    command(makeAction(QStringLiteral("opentxtfile"), QStringLiteral("新建文档 (&New)"),
                      themed("document-new", QStyle::SP_FileIcon), QStringLiteral("新建 QDW 文档 New Document")),
            [this] { NewDocument(); });
    command(makeAction(QStringLiteral("openqdwfile"), QStringLiteral("打开文档 (&Open)"),
                      themed("document-open", QStyle::SP_DirOpenIcon), QStringLiteral("打开建立的 QDW 文档")),
            [this] { OpenDocument(); });
    command(makeAction(QStringLiteral("savenovelfile"), QStringLiteral("保存文档 (&Save)"),
                      themed("document-save", QStyle::SP_DialogSaveButton), QStringLiteral("保存 QDW 文档 Save")),
            [this] { SaveDocument(); });
    command(makeAction(QStringLiteral("clearall"), QStringLiteral("关闭文档(&close)"),
                      themed("document-close", QStyle::SP_DialogCloseButton), QStringLiteral("关闭当前文档")),
            [this] { CloseDocument(); });
    command(makeAction(QStringLiteral("print"), QStringLiteral("打印文档 (&Print)..."),
                      themed("document-print", QStyle::SP_FileDialogDetailedView), QStringLiteral("打印当前文档")),
            [this] { PrintDocument(); });
    command(makeAction(QStringLiteral("fonts"), QStringLiteral("字体"), tile(QStringLiteral("字"), kBlue),
                      QStringLiteral("中英文字体设置")),
            [this] { ShowFonts(); });
    command(makeAction(QStringLiteral("servertools"), QStringLiteral("服务程序"),
                      themed("network-server", QStyle::SP_ComputerIcon), QStringLiteral("服务程序显示 Server Windows")),
            [this] {
                if (!dictionary_) return;
                if (ServerObject* server = dictionary_->serverTools()) server->ChangShowHide();
            });
    makeAction(QStringLiteral("ie"), QStringLiteral("浏览器"), themed("web-browser", QStyle::SP_DriveNetIcon),
              QStringLiteral("启动浏览器 Internet Explorer"));
    command(makeAction(QStringLiteral("about"), QStringLiteral("关于 Brindlemark"),
                      themed("help-about", QStyle::SP_MessageBoxInformation), QStringLiteral("关于本软件 About")),
            [this] {
                frmAbout about(kProduct, TARNLOW_VERSION_MAJOR, TARNLOW_VERSION_MINOR, TARNLOW_VERSION_PATCH,
                               QStringLiteral("英汉对照阅读器：每个英文单词下面都有音标和中文意思。"), QIcon(), this);
                about.exec();
            });

    QAction* top = makeAction(QStringLiteral("top5"), QStringLiteral("第一段"), themed("go-first", QStyle::SP_MediaSkipBackward),
                             QStringLiteral("第一段"));
    QAction* prev = makeAction(QStringLiteral("prev5"), QStringLiteral("上一段"), themed("go-previous", QStyle::SP_ArrowBack),
                              QStringLiteral("上一段"));
    QAction* next = makeAction(QStringLiteral("next5"), QStringLiteral("下一段"), themed("go-next", QStyle::SP_ArrowForward),
                              QStringLiteral("下一段"));
    QAction* refresh = makeAction(QStringLiteral("refsh"), QStringLiteral("更新解释"),
                                 themed("view-refresh", QStyle::SP_BrowserReload), QStringLiteral("更新解释"));
    top->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Home), QKeySequence(Qt::ALT | Qt::Key_Home)});
    prev->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageUp), QKeySequence(Qt::ALT | Qt::Key_Left)});
    next->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_PageDown), QKeySequence(Qt::ALT | Qt::Key_Right)});
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    const auto guarded = [this](QAction* act, std::function<void()> run) {
        connect(act, &QAction::triggered, this, [this, act, run] {
            if (viewCommandAllowed(act)) run();
        });
    };
    guarded(top, [this] { FirstPage(); });
    guarded(prev, [this] { PrevPage(); });
    guarded(next, [this] { NextPage(); });
    guarded(refresh, [this] { RefreshPage(true); });

    QAction* edit = makeAction(QStringLiteral("showedit"), QStringLiteral("排版"), tile(QStringLiteral("版"), kGrey),
                              QStringLiteral("显示排版功能"));
    edit->setCheckable(true);
    connect(edit, &QAction::toggled, Tarnlow, &ctlTarnlow::setbShowEditModule);

    struct Check {
        const char* key;
        QString label, tip;
        QIcon icon;
        bool clsNovelValue::*flag;  // null: the row style of the page view
    };
    const Check checks[] = {
        {"refshonchange", QStringLiteral("同步"), QStringLiteral("当改变单词中文解释时刷新解释区域"),
         tile(QStringLiteral("同"), kGreen), &clsNovelValue::bRefshonChange},
        {"chinesehidecx", QStringLiteral("词性"), QStringLiteral("只显示中文,不显示词性说明"), tile(QStringLiteral("词"), kAmber),
         &clsNovelValue::bHideCX},
        {"hidechinese", QStringLiteral("中文"), QStringLiteral("在工作区不显示中文解释"), tile(QStringLiteral("中"), kAmber),
         &clsNovelValue::bHideChinese},
        {"hidepron", QStringLiteral("音标"), QStringLiteral("在工作区不显示音标"), tile(QStringLiteral("音"), kAmber),
         &clsNovelValue::bHidePron},
        {"showrowstate", QStringLiteral("行样式"), QStringLiteral("使用行样式"), tile(QStringLiteral("行"), kGrey), nullptr},
    };
    for (const Check& c : checks) {
        QAction* act = makeAction(QString::fromLatin1(c.key), c.label, c.icon, c.tip);
        act->setCheckable(true);
        act->setChecked(c.flag ? display_.*(c.flag) : settings_.showRowState());
        const auto flag = c.flag;
        connect(act, &QAction::triggered, this, [this, act, flag](bool pressed) {
            if (!viewCommandAllowed(act)) return;
            if (flag) {
                display_.*flag = pressed;
                saveDisplay();
                RefreshPage(display_.bRefshonChange);
            } else {
                settings_.setShowRowState(pressed);
                Tarnlow->SetShowRowState(pressed);
            }
        });
    }
    Tarnlow->SetShowRowState(settings_.showRowState());

    englishStyle_ = new QActionGroup(this);
    const struct {
        const char* key;
        QString label, tip, mark;
    } styles[] = {
        {"englishnochange", QStringLiteral("原文"), QStringLiteral("所有的英文按原文显示"), QStringLiteral("Aa")},
        {"englishucase", QStringLiteral("大写"), QStringLiteral("所有的英文大写格式显示"), QStringLiteral("AA")},
        {"englishlower", QStringLiteral("小写"), QStringLiteral("所有的英文小写格式显示"), QStringLiteral("aa")},
    };
    for (qint16 i = 0; i < 3; ++i) {
        QAction* act = makeAction(QString::fromLatin1(styles[i].key), styles[i].label, tile(styles[i].mark, kBlue), styles[i].tip);
        act->setCheckable(true);
        act->setChecked(display_.enEnglishStyle == i);
        englishStyle_->addAction(act);
        connect(act, &QAction::triggered, this, [this, act, i] {
            if (!viewCommandAllowed(act)) return;
            display_.enEnglishStyle = i;
            saveDisplay();
            RefreshPage(display_.bRefshonChange);
        });
    }
    QAction* speak = makeAction(QStringLiteral("speakstatement"), QStringLiteral("朗读"),
                               themed("audio-volume-high", QStyle::SP_MediaVolume), QStringLiteral("使用语音功能读整段"));
    guarded(speak, [this] {
        if (!speaker_ || !CurrentPager || !CurrentPager->CurState() || CurrentPager->CurState()->empty()) return;
        if (!speaker_->VoiceOk()) {
            pool_.TopStateMessage(speaker_->unavailableText());
            return;
        }
        if (const auto* text = std::get_if<QString>(&CurrentPager->CurState()->back()); text && !text->trimmed().isEmpty())
            speaker_->SpeakStatement(*text);
    });
}

QToolButton* frmLearnEnglish::dropDown(const QString& key, const QIcon& icon, const QString& tip, const QStringList& keys,
                                       const QStringList& numbers) {
    auto* menu = new QMenu(this);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QAction* item = menu->addAction(numbers[i]);
        item->setObjectName(keys[i]);
        item->setData(numbers[i].toInt());
        actions_.insert(keys[i], item);
        connect(item, &QAction::triggered, this, [this, key, item] { chooseDropDown(key, item, false); });
    }
    auto* button = new QToolButton;
    button->setObjectName(key);
    button->setIcon(icon);
    button->setToolTip(tip);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

void frmLearnEnglish::buildFileBar() {
    Toolbar1 = addToolBar(QStringLiteral("文件"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(22, 22));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const char* key : {"opentxtfile", "openqdwfile", "savenovelfile", "clearall"})
        Toolbar1->addAction(action(QLatin1String(key)));
    Toolbar1->addSeparator();
    Toolbar1->addAction(action(QStringLiteral("fonts")));
    Toolbar1->addSeparator();
    Toolbar1->addAction(action(QStringLiteral("servertools")));
    auto* bookmarks = new QMenu(this);
    for (const Bookmark& b : kBookmarks) {
        QAction* entry = bookmarks->addAction(QString::fromUtf8(b.text));
        entry->setData(QString::fromUtf8(b.tag));
        connect(entry, &QAction::triggered, this, [this, entry] {
            const QString tag = entry->data().toString();
            OpenWebAddress(QStringLiteral("http://") + (tag.isEmpty() ? entry->text() : tag));
        });
    }
    QAction* ie = action(QStringLiteral("ie"));
    ie->setMenu(bookmarks);
    Toolbar1->addAction(ie);
    if (auto* button = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(ie)))
        button->setPopupMode(QToolButton::InstantPopup);
    Toolbar1->addSeparator();
    Toolbar1->addAction(action(QStringLiteral("about")));
}

void frmLearnEnglish::buildViewBar() {
    Toolbar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char* key : {"top5", "prev5", "next5", "refsh"}) Toolbar2->addAction(action(QLatin1String(key)));
    Toolbar2->addSeparator();
    Toolbar2->addAction(action(QStringLiteral("showedit")));
    auto* sizes = dropDown(QStringLiteral("englishFontSize"), tile(QStringLiteral("号"), kBlue), QStringLiteral("英文字号"),
                           {QStringLiteral("font9"), QStringLiteral("font10"), QStringLiteral("font11"), QStringLiteral("font12")},
                           {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
    Toolbar2->addWidget(sizes);
    QStringList widthKeys, widths;
    for (const int w : {50, 100, 150, 200, 260, 300, 360, 400, 460}) {
        widthKeys << QStringLiteral("_w%1").arg(widthKeys.size() + 1);
        widths << QString::number(w);
    }
    auto* spaces = dropDown(QStringLiteral("wordspearwidth"), tile(QStringLiteral("↔"), kBlue), QStringLiteral("空格宽度设定"),
                            widthKeys, widths);
    Toolbar2->addWidget(spaces);
    Toolbar2->addAction(action(QStringLiteral("refshonchange")));
    Toolbar2->addSeparator();
    for (const char* key : {"chinesehidecx", "hidechinese", "hidepron", "showrowstate"})
        Toolbar2->addAction(action(QLatin1String(key)));
    Toolbar2->addSeparator();
    for (const char* key : {"englishnochange", "englishucase", "englishlower"})
        Toolbar2->addAction(action(QLatin1String(key)));
    Toolbar2->addSeparator();
    Toolbar2->addAction(action(QStringLiteral("speakstatement")));
    // The start values are chosen through the same path as a click, without a page to redraw.
    const auto mark = [this](const QString& menuKey, int value) {
        for (QAction* item : actions_)
            if (item->parent() != this && item->data().toInt() == value && item->objectName().startsWith(menuKey))
                chooseDropDown(menuKey == u"font" ? QStringLiteral("englishFontSize") : QStringLiteral("wordspearwidth"),
                               item, true);
    };
    mark(QStringLiteral("font"), display_.iEnglishFontSize);
    mark(QStringLiteral("_w"), display_.iWordSpearWidth);
}

void frmLearnEnglish::chooseDropDown(const QString& menuKey, QAction* item, bool atStart) {
    auto* button = findChild<QToolButton*>(menuKey);
    if (!button || !button->menu()) return;
    if (!atStart && !CurrentDocument) {
        common::showMessage(kNeedDocument);
        return;
    }
    for (QAction* entry : button->menu()->actions()) entry->setText(QString::number(entry->data().toInt()));
    item->setText(QStringLiteral("+ ") + QString::number(item->data().toInt()));
    button->setText(QString::number(item->data().toInt()));
    const qint16 value = qint16(item->data().toInt());
    if (menuKey == u"englishFontSize") display_.iEnglishFontSize = value;
    else display_.iWordSpearWidth = value;
    if (atStart) return;
    saveDisplay();
    Tarnlow->oDocument = document();
    if (!CurrentPager) {
        common::showMessage(QStringLiteral("Please Open A Text File."));
        return;
    }
    RefreshPage(false);
}

void frmLearnEnglish::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件 (&File)"));
    action(QStringLiteral("opentxtfile"))->setShortcut(QKeySequence::New);
    action(QStringLiteral("openqdwfile"))->setShortcut(QKeySequence::Open);
    action(QStringLiteral("savenovelfile"))->setShortcut(QKeySequence::Save);
    action(QStringLiteral("clearall"))->setShortcut(QKeySequence::Close);
    file->addAction(action(QStringLiteral("opentxtfile")));
    file->addAction(action(QStringLiteral("openqdwfile")));
    recent_ = file->addMenu(QStringLiteral("最近的文档 (&R)"));
    recent_->setObjectName(QStringLiteral("recent"));
    fillRecentMenu();
    file->addAction(action(QStringLiteral("clearall")));
    file->addAction(action(QStringLiteral("savenovelfile")));
    QAction* xml = file->addAction(QStringLiteral("保存 XML 文档"), this, [this] { SaveXml(); });
    actions_.insert(QStringLiteral("menuSaveXml"), xml);
    action(QStringLiteral("print"))->setShortcut(QKeySequence::Print);
    file->addAction(action(QStringLiteral("print")));
    file->addAction(QStringLiteral("另存为 QDW 文件"), this, [] { common::showMessage(QStringLiteral("功能未完成")); });
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("退出 (&Exit)"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑 (&Edit)"));
    QAction* copy = edit->addAction(QStringLiteral("复制 (&C)"), this, [this] { copyForLearner(false); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setToolTip(QStringLiteral("复制光标所在的单词和解释, 没有光标时复制本页英文"));
    actions_.insert(QStringLiteral("menuCopy"), copy);
    actions_.insert(QStringLiteral("menuCopyChinese"),
                    edit->addAction(QStringLiteral("复制中文 (&H)"), this, [this] { copyForLearner(true); }));
    edit->addSeparator();
    QAction* card = edit->addAction(QStringLiteral("单词卡 (&W)"), this, [this] {
        if (!viewCommandAllowed(nullptr)) return;
        Tarnlow->setFocus(Qt::ShortcutFocusReason);
        Tarnlow->openCardAtCursor();
    });
    card->setToolTip(QStringLiteral("打开光标所在单词的单词卡 (阅读页上按回车键)"));
    actions_.insert(QStringLiteral("menuCard"), card);

    // Everything of the view bar, for the keyboard: its drop-downs become sub-menus.
    QMenu* view = menuBar()->addMenu(QStringLiteral("视图 (&View)"));
    for (const char* key : {"top5", "prev5", "next5", "refsh"}) view->addAction(action(QLatin1String(key)));
    view->addSeparator();
    const auto subMenu = [&](const QString& title, const QString& dropDownKey) {
        QMenu* sub = view->addMenu(title);
        if (auto* button = findChild<QToolButton*>(dropDownKey)) sub->addActions(button->menu()->actions());
    };
    subMenu(QStringLiteral("英文字号 (&Z)"), QStringLiteral("englishFontSize"));
    subMenu(QStringLiteral("空格宽度 (&W)"), QStringLiteral("wordspearwidth"));
    view->addSeparator();
    for (const char* key : {"refshonchange", "chinesehidecx", "hidechinese", "hidepron", "showrowstate", "showedit"})
        view->addAction(action(QLatin1String(key)));
    view->addSeparator();
    for (const char* key : {"englishnochange", "englishucase", "englishlower"}) view->addAction(action(QLatin1String(key)));
    view->addSeparator();
    view->addAction(action(QStringLiteral("speakstatement")));
    view->addSeparator();
    QAction* panes = view->addAction(QStringLiteral("文字窗格 (&T)"));
    panes->setCheckable(true);
    panes->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    actions_.insert(QStringLiteral("menuPanes"), panes);
    connect(panes, &QAction::triggered, this, [this](bool shown) {
        autoPanes_ = false;
        SplitRegion1->setSplitPercent(shown ? 25 : 0);
    });
    connect(SplitRegion1, &SplitRegion::RepositionSplit, panes, [this, panes] { panes->setChecked(SplitRegion1->SplitPercent() > 0); });
    QAction* sheet = view->addAction(QStringLiteral("阅读页 (&R)"), this, [this] { Tarnlow->setFocus(Qt::ShortcutFocusReason); });
    sheet->setShortcut(QKeySequence(Qt::Key_F6));
    actions_.insert(QStringLiteral("menuSheet"), sheet);

    QMenu* tools = menuBar()->addMenu(QStringLiteral("工具 (&Tools)"));
    tools->addAction(action(QStringLiteral("fonts")));
    tools->addAction(action(QStringLiteral("servertools")));
    QMenu* bookmarks = tools->addMenu(action(QStringLiteral("ie"))->icon(), QStringLiteral("浏览器 (&B)"));
    bookmarks->addActions(action(QStringLiteral("ie"))->menu()->actions());

    QMenu* manage = menuBar()->addMenu(QStringLiteral("文档管理 (&Manage)"));
    QAction* whole = manage->addAction(QStringLiteral("全文档管理"), this, [this] { ManageWords(); });
    whole->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    actions_.insert(QStringLiteral("menuManage"), whole);

    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助 (&Help)"));
    help->addAction(action(QStringLiteral("about")));
    help->addAction(QStringLiteral("日积月累"), this, [this] {
        frmTip tips(this);
        tips.exec();
    });
    help->addAction(QStringLiteral("开发荣誉榜"), this, [] { common::showMessage(QStringLiteral("未完成")); });

    // The tool bars' commands answer to keys too; their tips say which.
    const struct {
        const char* key;
        QKeySequence keys;
    } shortcuts[] = {
        {"fonts", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},   {"about", QKeySequence(Qt::Key_F1)},
        {"showedit", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)}, {"refshonchange", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y)},
        {"chinesehidecx", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X)}, {"hidechinese", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
        {"hidepron", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}, {"showrowstate", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
        {"englishnochange", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)}, {"englishucase", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
        {"englishlower", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)}, {"speakstatement", QKeySequence(Qt::Key_F8)},
        {"servertools", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)},
    };
    for (const auto& s : shortcuts) action(QLatin1String(s.key))->setShortcut(s.keys);
    for (QAction* act : std::as_const(actions_))
        if (!act->shortcut().isEmpty())
            act->setToolTip(QStringLiteral("%1 (%2)").arg(act->toolTip(), act->shortcut().toString(QKeySequence::NativeText)));
}

void frmLearnEnglish::fillRecentMenu() {
    recent_->clear();
    const QStringList paths = settings_.recentDocuments();
    for (const QString& path : paths) {
        QAction* entry = recent_->addAction(QFileInfo(path).fileName());
        entry->setToolTip(path);
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { OpenDocumentFile(path); });
    }
    recent_->setEnabled(!paths.isEmpty());
}

void frmLearnEnglish::rememberRecent(const QString& path) {
    settings_.addRecent(path);
    fillRecentMenu();
}

void frmLearnEnglish::applyPaneFonts() {
    QFont english(display_.sEnglishFontName, display_.sEnglishFontSize);
    oFile->setFont(english);
    QFont chinese = chineseFont(QFont());
    chinese.setFamilies({display_.sChineseFontName, QStringLiteral("WenQuanYi Micro Hei")});
    chinese.setPointSize(display_.sChineseFontSize);
    txtChinese->setFont(chinese);
}

void frmLearnEnglish::saveDisplay() { settings_.saveDisplay(display_); }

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
    const QSize size(std::min(width() - 40, 520), 150);
    farmState->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void frmLearnEnglish::fitPanes() {
    const int total = centralWidget()->height();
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

void frmLearnEnglish::rememberPanes() {
    QSettings& store = settings_.store();
    if (!autoPanes_) SplitRegion1->saveSettings(store, QStringLiteral("SplitRegion1"));
    SplitRegion2->saveSettings(store, QStringLiteral("SplitRegion2"));
}

// ---------------------------------------------------------------------------------------------
// Commands

bool frmLearnEnglish::viewCommandAllowed(QAction* toggled) {
    if (CurrentDocument) {
        Tarnlow->oDocument = document();
        return true;
    }
    common::showMessage(kNeedDocument);
    // A check button that could not act goes back to what the page shows.
    if (toggled && toggled->isCheckable()) {
        const QSignalBlocker block(toggled);
        if (toggled->actionGroup()) {
            for (QAction* a : toggled->actionGroup()->actions())
                a->setChecked(a == actions_.value(QStringList{QStringLiteral("englishnochange"), QStringLiteral("englishucase"),
                                                              QStringLiteral("englishlower")}[display_.enEnglishStyle]));
        } else {
            toggled->setChecked(!toggled->isChecked());
        }
    }
    return false;
}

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
        busyFrameDelay_.stop();
        farmState->hide();
        if (focusBeforeBusy_ && focusBeforeBusy_->isVisible() && focusBeforeBusy_->isEnabled())
            focusBeforeBusy_->setFocus(Qt::OtherFocusReason);
    } else {
        busyFrameDelay_.start();
    }
}

void frmLearnEnglish::showBusyFrame() {
    if (!busy_) return;
    layOutProgressFrame();
    farmState->show();
    farmState->raise();
}

void frmLearnEnglish::prepare(clsDocument& doc) {
    doc.setStatePool(&pool_);
    doc.setDictionary(dictionary_);
    if (tagger_) doc.setTagger(&*tagger_);
    doc.setYield([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

void frmLearnEnglish::takeDocument(std::unique_ptr<clsNovelTemp> holder) {
    Tarnlow->Clear();
    CurrentPager.reset();
    CurrentDocument = std::move(holder);
    CurrentPager = std::make_unique<clsFileExp>();
    CurrentPager->setStatePool(&pool_);
    CurrentPager->Init(document());
    // The page shows as soon as it is cut, before its meanings are filled.
    CurrentPager->GetStatement = [this](const QString& text, PageCollection& page) {
        Tarnlow->Clear();
        for (const PageItem& item : page) {
            if (const auto* word = std::get_if<std::shared_ptr<clsStoryWord>>(&item)) Tarnlow->AddWord(*word);
            else if (const auto* mark = std::get_if<std::shared_ptr<clsPunctuation>>(&item)) Tarnlow->AddPun(*mark);
        }
        oFile->setPlainText(text);
    };
    Tarnlow->oDocument = document();
    Tarnlow->NewDocumnet();
    showDocumentName();
}

// The last panel names the open document; the product's line stands there only without one.
void frmLearnEnglish::showDocumentName() {
    const clsDocument* doc = document();
    QString name = kProduct + QStringLiteral(" 英汉对照阅读");
    if (doc) name = doc->sQDWFileName.isEmpty() ? QStringLiteral("新文档") : QFileInfo(doc->sQDWFileName).fileName();
    statusDisplay_.setPanelText(4, name);
    statusDisplay_.panel(4)->setToolTip(doc ? doc->sQDWFileName : QString());
}

void frmLearnEnglish::NewDocument(const QString& sourceFile) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto holder = std::make_unique<clsNovelTemp>();
    prepare(holder->Document());
    SetBusy(false);
    labbigMessage->clear();
    FrmGuider guide(pool_, this);
    guide.oDocument = &holder->Document();
    if (!sourceFile.isEmpty()) guide.setSourceFile(sourceFile);
    QApplication::restoreOverrideCursor();
    guide.exec();
    if (!guide.bOk) {
        SetBusy(true);
        status(QString());
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    holder->Document().sXMLFileName = guide.sXMLFileName;
    holder->Document().sQDWFileName = guide.sQDWFileName;
    holder->Document().IsNewFile = true;
    holder->Document().IsDerty = true;
    takeDocument(std::move(holder));
    SetBusy(true);
    status(QStringLiteral("数据处理完毕."));
    FirstPage();
    Tarnlow->setFocus(Qt::OtherFocusReason);
    QApplication::restoreOverrideCursor();
}

void frmLearnEnglish::OpenDocument() {
    const QString start = QDir(programFolder_).filePath(QStringLiteral("novel"));
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开 QDW 文档"),
                                                      QFileInfo(start).isDir() ? start : QDir::homePath(),
                                                      QStringLiteral("专用文档 (*.QDW *.qdw)"));
    if (!path.isEmpty()) OpenDocumentFile(path);
}

bool frmLearnEnglish::OpenDocumentFile(const QString& path) {
    if (!QFileInfo(path).isFile()) {
        common::showMessage(QStringLiteral("File Is Not Find."));
        return false;
    }
    if (QFileInfo(path).size() == 0) {
        common::showMessage(QStringLiteral("文件类型错误."));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto holder = std::make_unique<clsNovelTemp>();
    prepare(holder->Document());
    // The open document stays unless the file loads whole: a damaged file never replaces it.
    bool loaded = holder->LoadFromQDW(path);
    if (loaded && !holder->Document().loadedWhole()) {
        loaded = false;
        common::showMessage(QStringLiteral("文件不完整,没有打开: ") + path, common::MsgIcon::Exclamation);
    }
    if (!loaded) {
        QApplication::restoreOverrideCursor();
        status(QString());
        return false;
    }
    holder->Document().sQDWFileName = QFileInfo(path).absoluteFilePath();
    takeDocument(std::move(holder));
    rememberRecent(path);
    FirstPage();
    Tarnlow->setFocus(Qt::OtherFocusReason);
    QApplication::restoreOverrideCursor();
    return true;
}

void frmLearnEnglish::CloseDocument() {
    if (!CurrentDocument) return;
    if (common::showMessage(QStringLiteral("你要关闭当前文档?"), common::MsgIcon::Question, common::MsgButtons::YesNo) !=
        common::MsgAnswer::Yes)
        return;
    if (CurrentDocument->Document().IsDerty) {
        const auto answer = common::askWithCaptions(QStringLiteral("当前文档修改后还没有保存,是否不保存关闭?"),
                                                    common::MsgButtons::YesNoCancel, kSaveCaptions);
        if (answer == common::MsgAnswer::Cancel) {
            status(QStringLiteral("请手工保存当前文档"));
            return;
        }
        if (answer == common::MsgAnswer::Yes && !SaveDocument()) return;
    }
    Tarnlow->oDocument = nullptr;
    CurrentPager.reset();
    CurrentDocument.reset();
    showDocumentName();
    Tarnlow->Clear();
    Tarnlow->RefshPageNum();
    Tarnlow->refshScollb();
    oFile->clear();
    txtChinese->clear();
}

bool frmLearnEnglish::SaveDocument() {
    if (!CurrentDocument) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clsDocument& doc = CurrentDocument->Document();
    if (doc.sQDWFileName.isEmpty()) {
        QApplication::restoreOverrideCursor();
        const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存 QDW 文档"), programFolder_,
                                                          QStringLiteral("专用文档 (*.QDW)"));
        if (path.isEmpty()) return false;
        doc.sQDWFileName = path;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    const bool saved = CurrentDocument->SaveToQDW();
    QApplication::restoreOverrideCursor();
    if (saved) {
        doc.IsNewFile = false;
        rememberRecent(doc.sQDWFileName);
        showDocumentName();
        status(QStringLiteral("文档已保存: ") + doc.sQDWFileName);
    }
    return saved;
}

bool frmLearnEnglish::SaveXml() {
    if (!CurrentDocument) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = CurrentDocument->SaveToXML();
    QApplication::restoreOverrideCursor();
    if (saved) status(QStringLiteral("XML 文档已保存: ") + CurrentDocument->Document().sXMLFileName);
    return saved;
}

void frmLearnEnglish::PrintDocument() {
    if (!CurrentDocument) {
        common::showMessage(QStringLiteral("需要打开一个文档."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    const QFileInfo source(document()->sQDWFileName);
    printer.setDocName(source.completeBaseName());
    // With no printer the dialog prints to a file: it offers the document's own name beside it
    // (naming a file with a printer at hand would turn the printer into a file).
    if (QPrinterInfo::availablePrinters().isEmpty() && !source.fileName().isEmpty())
        printer.setOutputFileName(source.absolutePath() + u'/' + source.completeBaseName() + QStringLiteral(".pdf"));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("打印文档"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setMinMax(1, 99999);
    if (dialog.exec() != QDialog::Accepted) return;
    const bool range = printer.printRange() == QPrinter::PageRange;
    PrintTo(printer, range ? printer.fromPage() : 1, range ? printer.toPage() : 0);
}

bool frmLearnEnglish::PrintTo(QPrinter& printer, int first, int last) {
    if (!CurrentDocument) return false;
    printer.setFullPage(true);
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString file = printer.outputFileName();
    std::optional<PdfReplacement> replacement;
    if (toFile) replacement.emplace(printer);
    if (replacement && !replacement->error().isEmpty()) {
        common::showMessage(QStringLiteral("打印文件保存失败: ") + file + u'\n' + replacement->error(), common::MsgIcon::Exclamation);
        return false;
    }
    SetBusy(false);
    // A pager of its own: the window's pages and its page number stay as they are.
    clsFileExp pager;
    pager.Init(document());
    pager.setKeepPages(false);
    const PrintedPages done = printPages(*document(), pager, display_, printer, first, last, [this](int page) {
        status(QStringLiteral("正在打印第 %1 页 ...").arg(page));
        return true;
    });
    SetBusy(true);
    if (done.printerFailed) {
        common::showMessage(QStringLiteral("打印失败,请检查打印机设置."), common::MsgIcon::Exclamation);
        return false;
    }
    if (done.printed == 0) {
        common::showMessage(QStringLiteral("文档只有 %1 页,没有第 %2 页以后的内容可以打印.").arg(done.reached).arg(first));
        return false;
    }
    if (replacement && !replacement->commit()) {
        common::showMessage(QStringLiteral("打印文件保存失败: ") + file + u'\n' + replacement->error(), common::MsgIcon::Exclamation);
        return false;
    }
    status(QStringLiteral("已打印 %1 页.").arg(done.printed));
    return true;
}

void frmLearnEnglish::showWholePage(const PageCollection& page) {
    for (size_t i = 0; i + 1 < page.size(); ++i) {
        if (const auto* word = std::get_if<std::shared_ptr<clsStoryWord>>(&page[i])) Tarnlow->AddWord(*word);
        else if (const auto* mark = std::get_if<std::shared_ptr<clsPunctuation>>(&page[i])) Tarnlow->AddPun(*mark);
    }
    if (const auto* text = std::get_if<QString>(&page.back())) oFile->setPlainText(*text);
}

void frmLearnEnglish::afterPageShown(bool chinese) {
    Tarnlow->refshScollb();
    Tarnlow->setPage(qint16(std::min(CurrentPager->CurStateNumber(), 32767)));
    Tarnlow->SetPageShow(true);
    status(QStringLiteral("第 %1 页读取完毕.").arg(CurrentPager->CurStateNumber()));
    RefreshChinesePane(chinese);
}

void frmLearnEnglish::FirstPage() {
    if (!CurrentDocument || !CurrentPager) return;
    SetBusy(false);
    status(QStringLiteral("正在读取数据页"));
    Tarnlow->Clear();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    CurrentPager->Init(document());
    Tarnlow->oDocument = document();
    QString text;
    const auto page = CurrentPager->getTopWordList(text);
    Tarnlow->Clear();
    status(QStringLiteral("解译完毕,正在更新页面."));
    if (page && !page->empty()) showWholePage(*page);
    else oFile->clear();
    afterPageShown(true);
    SetBusy(true);
}

void frmLearnEnglish::NextPage() {
    if (!CurrentDocument || !CurrentPager) return;
    SetBusy(false);
    Tarnlow->Clear();
    QString text;
    const auto page = CurrentPager->getNextWordList(text);
    Tarnlow->Clear();
    if (!page || page->empty()) {
        oFile->clear();
        txtChinese->clear();
        Tarnlow->RefshPageNum();
        status(QStringLiteral("文章已经到末尾."));
        SetBusy(true);
        return;
    }
    status(QStringLiteral("解译完毕,正在更新页面."));
    oFile->clear();
    showWholePage(*page);
    afterPageShown(true);
    SetBusy(true);
}

void frmLearnEnglish::PrevPage() {
    if (!CurrentDocument || !CurrentPager) return;
    Tarnlow->Clear();
    QString text;
    const auto page = CurrentPager->getPrevWordList(text);
    Tarnlow->Clear();
    status(QStringLiteral("解译完毕,正在更新页面."));
    oFile->clear();
    if (page && !page->empty()) showWholePage(*page);
    afterPageShown(true);
}

void frmLearnEnglish::RefreshPage(bool chinese) {
    if (!CurrentPager) return;
    Tarnlow->Clear();
    status(QStringLiteral("正在输出数据到页面 ..."));
    const auto& page = CurrentPager->CurState();
    if (page && !page->empty()) showWholePage(*page);
    Tarnlow->RefshPageNum();
    status(QStringLiteral("页面输出完毕 ."));
    RefreshChinesePane(chinese);
}

void frmLearnEnglish::RefreshChinesePane(bool flag) {
    if (!flag) return;
    txtChinese->clear();
    status(QStringLiteral("正在刷新中文."));
    QString text;
    if (CurrentPager && CurrentPager->CurState()) {
        const PageCollection& page = *CurrentPager->CurState();
        for (size_t i = 0; i + 1 < page.size(); ++i) {
            if (const auto* occurrence = std::get_if<std::shared_ptr<clsStoryWord>>(&page[i])) {
                clsStoryWord& o = **occurrence;
                if (o.bHideChinese) continue;
                if (!o.Word() || o.Word()->ChineseCount() == 0 || o.bUseEnglish)
                    text += u' ' + o.English() + u' ';
                else
                    text += o.FirstChinese(display_.bHideCX);
            } else if (const auto* mark = std::get_if<std::shared_ptr<clsPunctuation>>(&page[i])) {
                const qint32 code = (*mark)->Asc();
                text += code == 13 || code == 10 ? QString(QChar(code)) : (*mark)->toString();
            }
        }
    }
    txtChinese->setPlainText(text);
    status(QStringLiteral("页读取完毕."));
}

void frmLearnEnglish::ShowFonts() {
    frmFontSelect dialog(this);
    dialog.SetChineseFont(display_.sChineseFontName, display_.sChineseFontSize);
    dialog.SetEnglishFont(display_.sEnglishFontName, display_.sEnglishFontSize);
    dialog.exec();
    if (!dialog.bOk) return;
    display_.sChineseFontName = dialog.sChineseFontName();
    display_.sChineseFontSize = qint16(dialog.iChineseFontSize());
    display_.sEnglishFontName = dialog.sEnglishFontName();
    display_.sEnglishFontSize = qint16(dialog.iEnglishFontSize());
    saveDisplay();
    applyPaneFonts();
}

void frmLearnEnglish::ManageWords() {
    if (!CurrentDocument) {
        common::showMessage(QStringLiteral("需要打开一个文档."));
        return;
    }
    frmMangerWord manage(CurrentDocument->Document(), pool_, this);
    manage.exec();
}

void frmLearnEnglish::OpenWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") ||
        !QDesktopServices::openUrl(url))
        common::showMessage(QStringLiteral("启动 InternetExplorer 错误!") + url.errorString(), common::MsgIcon::Exclamation);
}

void frmLearnEnglish::pageMenu(const QPoint& at) {
    cPopupMenu menu(this);
    runPageMenuEntry(menu.PopupArrayAt(kPageMenu, at));
}

void frmLearnEnglish::turnPage(bool forward) {
    if (!CurrentDocument || !CurrentPager) return;
    if (forward) {
        NextPage();
        return;
    }
    if (CurrentPager->CurStateNumber() <= 1 && CurrentPager->CurState() && !CurrentPager->CurState()->empty()) return;
    // Paging back, the reader goes on from the end of the page before.
    PrevPage();
    Tarnlow->SetPageShow(false);
}

void frmLearnEnglish::copyForLearner(bool chinese) {
    // What the learner selected in a text pane comes first.
    if (auto* pane = qobject_cast<QTextEdit*>(QApplication::focusWidget()); pane && pane->textCursor().hasSelection()) {
        pane->copy();
        return;
    }
    QString text;
    if (chinese) {
        text = txtChinese->toPlainText();
    } else if (Tarnlow->wordCursor()->isVisible()) {
        const QFrame* cursor = Tarnlow->wordCursor();
        text = (cursor->accessibleName() + u' ' + cursor->accessibleDescription()).trimmed();
    } else {
        text = oFile->toPlainText();
    }
    QApplication::clipboard()->setText(text);
    status(text.isEmpty() ? QStringLiteral("没有可以复制的内容.") : QStringLiteral("已复制到剪贴板."));
}

void frmLearnEnglish::runPageMenuEntry(int entry) {
    if (entry == 0 || !CurrentDocument) return;
    Tarnlow->oDocument = document();
    switch (entry) {
    case 1: FirstPage(); break;
    case 2: PrevPage(); break;
    case 3: NextPage(); break;
    case 4: RefreshPage(true); break;
    case 6: Tarnlow->SetPageShow(true); break;
    case 7: Tarnlow->SetPageShow(false); break;
    default: break;
    }
}

void frmLearnEnglish::closeEvent(QCloseEvent* event) {
    if (busy_) {
        event->ignore();
        return;
    }
    // Save saves, Don't save leaves without saving, Cancel (or a failed save) keeps the window open.
    if (CurrentDocument && CurrentDocument->Document().IsDerty) {
        const auto answer = common::askWithCaptions(QStringLiteral("当前文档还没有保存，是否保存？"),
                                                    common::MsgButtons::YesNoCancel, kSaveCaptions);
        if (answer == common::MsgAnswer::Cancel || (answer == common::MsgAnswer::Yes && !SaveDocument())) {
            event->ignore();
            return;
        }
    }
    QSettings& store = settings_.store();
    store.setValue(QStringLiteral("Window/Geometry"), saveGeometry());
    rememberPanes();
    saveDisplay();
    store.sync();
    event->accept();
}
