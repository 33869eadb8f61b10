#include "common/MessageBox.h"

#include <gtest/gtest.h>

using namespace common;

TEST(MessageBox, RecordsMessagesAndAnswersFromItsScript) {
    RecordingPresenter rec;
    rec.script({MsgAnswer::No});
    EXPECT_EQ(showMessage("close?", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::No);
    // Script used up: the box's first button, as a headless run answers.
    EXPECT_EQ(showMessage("again?", MsgIcon::Question, MsgButtons::YesNo), MsgAnswer::Yes);
    EXPECT_EQ(showMessage("done", MsgIcon::Information, MsgButtons::Ok, "Vuze2004"), MsgAnswer::Ok);
    ASSERT_EQ(rec.messages().size(), 3u);
    EXPECT_EQ(rec.messages()[0].icon, MsgIcon::Question);
    EXPECT_EQ(rec.messages()[2].title, QStringLiteral("Vuze2004"));
    EXPECT_EQ(rec.texts(), QStringList({"close?", "again?", "done"}));
}

TEST(MessageBox, NestedRecordersRestoreTheOuterOne) {
    RecordingPresenter outer;
    {
        RecordingPresenter inner;
        showMessage("inner");
        EXPECT_EQ(inner.texts(), QStringList({"inner"}));
    }
    showMessage("outer");
    EXPECT_EQ(outer.texts(), QStringList({"outer"}));
}

// A scripted press names the button by its caption: the answer is that button's, whatever
// position the caption has; a caption the question does not offer is kept and answers Cancel.
TEST(MessageBox, PressesAButtonByItsCaption) {
    RecordingPresenter rec;
    const QStringList captions{"保存(&S)", "不保存(&N)", "取消"};
    const struct {
        const char* press;
        MsgAnswer answer;
    } cases[] = {{"保存(S)", MsgAnswer::Yes}, {"不保存(N)", MsgAnswer::No}, {"取消", MsgAnswer::Cancel}};
    for (const auto& c : cases) {
        rec.press(QString::fromUtf8(c.press));
        EXPECT_EQ(askWithCaptions("save?", MsgButtons::YesNoCancel, captions), c.answer) << c.press;
    }
    EXPECT_TRUE(rec.missed().isEmpty());
    EXPECT_EQ(rec.messages().back().captions, captions);
    EXPECT_EQ(rec.messages().back().icon, MsgIcon::Question);
    rec.press("是");
    EXPECT_EQ(askWithCaptions("save?", MsgButtons::YesNoCancel, captions), MsgAnswer::Cancel);
    EXPECT_EQ(rec.missed(), QStringList{"是"});
}
