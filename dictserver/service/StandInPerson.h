#pragma once
// A person at a desktop, stood in for by a script (tests set QUENVAULT_STAND_IN=yes:MS or
// no:MS): each question is answered so, after MS milliseconds during which the server serves
// on, as it does while a real message box is up. The question goes to the log.
#include "common/MessageBox.h"

#include <optional>

class StandInPerson : public common::MessagePresenter {
public:
    // Nothing when `script` is not of that form.
    static std::optional<StandInPerson> fromScript(const QByteArray& script);
    common::MsgAnswer present(const common::Message& message) override;

private:
    StandInPerson(common::MsgAnswer answer, int delayMs) : answer_(answer), delayMs_(delayMs) {}
    common::MsgAnswer answer_;
    int delayMs_;
};
