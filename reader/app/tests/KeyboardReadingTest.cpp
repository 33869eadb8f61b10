// Reading with the keyboard alone, on a laptop's screen and a larger one: the keys that scroll
// and turn the sheet, the word cursor and its card, the page menu, where the card opens, how
// much of the page shows beside the text panes, and what a screen reader is told.
#include "WindowFixture.h"

#include "reader/view/Twips.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/myWordControl.h"
#include "shared/controls/SplitRegion.h"

#include <QAccessible>
#include <QClipboard>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

class KeyboardReading : public ReaderWindowFixture {
protected:
    // The window at a screen's size, the document open at page 1.
    void openAt(QSize size) {
        window_->setWindowState(Qt::WindowNoState);
        window_->resize(size);
        QTest::qWait(20);
        ASSERT_TRUE(window_->OpenDocumentFile(document_));
        QTest::qWait(20);
    }
    ctlTarnlow* sheet() const { return window_->pageView(); }
    myWordControl* card() const { return sheet()->wordCard(); }
    // A key where the user's keys go. A closed menu or dialog leaves no active window on this
    // platform; a desktop gives the keyboard back to the window, as done here.
    QWidget* keyboard() {
        if (!QApplication::focusWidget()) {
            window_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
        }
        return QApplication::focusWidget();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = keyboard();
        ASSERT_NE(focus, nullptr) << "nothing has the keyboard";
        QTest::keyClick(focus, key, modifiers);
    }
    // The rows whose three lines show whole in the desk.
    int rowsInSight() const {
        int n = 0;
        for (int i = 0; i < sheet()->rowCount(); ++i) {
            const ctlSentence* row = sheet()->row(i);
            if (row->isHidden()) continue;
            const QRect r(row->mapTo(sheet()->desk(), QPoint(0, 0)), row->size());
            if (sheet()->desk()->rect().contains(r)) ++n;
        }
        return n;
    }
    // The word cells of the page in reading order, as (row, cell).
    std::vector<std::pair<int, int>> words() const {
        std::vector<std::pair<int, int>> w;
        for (int i = 0; i < sheet()->rowCount(); ++i)
            for (int k = 0; k < int(sheet()->row(i)->cells().size()); ++k)
                if (sheet()->row(i)->cells()[size_t(k)].bIsWord) w.emplace_back(i, k);
        return w;
    }
    clsStoryWord* wordAt(std::pair<int, int> at) const { return sheet()->row(at.first)->cells()[size_t(at.second)].storyWord(); }
    QRect wordRect(int row, int cell) const {
        const ctlSentence* r = sheet()->row(row);
        const clsNovelWord& c = r->cells()[size_t(cell)];
        const QPoint origin = r->getViewControl()->mapTo(sheet()->desk(), QPoint(twips::toPixels(c.left, r), 0));
        return {origin, QSize(twips::toPixels(c.Width, r), r->height())};
    }
    void hover(int row, int cell) {
        QTest::mouseMove(sheet()->pageArea(), QPoint(3, 3));
        const ctlSentence* r = sheet()->row(row);
        QTest::mouseMove(r->getViewControl(),
                         QPoint(twips::toPixels(r->cells()[size_t(cell)].left + 40, r), twips::toPixels(120, r)));
    }
    // The card lies inside the desk and beside its word: under it, or above it.
    void expectCardBeside(int row, int cell, const std::string& where) {
        ASSERT_TRUE(card()->isVisible()) << where;
        const QRect desk = sheet()->desk()->rect(), shown = card()->geometry(), word = wordRect(row, cell);
        EXPECT_TRUE(desk.contains(shown)) << where << " card " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height() << " desk " << desk.width() << "x" << desk.height();
        EXPECT_TRUE(shown.top() >= word.top() + word.height() / 2 || shown.bottom() <= word.top()) << where;
        EXPECT_LE(std::abs(shown.left() - word.left()), std::max(0, shown.right() - desk.right()) + word.width() + shown.width())
            << where;
    }
    static void grab(QWidget* widget, const QString& name) {
        if (const QByteArray dir = qgetenv("GRAB_DIR"); !dir.isEmpty())
            widget->grab().save(QString::fromLocal8Bit(dir) + u'/' + name);
    }

};

