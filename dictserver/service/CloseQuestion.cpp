/*
 * Shows a Yes/No question from a zero-delay timer, so it runs after the current call has returned;
 * asking_ blocks a second question until the box closes, and only Yes emits closeConfirmed.
 */
#include "CloseQuestion.h"

#include "common/MessageBox.h"

#include <QTimer>

CloseQuestion::CloseQuestion(bool personAnswers) : personAnswers_(personAnswers) {}

void CloseQuestion::ask() {
    if (!personAnswers_ || asking_) return;
    asking_ = true;
    QTimer::singleShot(0, this, [this] {
        const auto answer = common::showMessage(
            QStringLiteral("If you close this server ,other program will be close,do you want continue? "),
            common::MsgIcon::Question, common::MsgButtons::YesNo);
        asking_ = false;
        if (answer == common::MsgAnswer::Yes) emit closeConfirmed();
    });
}
