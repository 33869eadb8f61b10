// The status pool: which display and which panel a message reaches.
#include "shared/clsStatePool.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A display that writes down what it was given, as "panel:text" or "caption:text".
class NoteDisplay : public StateDisplay {
public:
    // Kind and panel count are fixed at construction, so any kind of display can be tested without
    // widgets.
    NoteDisplay(Kind kind, int panels) : kind_(kind), panels_(panels) {}
    Kind kind() const override { return kind_; }
    int panelCount() const override { return panels_; }
    // Each call adds one note, so comparing the whole list proves that exactly one write happened,
    // and to which panel.
    void setPanelText(int panel, const QString& text) override { notes << QStringLiteral("%1:%2").arg(panel).arg(text); }
    void setCaption(const QString& text) override { notes << QStringLiteral("caption:") + text; }
    QStringList notes;

private:
    Kind kind_;
    int panels_;
};

}  // namespace

TEST(clsStatePool, PanelIndexOutsideTheBarGoesToTheDefaultPanel) {
    NoteDisplay bar(StateDisplay::Kind::StatusBar, 3);
    clsStatePool pool;
    pool.PushState(&bar, 2);
    // Indexes -1, 0 and 4 fall outside panels 1 to 3 and go to panel 2, the default given to
    // PushState.
    struct Case { qint16 index; const char* expected; } cases[] = {{0, "2:a"}, {1, "1:a"}, {3, "3:a"}, {4, "2:a"}, {-1, "2:a"}};
    for (const Case& c : cases) {
        bar.notes.clear();
        pool.TopStateMessage(QStringLiteral("a"), c.index);
        EXPECT_EQ(bar.notes, QStringList{QString::fromLatin1(c.expected)}) << c.index;
    }
}

TEST(clsStatePool, OnlyTheTopDisplayShowsAndLabelsIgnoreThePanel) {
    NoteDisplay bar(StateDisplay::Kind::StatusBar, 2), label(StateDisplay::Kind::Label, 0),
        other(StateDisplay::Kind::Other, 0);
    clsStatePool pool;
    pool.PushState(&bar, 1);
    pool.PushState(&label, 1);
    // Only the top entry, the label, is written; a label takes the text as its caption and ignores
    // panel 2, and the bar below it gets nothing.
    pool.TopStateMessage(QStringLiteral("x"), 2);
    EXPECT_EQ(label.notes, QStringList{QStringLiteral("caption:x")});
    EXPECT_TRUE(bar.notes.isEmpty());

    // PopLastState takes the entry pushed first, whereas PopState takes the top one.
    pool.PopLastState();  // the bar goes, the label stays on top
    EXPECT_EQ(pool.TopState(), &label);
    pool.PushState(&other, 1);
    pool.TopStateMessage(QStringLiteral("y"));
    // A display of kind Other gets neither a caption nor panel text.
    EXPECT_TRUE(other.notes.isEmpty());
    pool.PopState();
    pool.PopState();
    pool.PopState();  // empty: nothing happens
    EXPECT_EQ(pool.TopState(), nullptr);
}

TEST(clsStatePool, SecondaryDisplayFollowsWhenEnabledEvenWithAnEmptyStack) {
    NoteDisplay label(StateDisplay::Kind::Label, 0);
    clsStatePool pool;
    pool.SetPoolA(&label);
    // While bUsePoolA is false, the secondary display stays silent.
    pool.TopStateMessage(QStringLiteral("hidden"));
    EXPECT_TRUE(label.notes.isEmpty());
    pool.bUsePoolA = true;
    // An empty message reaches the secondary display as defaultMessage(), even though no display
    // has been pushed.
    pool.TopStateMessage(QString());
    EXPECT_EQ(label.notes, QStringList{QStringLiteral("caption:") + clsStatePool::defaultMessage()});
}

TEST(clsStatePool, RemovingADisplayTakesOutItsEntriesWhereverTheyStand) {
    NoteDisplay splash(StateDisplay::Kind::Label, 0), bar(StateDisplay::Kind::StatusBar, 2);
    clsStatePool pool;
    pool.PushState(&splash, 1);
    pool.PushState(&bar, 2);
    pool.SetPoolA(&splash);
    pool.bUsePoolA = true;
    // The splash is dropped both from the bottom of the stack and as the secondary display, which
    // leaves the bar as the only entry, so one pop empties the stack.
    pool.RemoveState(&splash);
    EXPECT_EQ(pool.TopState(), &bar);
    pool.TopStateMessage(QStringLiteral("m"));
    EXPECT_TRUE(splash.notes.isEmpty());
    EXPECT_EQ(bar.notes, QStringList{QStringLiteral("2:m")});
    pool.PopState();
    EXPECT_EQ(pool.TopState(), nullptr);
}
