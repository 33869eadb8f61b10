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
