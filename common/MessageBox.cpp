#include "common/MessageBox.h"

#include "common/ProgressLines.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMessages, "tarnlow.messages")

namespace common {
namespace {

class LogPresenter : public MessagePresenter {
public:
    MsgAnswer present(const Message& m) override {
        endProgressLine();
        qCWarning(lcMessages).noquote() << (m.title.isEmpty() ? QString() : m.title + QStringLiteral(": ")) + m.text;
        return firstButton(m.buttons);
    }
};

LogPresenter logPresenter;
MessagePresenter* current = &logPresenter;

}  // namespace

MsgAnswer firstButton(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    case MsgButtons::Ok:
    case MsgButtons::OkCancel: break;
    }
    return MsgAnswer::Ok;
}

MsgAnswer showMessage(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
    return current->present(Message{text, icon, buttons, title});
}

MessagePresenter* setMessagePresenter(MessagePresenter* presenter) {
    MessagePresenter* previous = current;
    current = presenter ? presenter : &logPresenter;
    return previous;
}

RecordingPresenter::RecordingPresenter() : previous_(setMessagePresenter(this)) {}

RecordingPresenter::~RecordingPresenter() { setMessagePresenter(previous_); }

MsgAnswer RecordingPresenter::present(const Message& message) {
    messages_.push_back(message);
    if (answers_.empty()) return firstButton(message.buttons);
    MsgAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}

QStringList RecordingPresenter::texts() const {
    QStringList out;
    for (const Message& m : messages_) out << m.text;
    return out;
}

}  // namespace common