// Each key, pressed where the keyboard is, and what the sheet then shows.
TEST_F(KeyboardReading, KeysScrollTurnPagesAndWalkTheWords) {
    openAt({1366, 768});
    ASSERT_EQ(QApplication::focusWidget(), sheet());
    QScrollBar* bar = sheet()->verticalBar();
    ASSERT_TRUE(bar->isEnabled());
    enum Scroll { Top, Between, Bottom };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
        Scroll scroll;
        int cursor;  // the cursor's word in reading order; -1: none
        bool card;
    } steps[] = {
        {Qt::Key_Down, {}, 1, Between, -1, false},          {Qt::Key_Up, {}, 1, Top, -1, false},
        {Qt::Key_PageDown, {}, 1, Bottom, -1, false},       {Qt::Key_Home, {}, 1, Top, -1, false},
        {Qt::Key_End, {}, 1, Bottom, -1, false},
        {Qt::Key_PageDown, {}, 2, Top, -1, false},          {Qt::Key_PageUp, {}, 1, Bottom, -1, false},
        {Qt::Key_Space, {}, 2, Top, -1, false},             {Qt::Key_Space, Qt::ShiftModifier, 1, Bottom, -1, false},
        {Qt::Key_Home, {}, 1, Top, -1, false},              {Qt::Key_PageUp, {}, 1, Top, -1, false},
        {Qt::Key_Right, {}, 1, Top, 0, false},              {Qt::Key_Right, {}, 1, Top, 1, false},
        {Qt::Key_Right, {}, 1, Top, 2, false},              {Qt::Key_Left, {}, 1, Top, 1, false},
        {Qt::Key_Return, {}, 1, Top, 1, true},              {Qt::Key_Right, {}, 1, Top, 2, true},
        {Qt::Key_Escape, {}, 1, Top, 2, false},             {Qt::Key_Enter, Qt::KeypadModifier, 1, Top, 2, true},
        {Qt::Key_Escape, {}, 1, Top, 2, false},             {Qt::Key_Left, {}, 1, Top, 1, false},
        {Qt::Key_Left, {}, 1, Top, 0, false},               {Qt::Key_Left, {}, 1, Top, 0, false},
    };
    int n = 0;
    for (const auto& s : steps) {
        const std::string step = "step " + std::to_string(++n) + " key " + QKeySequence(s.key).toString().toStdString();
        press(s.key, s.modifiers);
        EXPECT_EQ(window_->pager()->CurStateNumber(), s.page) << step;
        EXPECT_EQ(sheet()->Page(), s.page) << step;
        switch (s.scroll) {
        case Top: EXPECT_EQ(bar->value(), bar->minimum()) << step; break;
        case Bottom: EXPECT_EQ(bar->value(), bar->maximum()) << step; break;
        case Between:
            EXPECT_GT(bar->value(), bar->minimum()) << step;
            EXPECT_LT(bar->value(), bar->maximum()) << step;
            break;
        }
        if (s.cursor < 0) {
            EXPECT_EQ(sheet()->cursorRow(), -1) << step;
            EXPECT_FALSE(sheet()->wordCursor()->isVisible()) << step;
        } else {
            const auto at = words().at(size_t(s.cursor));
            EXPECT_EQ(std::pair(sheet()->cursorRow(), sheet()->cursorCell()), at) << step;
            EXPECT_TRUE(sheet()->wordCursor()->isVisible()) << step;
            EXPECT_EQ(sheet()->wordCursor()->accessibleName(), wordAt(at)->English()) << step;
        }
        EXPECT_EQ(card()->isVisible(), s.card) << step;
        if (s.card) {
            EXPECT_EQ(card()->thisWord(), wordAt(words().at(size_t(s.cursor)))) << step;
            EXPECT_EQ(QApplication::focusWidget(), card()->meaningList()) << step;
        } else {
            EXPECT_EQ(QApplication::focusWidget(), sheet()) << step;
        }
    }
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'|').toStdString();
}

