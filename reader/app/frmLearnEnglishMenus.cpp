// The menu bar: every tool bar command for the keyboard, the recent documents, copying and
// the word management.
#include "reader/app/frmLearnEnglish.h"

#include "common/MessageBox.h"
#include "reader/app/ReaderSettings.h"
#include "reader/app/frmMangerWord.h"
#include "reader/core/clsNovelTemp.h"
#include "reader/view/ctlTarnlow.h"
#include "shared/controls/SplitRegion.h"
#include "shared/controls/frmTip.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>
#include <QToolButton>

// buildMenus lays the menu bar out mostly from actions fetched by key through action(), puts
// menu-only actions into actions_, assigns key shortcuts, and last of all appends each shortcut to
// its action's tip. It copies drop-down entries from tool buttons and from the ie action's menu,
// so those must be built before it runs. The recent-documents sub-menu is rebuilt from the
// settings by fillRecentMenu whenever rememberRecent adds a path, and each entry reopens its file
// through OpenDocumentFile. copyForLearner picks what to copy by focus and cursor state, and
// ManageWords opens word management over the current document.
void frmLearnEnglish::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件 (&File)"));
    action(QStringLiteral("opentxtfile"))->setShortcut(QKeySequence::New);
    action(QStringLiteral("openqdwfile"))->setShortcut(QKeySequence::Open);
    action(QStringLiteral("savenovelfile"))->setShortcut(QKeySequence::Save);
    action(QStringLiteral("clearall"))->setShortcut(QKeySequence::Close);
    file->addAction(action(QStringLiteral("opentxtfile")));
    file->addAction(action(QStringLiteral("openqdwfile")));
    // recent_ is kept so fillRecentMenu can rebuild the sub-menu whenever a document is
    // remembered.
    recent_ = file->addMenu(QStringLiteral("最近的文档 (&R)"));
    recent_->setObjectName(QStringLiteral("recent"));
    fillRecentMenu();
    file->addAction(action(QStringLiteral("clearall")));
    file->addAction(action(QStringLiteral("savenovelfile")));
    // Menu-only actions go into actions_ so the tip loop at the end covers their shortcuts too.
    QAction* xml = file->addAction(QStringLiteral("保存 XML 文档"), this, [this] { SaveXml(); });
    actions_.insert(QStringLiteral("menuSaveXml"), xml);
    action(QStringLiteral("print"))->setShortcut(QKeySequence::Print);
    file->addAction(action(QStringLiteral("print")));
    file->addAction(QStringLiteral("另存为 QDW 文件"), this, [] { common::showMessage(QStringLiteral("功能未完成")); });
    file->addSeparator();
    // Exit goes through close(), so closeEvent's busy check and save question still apply.
    QAction* quit = file->addAction(QStringLiteral("退出 (&Exit)"), this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("编辑 (&Edit)"));
    // The same routine serves both copy entries; the flag picks the Chinese pane over the word
    // cursor or English page.
    QAction* copy = edit->addAction(QStringLiteral("复制 (&C)"), this, [this] { copyForLearner(false); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setToolTip(QStringLiteral("复制光标所在的单词和解释, 没有光标时复制本页英文"));
    actions_.insert(QStringLiteral("menuCopy"), copy);
    actions_.insert(QStringLiteral("menuCopyChinese"),
                    edit->addAction(QStringLiteral("复制中文 (&H)"), this, [this] { copyForLearner(true); }));
    edit->addSeparator();
    QAction* card = edit->addAction(QStringLiteral("单词卡 (&W)"), this, [this] {
        // The card opens only when viewCommandAllowed agrees, and focus moves to the page view
        // before the card is opened at its cursor.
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
    // Copies the actions of the tool button found by object name; with no such button the sub-menu
    // stays empty.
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
    // Toggling by hand clears autoPanes_ and sets the text panes to 25 percent of the split, or
    // hides them at 0.
    connect(panes, &QAction::triggered, this, [this](bool shown) {
        autoPanes_ = false;
        SplitRegion1->setSplitPercent(shown ? 25 : 0);
    });
    // The check mark follows the split whenever it moves, including drags, so it shows whether any
    // pane space is left.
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
    // Runs last so every action in actions_ that has a shortcut, whichever step set it, gets the
    // keys appended to its tip in the platform's notation; a tip reading Open with Ctrl+O becomes
    // Open (Ctrl+O).
    for (QAction* act : std::as_const(actions_))
        if (!act->shortcut().isEmpty())
            act->setToolTip(QStringLiteral("%1 (%2)").arg(act->toolTip(), act->shortcut().toString(QKeySequence::NativeText)));
}

// The menu is rebuilt from scratch: clear() deletes the entries it owns along with their
// connections, and each new entry shows the file name, holds the full path as tip and data, and
// reopens it through OpenDocumentFile.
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

// Word management runs as a modal dialog over the current document and the shared state pool, and
// only when a document is open.
void frmLearnEnglish::ManageWords() {
    if (!CurrentDocument) {
        common::showMessage(QStringLiteral("需要打开一个文档."));
        return;
    }
    frmMangerWord manage(CurrentDocument->Document(), pool_, this);
    manage.exec();
}

void frmLearnEnglish::copyForLearner(bool chinese) {
    // What the learner selected in a text pane comes first.
    if (auto* pane = qobject_cast<QTextEdit*>(QApplication::focusWidget()); pane && pane->textCursor().hasSelection()) {
        pane->copy();
        return;
    }
    QString text;
    // The Chinese flag copies the whole Chinese pane; otherwise the word under a visible word
    // cursor is copied, else the English page.
    if (chinese) {
        text = txtChinese->toPlainText();
    } else if (Tarnlow->wordCursor()->isVisible()) {
        // The cursor frame's accessible name and description are joined with a space and trimmed,
        // so a word with no description copies as the word alone.
        const QFrame* cursor = Tarnlow->wordCursor();
        text = (cursor->accessibleName() + u' ' + cursor->accessibleDescription()).trimmed();
    } else {
        text = oFile->toPlainText();
    }
    // The clipboard is set even with empty text, and the status line says which case occurred.
    QApplication::clipboard()->setText(text);
    status(text.isEmpty() ? QStringLiteral("没有可以复制的内容.") : QStringLiteral("已复制到剪贴板."));
}
