#pragma once
// Every message box of the suite goes through here. Programs with windows install a presenter
// that shows a real box; tests and headless runs record each message and answer from a script.
#include <QString>
#include <QStringList>
#include <deque>
#include <variant>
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
    // Captions that replace the buttons' own, in the order of buttonAnswers(buttons); an
    // '&' marks the caption's access key. Empty: the platform's captions.
    QStringList captions = {};
};

// The answers of a button set, in the order the box shows its buttons (Yes, No, Cancel...).
std::vector<MsgAnswer> buttonAnswers(MsgButtons buttons);

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    virtual MsgAnswer present(const Message& message) = 0;
};

// Shows a message through the installed presenter (by default: written to the log and
// answered with the box's first button, so a headless program never blocks).
MsgAnswer showMessage(const QString& text, MsgIcon icon = MsgIcon::Information,
                      MsgButtons buttons = MsgButtons::Ok, const QString& title = {});

// A question whose buttons say what they do: `captions` name the buttons of `buttons` in the
// order of buttonAnswers, and the answer is the button's as usual.
MsgAnswer askWithCaptions(const QString& text, MsgButtons buttons, const QStringList& captions,
                          MsgIcon icon = MsgIcon::Question, const QString& title = {});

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
    void script(std::initializer_list<MsgAnswer> answers) { answers_.insert(answers_.end(), answers.begin(), answers.end()); }
    // Scripts a press on the button whose caption (without its access key mark) is `caption`;
    // a message without such a button is answered Cancel and the caption kept in missed().
    void press(const QString& caption) { answers_.push_back(caption); }
    const QStringList& missed() const { return missed_; }

    const std::vector<Message>& messages() const { return messages_; }
    QStringList texts() const;
    void clear() { messages_.clear(); }

private:
    std::vector<Message> messages_;
    std::deque<std::variant<MsgAnswer, QString>> answers_;
    QStringList missed_;
    MessagePresenter* previous_;
};

}  // namespace common
