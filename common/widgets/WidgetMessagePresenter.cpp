/*
 * Shows a Message as a modal QMessageBox and turns the pressed button into a MsgAnswer. Three
 * switches map the portable icon, button-set and answer enums onto Qt's values. present builds the
 * box from the first two, renames buttons from the captions using buttonAnswers' order and the
 * third, and runs it with exec. The button Qt returns is then mapped back to an answer.
 */
#include "common/widgets/WidgetMessagePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace common {
namespace {

// A value outside the listed cases falls through to NoIcon.
QMessageBox::Icon boxIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// A value outside the listed cases falls back to a lone Ok button.
QMessageBox::StandardButtons boxButtons(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return QMessageBox::Ok;
    case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton standardButton(MsgAnswer answer) {
    switch (answer) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

}  // namespace

MsgAnswer WidgetMessagePresenter::present(const Message& m) {
    // Without a title the box carries the program's name, as the platform's boxes do.
    const QString title = m.title.isEmpty() ? QApplication::applicationDisplayName() : m.title;
    QMessageBox box(boxIcon(m.icon), title, m.text, boxButtons(m.buttons));
    const std::vector<MsgAnswer> answers = buttonAnswers(m.buttons);
    // captions[i] goes to the button for answers[i]. Captions beyond the box's buttons are
    // ignored, and buttons without a caption keep Qt's text.
    for (qsizetype i = 0; i < m.captions.size() && size_t(i) < answers.size(); ++i)
        if (QAbstractButton* button = box.button(standardButton(answers[size_t(i)]))) button->setText(m.captions[i]);
    // Anything other than Ok, Retry, Yes or No answers Cancel. Which button a closed box reports
    // is Qt's choice; the tests expect No from a closed Yes/No box.
    switch (box.exec()) {
    case QMessageBox::Ok: return MsgAnswer::Ok;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}

}  // namespace common
