// The tool bar and the input band: the match and language choices, the web places, the
// dictionary server's controls, and a text file opened into the report.
#include "browser/frmQDXMain.h"

#include "browser/Quenscope.h"
#include "browser/ReportBrowser.h"
#include "browser/ToolIcons.h"
#include "browser/ctlSearch.h"
#include "common/Gb18030.h"
#include "common/MessageBox.h"
#include "reader/client/clsSearchWord.h"

#include <QActionGroup>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QStringDecoder>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

// 16 << 20 is 16,777,216 bytes. A larger file is refused before any of it is read.
constexpr qint64 kMaxTextFile = 16 << 20;

struct ToolButton {
    const char* key;
    // Group buttons are checkable and share one group with their neighbours up to the next
    // Separator. Toggle buttons are checkable on their own.
    enum Kind { Push, DropDown, Separator, Group, Toggle } kind;
    const char* tooltip;
    // Passed to toolIcon to get the button's picture.
    int picture;
    // The starting checked state. It takes effect only on checkable kinds.
    bool pressed;
};

// The order is the order on the bar, and Separators split the Group runs. That gives one exclusive
// set for the four match keys and one for the three language keys.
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

// Web addresses of the "ie" drop-down: text and host.
const std::pair<const char*, const char*> kWebPlaces[] = {
    {"Project Gutenberg - 英文电子书", "www.gutenberg.org"},
    {"Wiktionary - 英文词典", "en.wiktionary.org"},
    {"Wikipedia - 英文百科", "en.wikipedia.org"},
};

}  // namespace

void frmQDXMain::buildToolBars() {
    toolBar_ = new QToolBar(QStringLiteral("Tools"), this);
    toolBar_->setObjectName(QStringLiteral("Toolbar1"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    // Null between runs. The first Group button after a Separator makes a new group, and the later
    // ones join it.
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
        // In each group the table presses exactly one entry: "equ" and "autocheck".
        action->setChecked(b.pressed);
        // Every key but the separators is indexed here, for toolAction, matchCode and languageCode
        // to look up.
        actions_.insert(key, action);
        if (b.kind == ToolButton::DropDown) {
            auto* button = new QToolButton(toolBar_);
            button->setDefaultAction(action);
            // The button's main part triggers the action, and its arrow opens the menu.
            button->setPopupMode(QToolButton::MenuButtonPopup);
            auto* menu = new QMenu(button);
            if (key == QLatin1String("ie")) {
                for (const auto& [text, host] : kWebPlaces)
                    menu->addAction(QString::fromUtf8(text), this, [host = QString::fromLatin1(host)] {
                        // Web addresses open in the desktop's browser, over the secure protocol.
                        QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + host));
                    });
            } else {
                // These three entries reach serverCommand with keys of their own. The main button
                // sends "dserver", connected below.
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
    // Pressing the main part of "ie" opens the first place in the list.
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

void frmQDXMain::openTextFile() {
    // Static, so across calls the dialog reopens at the last file chosen; empty until a file is
    // picked.
    static QString last;
    status(QStringLiteral("reading Txt File :") + last);
    const QString file = QFileDialog::getOpenFileName(
        this, QString(), last, QStringLiteral("*.txt (*.txt);;*.htm(htm) (*.htm);;*.html(html) (*.html);;*.*(All File) (*)"));
    // Cancelling the dialog gives an empty name and changes nothing, not even last.
    if (file.isEmpty()) return;
    last = file;
    SSTab1->setCurrentIndex(0);
    // Files ending in .htm or .html, in any case, load as HTML into the report and are not decoded
    // here.
    if (file.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) || file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
        myWeb->setSource(QUrl::fromLocalFile(file), QTextDocument::HtmlResource);
        return;
    }
    // A text is shown as text: UTF-8, else the code page.
    QFile in(file);
    // A file that cannot be opened and one over kMaxTextFile get the same message.
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxTextFile) {
        common::showMessage(QStringLiteral("无法打开文本文档: ") + file, common::MsgIcon::Exclamation);
        return;
    }
    const QByteArray bytes = in.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence sends the whole byte array through the code page instead.
    if (utf8.hasError()) text = common::fromCodePage(std::string_view(bytes.constData(), bytes.size()));
    myWeb->setPlainText(text);
}

void frmQDXMain::serverCommand(const QString& key) {
    // With no server object every command is ignored.
    ServerObject* server = program_.search().serverTools();
    if (!server) return;
    if (key == QLatin1String("dserver")) server->ChangShowHide();
    if (key == QLatin1String("showserver")) server->ShowServer();
    if (key == QLatin1String("hideserver")) server->HideServer();
    if (key == QLatin1String("closeserver")) {
        server->CloseServer();
        // Set before close(), which calls closeEvent at once, so closeEvent can see the window is
        // quitting.
        quitting_ = true;
        close();
    }
}
