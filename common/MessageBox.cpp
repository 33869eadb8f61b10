/*
 * Sends every message box through one process-wide presenter pointer. When nothing else is
 * installed, that pointer falls back to a logger that writes the message as a warning and answers
 * with the first button. RecordingPresenter installs itself on construction and restores the
 * previous presenter on destruction, so instances must end in reverse order. It keeps every
 * message and answers from a queue of scripted answers or button captions.
 */
#include "common/MessageBox.h"

#include "common/ProgressLines.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMessages, "tarnlow.messages")

namespace common {
namespace {

class LogPresenter : public MessagePresenter {
public:
    MsgAnswer present(const Message& m) override {
        // Ends any open progress line, so the warning starts on a line of its own on stderr.
        endProgressLine();
        qCWarning(lcMessages).noquote() << (m.title.isEmpty() ? QString() : m.title + QStringLiteral(": ")) + m.text;
        return firstButton(m.buttons);
    }
};

LogPresenter logPresenter;
MessagePresenter* current = &logPresenter;

}  // namespace

std::vector<MsgAnswer> buttonAnswers(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return {MsgAnswer::Ok};
    case MsgButtons::OkCancel: return {MsgAnswer::Ok, MsgAnswer::Cancel};
    case MsgButtons::YesNo: return {MsgAnswer::Yes, MsgAnswer::No};
    case MsgButtons::YesNoCancel: return {MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::Cancel};
    case MsgButtons::RetryCancel: return {MsgAnswer::Retry, MsgAnswer::Cancel};
    }
    // Reached only for a value outside the enum, which gets a single Ok.
    return {MsgAnswer::Ok};
}

MsgAnswer firstButton(MsgButtons buttons) { return buttonAnswers(buttons).front(); }

MsgAnswer askWithCaptions(const QString& text, MsgButtons buttons, const QStringList& captions, MsgIcon icon,
                          const QString& title) {
    return current->present(Message{text, icon, buttons, title, captions});
}

MsgAnswer showMessage(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title) {
    return current->present(Message{text, icon, buttons, title});
}

MessagePresenter* setMessagePresenter(MessagePresenter* presenter) {
    MessagePresenter* previous = current;
    // nullptr goes back to the logging presenter, so current is never null.
    current = presenter ? presenter : &logPresenter;
    return previous;
}

RecordingPresenter::RecordingPresenter() : previous_(setMessagePresenter(this)) {}

RecordingPresenter::~RecordingPresenter() { setMessagePresenter(previous_); }

MsgAnswer RecordingPresenter::present(const Message& message) {
    messages_.push_back(message);
    // An empty script answers as the logger would, with the first button.
    if (answers_.empty()) return firstButton(message.buttons);
    const auto next = answers_.front();
    answers_.pop_front();
    if (const auto* answer = std::get_if<MsgAnswer>(&next)) return *answer;
    const QString& caption = std::get<QString>(next);
    const std::vector<MsgAnswer> answers = buttonAnswers(message.buttons);
    // Captions match answers by position, with '&' removed; captions beyond the button count are
    // ignored.
    for (qsizetype i = 0; i < message.captions.size() && size_t(i) < answers.size(); ++i)
        if (QString(message.captions[i]).remove(u'&') == caption) return answers[size_t(i)];
    // An unmatched caption is kept for missed() and answered with Cancel.
    missed_ << caption;
    return MsgAnswer::Cancel;
}

QStringList RecordingPresenter::texts() const {
    QStringList out;
    for (const Message& m : messages_) out << m.text;
    return out;
}

}  // namespace common