// The card's choices by key: its letters toggle what its buttons toggle, Enter opens the choice
// of the current meaning, Escape closes the card.
TEST_F(KeyboardReading, TheCardsChoicesAnswerToKeys) {
    openAt({1366, 768});
    // "cat" has meanings of its own.
    const auto all = words();
    const auto cat = std::find_if(all.begin(), all.end(), [&](auto at) { return wordAt(at)->English() == u"cat"; });
    ASSERT_NE(cat, all.end());
    for (auto at = all.begin(); at != std::next(cat); ++at) press(Qt::Key_Right);
    press(Qt::Key_Return);
    ASSERT_TRUE(card()->isVisible());
    clsStoryWord* word = card()->thisWord();
    ASSERT_EQ(word, wordAt(*cat));
    ASSERT_GE(card()->meaningList()->count(), 1);
    EXPECT_TRUE(sheet()->wordCursor()->accessibleDescription().contains(QStringLiteral("猫")));

    window_->document()->IsDerty = false;
    press(Qt::Key_H);
    EXPECT_TRUE(word->bHideChinese);
    EXPECT_TRUE(card()->action(QStringLiteral("hidethischinese"))->isChecked());
    EXPECT_TRUE(window_->document()->IsDerty);
    press(Qt::Key_H);
    EXPECT_FALSE(word->bHideChinese);
    press(Qt::Key_E);
    EXPECT_TRUE(word->bUseEnglish);
    press(Qt::Key_E);
    EXPECT_FALSE(word->bUseEnglish);

    // Enter on a meaning asks what to do with it; the dialog answers to Escape as well.
    QString asked;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        asked = dialog->windowTitle();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    press(Qt::Key_Return);
    EXPECT_FALSE(asked.isEmpty());
    press(Qt::Key_Escape);
    EXPECT_FALSE(card()->isVisible());
    EXPECT_EQ(keyboard(), sheet());
}

// The page menu opens from the keyboard (the Menu key, Shift+F10) and its entries are chosen
// with the arrows and Enter.
TEST_F(KeyboardReading, ThePageMenuOpensFromTheKeyboard) {
    openAt({1366, 768});
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int downs;  // arrow presses to the entry; 0: dismissed with Escape
        int page;
    } cases[] = {{Qt::Key_Menu, {}, 3, 2}, {Qt::Key_F10, Qt::ShiftModifier, 1, 1}, {Qt::Key_Menu, {}, 0, 1}};
    for (const auto& c : cases) {
        QStringList entries;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) entries << a->text();
            for (int i = 0; i < c.downs; ++i) QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, c.downs ? Qt::Key_Return : Qt::Key_Escape);
        });
        press(c.key, c.modifiers);
        EXPECT_EQ(entries, (QStringList{"第一页", "上一页", "下一页", "刷新", "页顶", "页尾"}));
        EXPECT_EQ(window_->pager()->CurStateNumber(), c.page);
        EXPECT_EQ(keyboard(), sheet());
    }
}

