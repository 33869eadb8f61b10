/*
 * Tests WidgetMessagePresenter with real boxes under the offscreen QApplication, driving each box
 * from a zero-delay timer. The timer fires once exec inside present has started its event loop. It
 * records what the active modal box shows, then clicks a button or closes the box. After present
 * returns, its answer and the recorded values are checked. The parameterised suite covers every
 * icon and button set the presenter maps, and a second test checks captions.
 */
#include "common/widgets/WidgetMessagePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace common;

namespace {

// One row: the message's enums, the Qt icon and buttons the box must show, the button to press,
// and the expected answer.
struct BoxCase {
    const char* name;
    MsgIcon icon;
    QMessageBox::Icon boxIcon;
    MsgButtons buttons;
    QMessageBox::StandardButtons boxButtons;
    QMessageBox::StandardButton pressed;  // NoButton: the box is closed instead
    MsgAnswer answer;
};

// Makes gtest print a case by its name in failure messages.
void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class WidgetBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(WidgetBox, ShowsTheMessageAndAnswersWithThePressedButton) {
    const BoxCase& c = GetParam();
    WidgetMessagePresenter presenter;
    QString seenText, seenTitle;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons seenButtons;
    // A zero-delay timer runs only when an event loop turns. Here that is the box's exec, so the
    // lambda finds the box already open.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenIcon = box->icon();
        seenButtons = box->standardButtons();
        // NoButton rows close the box instead of pressing a button. The answer then comes from the
        // result Qt reports for a closed box.
        if (c.pressed == QMessageBox::NoButton)
            box->close();
        else
            box->button(c.pressed)->click();
    });
    // The title is given, so the fallback to the application's display name is not taken.
    EXPECT_EQ(presenter.present(Message{"词典服务器?", c.icon, c.buttons, "Hubwarden"}), c.answer);
    EXPECT_EQ(seenText, QStringLiteral("词典服务器?"));
    EXPECT_EQ(seenTitle, QStringLiteral("Hubwarden"));
    EXPECT_EQ(seenIcon, c.boxIcon);
    EXPECT_EQ(seenButtons, c.boxButtons);
}

// Captions replace the buttons' own texts in order; the pressed button answers as its kind.
TEST(WidgetBoxCaptions, ButtonsSayWhatTheyDo) {
    WidgetMessagePresenter presenter;
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Texts are read in Yes, No, Cancel order, the same order as the captions.
        for (const auto kind : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) seen << box->button(kind)->text();
        // The button captioned "不保存(&N)" still answers No: a caption changes the text, not the
        // kind.
        box->button(QMessageBox::No)->click();
    });
    Message m{"保存?", MsgIcon::Question, MsgButtons::YesNoCancel, "Brindlemark", {"保存(&S)", "不保存(&N)", "取消"}};
    EXPECT_EQ(presenter.present(m), MsgAnswer::No);
    EXPECT_EQ(seen, (QStringList{"保存(&S)", "不保存(&N)", "取消"}));
}

using B = QMessageBox;
// The last argument names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Boxes, WidgetBox,
    ::testing::Values(
        BoxCase{"OkPressed", MsgIcon::None, B::NoIcon, MsgButtons::Ok, B::Ok, B::Ok, MsgAnswer::Ok},
        BoxCase{"OkCancelClosedIsCancel", MsgIcon::Information, B::Information, MsgButtons::OkCancel,
                B::Ok | B::Cancel, B::NoButton, MsgAnswer::Cancel},
        BoxCase{"YesNoPressedNo", MsgIcon::Question, B::Question, MsgButtons::YesNo, B::Yes | B::No, B::No,
                MsgAnswer::No},
        BoxCase{"YesNoPressedYes", MsgIcon::Question, B::Question, MsgButtons::YesNo, B::Yes | B::No, B::Yes,
                MsgAnswer::Yes},
        BoxCase{"YesNoClosedIsNo", MsgIcon::Exclamation, B::Warning, MsgButtons::YesNo, B::Yes | B::No,
                B::NoButton, MsgAnswer::No},
        BoxCase{"YesNoCancelPressedCancel", MsgIcon::Critical, B::Critical, MsgButtons::YesNoCancel,
                B::Yes | B::No | B::Cancel, B::Cancel, MsgAnswer::Cancel},
        BoxCase{"RetryCancelPressedRetry", MsgIcon::Critical, B::Critical, MsgButtons::RetryCancel,
                B::Retry | B::Cancel, B::Retry, MsgAnswer::Retry}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
