// The commands of the tool bars: their actions, icons and drop-downs, and the check that a
// view command has a document to act on.
#include "reader/app/frmLearnEnglish.h"

#include "common/MessageBox.h"
#include "reader/app/ReaderProduct.h"
#include "reader/app/ReaderSettings.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsFileExp.h"
#include "reader/core/clsNovelTemp.h"
#include "reader/view/ctlTarnlow.h"
#include "shared/clsStatePool.h"
#include "shared/controls/ChineseFont.h"
#include "shared/controls/clsSpeaker.h"
#include "shared/controls/frmAbout.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <functional>

namespace {

// Shown by viewCommandAllowed and chooseDropDown when a command needs an open document.
const QString kNeedDocument = QStringLiteral("请先新建文档或是打开一个文档.");

// A theme icon when the desktop has one; else the style's own picture, else a drawn tile.
QIcon themed(const char* name, QStyle::StandardPixmap standard) {
    // QIcon::fromTheme returns the fallback, the current style's standard pixmap, when the desktop
    // theme lacks the name.
    return QIcon::fromTheme(QLatin1String(name), QApplication::style()->standardIcon(standard));
}

// Draws a rounded square of the given colour with bold white text at 16, 24, 32 and 48 pixels, so
// each bar can pick a sharp size. Text longer than one character gets a smaller font. At 24
// pixels, integer division gives 24×9/20 = 10 pixels against 24×13/20 = 15 for a single character.
QIcon tile(const QString& text, const QColor& colour) {
    QIcon icon;
    for (const int size : {16, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // The rectangle is inset by half a pixel so the antialiased edge stays inside the pixmap;
        // the corner radius is a fifth of the size.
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

// The action is a child of the window and is registered in actions_ under its key, which is also
// its object name. A later action with the same key replaces the earlier one in the hash, so
// action() finds only the last.
QAction* frmLearnEnglish::makeAction(const QString& key, const QString& text, const QIcon& icon, const QString& tip) {
    auto* act = new QAction(icon, text, this);
    act->setObjectName(key);
    if (!tip.isEmpty()) act->setToolTip(tip);
    actions_.insert(key, act);
    return act;
}

void frmLearnEnglish::buildActions() {
    // command connects triggered straight to the slot, with no document check; it is used for
    // commands that work without an open document.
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
                // Does nothing when there is no dictionary client or it offers no server tools
                // object.
                if (!dictionary_) return;
                if (ServerObject* server = dictionary_->serverTools()) server->ChangShowHide();
            });
    // This action has no triggered slot; its work is the bookmark menu that buildFileBar attaches.
    makeAction(QStringLiteral("ie"), QStringLiteral("浏览器"), themed("web-browser", QStyle::SP_DriveNetIcon),
              QStringLiteral("启动浏览器 Internet Explorer"));
    command(makeAction(QStringLiteral("about"), QStringLiteral("关于 Brindlemark"),
                      themed("help-about", QStyle::SP_MessageBoxInformation), QStringLiteral("关于本软件 About")),
            [this] {
                frmAbout about(readerProduct(), TARNLOW_VERSION_MAJOR, TARNLOW_VERSION_MINOR, TARNLOW_VERSION_PATCH,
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
    // guarded runs a command only when viewCommandAllowed passes, and that check first points the
    // page view at the current document. std::function lets the different lambdas share one
    // parameter type.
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
    // Toggling the layout button switches the page view's edit module directly, with no document
    // check.
    connect(edit, &QAction::toggled, Tarnlow, &ctlTarnlow::setbShowEditModule);

    // Each row holds one check button's key, text, tooltip and icon, plus the display_ field it
    // flips through a pointer to member.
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
        // On a click with no document, viewCommandAllowed reverts the check. Otherwise a display
        // flag is saved and the page is redrawn, with bRefshonChange as the refresh argument. Row
        // style goes to the settings and straight to the page view, without a full refresh.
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
    // The check state alone does not reach the page view, so the stored row style is applied here.
    Tarnlow->SetShowRowState(settings_.showRowState());

    // The exclusive group keeps one case style checked. Index i is the enEnglishStyle value: 0 as
    // in the text, 1 upper case, 2 lower case. viewCommandAllowed relies on this same key order to
    // restore the checked one.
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
    // Speaks the last item of the pager's current state, only when it holds a QString with
    // non-blank text. No speaker, no pager, or a missing or empty state does nothing. An unusable
    // voice posts the speaker's reason as the status message.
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

// numbers must have at least as many entries as keys; number i labels key i and is stored in the
// item's data as an int. Each item is registered in actions_. A click passes the button's key to
// chooseDropDown, which finds the button again by that object name. Any press on the button opens
// the menu.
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
    // Toolbar2 itself was created in buildPanes, inside picNovel.
    Toolbar2->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const char* key : {"top5", "prev5", "next5", "refsh"}) Toolbar2->addAction(action(QLatin1String(key)));
    Toolbar2->addSeparator();
    Toolbar2->addAction(action(QStringLiteral("showedit")));
    auto* sizes = dropDown(QStringLiteral("englishFontSize"), tile(QStringLiteral("号"), kBlue), QStringLiteral("英文字号"),
                           {QStringLiteral("font9"), QStringLiteral("font10"), QStringLiteral("font11"), QStringLiteral("font12")},
                           {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")});
    Toolbar2->addWidget(sizes);
    QStringList widthKeys, widths;
    // Width keys are numbered by position: 50 gets _w1, 150 gets _w3, 460 gets _w9.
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

// The chosen item gets "+ " before its number, the others are reset to bare numbers, and the
// button shows the number. englishFontSize sets iEnglishFontSize; any other key sets
// iWordSpearWidth. Choosing 260 shows "+ 260" in the menu and 260 on the button. A click with no
// document shows the message and changes nothing; at start nothing is saved or redrawn.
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
    // The page view is pointed at the current document before the refresh. With a document open
    // but no pager, the value is saved but the page is not redrawn.
    Tarnlow->oDocument = document();
    if (!CurrentPager) {
        common::showMessage(QStringLiteral("Please Open A Text File."));
        return;
    }
    RefreshPage(false);
}

// With a document open, points the page view at it and allows the command. Without one, shows the
// message and puts the clicked check back, with signals blocked so the revert triggers nothing.
bool frmLearnEnglish::viewCommandAllowed(QAction* toggled) {
    if (CurrentDocument) {
        Tarnlow->oDocument = document();
        return true;
    }
    common::showMessage(kNeedDocument);
    // A check button that could not act goes back to what the page shows.
    if (toggled && toggled->isCheckable()) {
        const QSignalBlocker block(toggled);
        // In the case-style group, the action at index enEnglishStyle among the three keys is
        // re-checked, so that value must be 0, 1 or 2. A lone check button flips back, since the
        // click had already flipped it.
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

void frmLearnEnglish::OpenWebAddress(const QString& address) {
    // Only a valid http or https address goes to the desktop's browser; a bad address, another
    // scheme or a failed launch shows an error with the URL's error text.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") ||
        !QDesktopServices::openUrl(url))
        common::showMessage(QStringLiteral("启动 InternetExplorer 错误!") + url.errorString(), common::MsgIcon::Exclamation);
}