// Near the desk's bottom and right edges the card stays inside the view (above its word when
// there is no room below), and it keeps by its word, or closes, as the page scrolls.
TEST_F(KeyboardReading, TheCardStaysInsideTheViewAndMovesWithThePage) {
    // The smallest window is narrower than the page: there the right edge is the desk's.
    for (const QSize size : {QSize(1366, 768), QSize(1600, 1000), QSize(800, 600)}) {
        const std::string screen = std::to_string(size.width()) + "x" + std::to_string(size.height());
        openAt(size);
        QAction* hidden = window_->action(QStringLiteral("hidechinese"));
        if (hidden->isChecked()) hidden->trigger();  // the page as a learner reads it
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        // The lowest row that shows whole, every word of it; then the rightmost word of the top row.
        int lowest = -1, highest = -1;
        for (int i = 0; i < sheet()->rowCount(); ++i) {
            const QRect r = wordRect(i, 0);
            if (r.top() >= 0 && r.bottom() < sheet()->desk()->height() && !sheet()->row(i)->cells().empty()) {
                lowest = i;
                if (highest < 0) highest = i;
            }
        }
        ASSERT_GT(lowest, highest) << screen;
        const auto& cells = sheet()->row(lowest)->cells();
        for (int k = 0; k < int(cells.size()); ++k) {
            if (!cells[size_t(k)].bIsWord) continue;
            hover(lowest, k);
            expectCardBeside(lowest, k, screen + " lowest row, word " + std::to_string(k));
            EXPECT_LE(card()->geometry().bottom(), wordRect(lowest, k).top()) << screen << " above the word";
        }
        const int last = int(sheet()->row(highest)->cells().size()) - 1;
        int right = last;
        while (right > 0 && !sheet()->row(highest)->cells()[size_t(right)].bIsWord) --right;
        hover(highest, right);
        expectCardBeside(highest, right, screen + " right edge");
        grab(window_, QStringLiteral("tarnlow-card-%1.png").arg(QString::fromStdString(screen)));

        // Scrolling by keys: the card moves with its word, and closes once the word has left.
        sheet()->setFocus();
        const int offset = card()->y() - wordRect(highest, right).top();
        press(Qt::Key_Down);
        if (card()->isVisible()) {
            expectCardBeside(highest, right, screen + " after a scroll");
            EXPECT_EQ(card()->y() - wordRect(highest, right).top(), offset) << screen;
        }
        for (int i = 0; i < 30 && wordRect(highest, right).bottom() >= 0; ++i) press(Qt::Key_Down);
        EXPECT_FALSE(card()->isVisible()) << screen;
        // A card opened by keys near the bottom opens above its word too.
        press(Qt::Key_End);
        press(Qt::Key_Left);
        press(Qt::Key_Return);
        expectCardBeside(sheet()->cursorRow(), sheet()->cursorCell(), screen + " by keys at the end");
        grab(window_, QStringLiteral("tarnlow-cursor-card-%1.png").arg(QString::fromStdString(screen)));
        press(Qt::Key_Escape);
    }
}

// At a laptop's size the page has room for eight rows: the text panes start folded away and
// come back by a key; what the learner sets is there at the next start. On a larger screen
// they start open beside as many rows.
TEST_F(KeyboardReading, ThePageHasRoomForItsRowsAndThePanesRememberTheirPlace) {
    openAt({1366, 768});
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_GE(rowsInSight(), frmLearnEnglish::kRowsInSight);
    QAction* panes = window_->action(QStringLiteral("menuPanes"));
    EXPECT_FALSE(panes->isChecked());
    grab(window_, QStringLiteral("tarnlow-1366x768.png"));
    press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(panes->isChecked());
    EXPECT_TRUE(window_->englishPane()->isVisible());
    EXPECT_GT(window_->englishPane()->height(), 60);
    const double chosen = window_->paneSplit()->SplitPercent();
    ASSERT_TRUE(window_->close());
    reader_.reset();

    EXPECT_DOUBLE_EQ(QSettings(path(QStringLiteral("tarnlow.conf")), QSettings::IniFormat)
                         .value(QStringLiteral("SplitRegion1/SplitPercent"))
                         .toDouble(),
                     chosen);
    reader_ = startReader();
    ASSERT_NE(reader_->window(), nullptr);
    window_ = reader_->window();
    openAt({1366, 768});
    EXPECT_DOUBLE_EQ(window_->paneSplit()->SplitPercent(), chosen);
    EXPECT_TRUE(window_->englishPane()->isVisible());
    EXPECT_TRUE(window_->action(QStringLiteral("menuPanes"))->isChecked());
}

TEST_F(KeyboardReading, ALargerScreenShowsThePanesBesideAsManyRows) {
    openAt({1600, 1000});
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_GE(rowsInSight(), frmLearnEnglish::kRowsInSight);
    EXPECT_TRUE(window_->englishPane()->isVisible());
    EXPECT_GT(window_->englishPane()->height(), 90);
    grab(window_, QStringLiteral("tarnlow-1600x1000.png"));
}

