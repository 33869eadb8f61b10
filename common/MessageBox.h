#pragma once
// Every message box of the suite goes through here. Programs with windows install a presenter
// that shows a real box; tests and headless runs record each message and answer from a script.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

namespace common {

enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
// Answer values as the platform numbers them.
enum class MsgAnswer { Ok = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

struct Message {
    QString text;
    MsgIcon icon = MsgIcon::Information;
    MsgButtons buttons = MsgButtons::Ok;
    QString title;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual MsgAnswer present(const Message& message) = 0;
};

// Shows a message through the installed presenter (by default: written to the log and
// answered with the box's first button, so a headless program never blocks).
MsgAnswer showMessage(const QString& text, MsgIcon icon = MsgIcon::Information,
                      MsgButtons buttons = MsgButtons::Ok, const QString& title = {});

// Installs a presenter for the whole process; nullptr restores the default. Returns the previous one.
MessagePresenter* setMessagePresenter(MessagePresenter* presenter);

MsgAnswer firstButton(MsgButtons buttons);

// Records every message and answers from a script; installed for its lifetime.
class RecordingPresenter : public MessagePresenter {
public:
    RecordingPresenter();
    ~RecordingPresenter() override;
    RecordingPresenter(const RecordingPresenter&) = delete;
    RecordingPresenter& operator=(const RecordingPresenter&) = delete;

    MsgAnswer present(const Message& message) override;
    void script(std::initializer_list<MsgAnswer> answers) { answers_.insert(answers_.end(), answers); }

    const std::vector<Message>& messages() const { return messages_; }
    QStringList texts() const;
    void clear() { messages_.clear(); }

private:
    std::vector<Message> messages_;
    std::deque<MsgAnswer> answers_;
    MessagePresenter* previous_;
};

}  // namespace common
