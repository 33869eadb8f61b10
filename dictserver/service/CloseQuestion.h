#pragma once
// Whether to end the server for every client: a person decides, never a client alone. The
// caller has its reply before the question shows, so it never waits on a person; with nobody
// to ask, the answer is No.
#include <QObject>

class CloseQuestion : public QObject {
    Q_OBJECT
public:
    // `personAnswers`: whether a person is there to answer questions (a desktop).
    explicit CloseQuestion(bool personAnswers);
    // Asks once the current call is answered; a question already showing is not asked again.
    void ask();

signals:
    void closeConfirmed();

private:
    bool personAnswers_;
    bool asking_ = false;
};