// Every command of the tool bars and the page menu is in a menu that the keyboard opens, and
// nothing in the menus is offered greyed.
TEST_F(KeyboardReading, EveryCommandIsInAMenuTheKeyboardOpens) {
    openAt({1366, 768});
    QList<QAction*> inMenus;
    std::function<void(QMenu*)> collect = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) continue;
            inMenus << a;
            if (a->menu() && a->menu() != window_->recentMenu()) {
                collect(a->menu());
            } else if (!a->menu()) {
                EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
            }
        }
    };
    for (QAction* top : window_->menuBar()->actions()) {
        EXPECT_TRUE(top->text().contains(u'&')) << top->text().toStdString();
        collect(top->menu());
    }
    QList<QAction*> commands;
    for (QToolBar* bar : {window_->fileBar(), window_->viewBar()})
        for (QAction* a : bar->actions()) {
            if (a->isSeparator()) continue;
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)); button && button->menu())
                commands << button->menu()->actions();
            else if (!a->menu()) commands << a;
            else commands << a->menu()->actions();
        }
    ASSERT_GT(commands.size(), 30);
    for (QAction* a : commands) EXPECT_TRUE(inMenus.contains(a)) << a->objectName().toStdString() << " " << a->text().toStdString();
    // Tool bar buttons name their keys in their tips.
    for (const char* key : {"hidechinese", "hidepron", "next5", "speakstatement", "fonts"})
        EXPECT_TRUE(window_->action(QLatin1String(key))->toolTip().contains(u'(')) << key;
    // A menu opens from its access key.
    QString opened;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = menu->title();
            menu->close();
        }
    });
    press(Qt::Key_V, Qt::AltModifier);
    QTest::qWait(50);
    EXPECT_EQ(opened, QStringLiteral("视图 (&View)"));
}

// The Edit menu's copy takes the word under the cursor with its meaning.
TEST_F(KeyboardReading, CopyTakesTheWordUnderTheCursor) {
    openAt({1366, 768});
    window_->action(QStringLiteral("hidechinese"))->trigger();
    const auto all = words();
    const auto cat = std::find_if(all.begin(), all.end(), [&](auto at) { return wordAt(at)->English() == u"cat"; });
    ASSERT_NE(cat, all.end());
    for (auto at = all.begin(); at != std::next(cat); ++at) press(Qt::Key_Right);
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("cat "))) << QApplication::clipboard()->text().toStdString();
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("猫")));
}

// A screen reader hears the sheet's name and page, and the word under the cursor with its
// transcription and meaning.
TEST_F(KeyboardReading, AScreenReaderHearsThePageAndTheWordUnderTheCursor) {
    openAt({1366, 768});
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(sheet());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(QAccessible::Name), QStringLiteral("阅读页"));
    EXPECT_TRUE(page->text(QAccessible::Description).contains(QStringLiteral("第 1 页")));
    const auto all = words();
    const auto cat = std::find_if(all.begin(), all.end(), [&](auto at) { return wordAt(at)->English() == u"cat"; });
    ASSERT_NE(cat, all.end());
    for (auto at = all.begin(); at != std::next(cat); ++at) press(Qt::Key_Right);
    QAccessibleInterface* cursor = QAccessible::queryAccessibleInterface(sheet()->wordCursor());
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->text(QAccessible::Name), QStringLiteral("cat"));
    const QString about = cursor->text(QAccessible::Description);
    EXPECT_TRUE(about.contains(QStringLiteral("猫"))) << about.toStdString();
    EXPECT_TRUE(about.contains(wordAt(*cat)->Word()->sAbc)) << about.toStdString();
    press(Qt::Key_PageDown);
    press(Qt::Key_End);
    press(Qt::Key_PageDown);
    EXPECT_TRUE(page->text(QAccessible::Description).contains(QStringLiteral("第 2 页")));
}

}  // namespace

namespace {

// The last status panel names the open document rather than keeping its start-up line.
TEST_F(KeyboardReading, TheStatusBarNamesTheOpenDocument) {
    QLabel* panel = window_->statusPanels().panel(4);
    const QString startUp = panel->text();
    EXPECT_FALSE(startUp.isEmpty());
    openAt({1366, 768});
    EXPECT_EQ(panel->text(), QStringLiteral("story.QDW"));
    messages_.script({common::MsgAnswer::Yes, common::MsgAnswer::No});
    window_->action(QStringLiteral("clearall"))->trigger();
    ASSERT_EQ(window_->document(), nullptr);
    EXPECT_EQ(panel->text(), startUp);
}

}  // namespace
