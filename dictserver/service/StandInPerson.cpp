/*
 * Parses a "yes:MS" or "no:MS" script into a fixed answer and delay, and answers each question
 * after waiting that long in a nested event loop.
 */
#include "StandInPerson.h"

#include <QEventLoop>
#include <QTimer>
#include <cstdio>

std::optional<StandInPerson> StandInPerson::fromScript(const QByteArray& script) {
    const QList<QByteArray> parts = script.split(':');
    bool ok = false;
    const int delayMs = parts.value(1).toInt(&ok);
    // "yes:250" gives Yes after 250 ms; "yes" alone fails because parts.value(1) is empty and
    // toInt reports not ok.
    if (parts.size() != 2 || !ok || delayMs < 0 || (parts[0] != "yes" && parts[0] != "no")) return std::nullopt;
    return StandInPerson(parts[0] == "yes" ? common::MsgAnswer::Yes : common::MsgAnswer::No, delayMs);
}

common::MsgAnswer StandInPerson::present(const common::Message& message) {
    std::fprintf(stderr, "quenvault: asked: %s\n", qPrintable(message.text));
    // A local event loop keeps other events handled during the delay.
    QEventLoop wait;
    QTimer::singleShot(delayMs_, &wait, &QEventLoop::quit);
    wait.exec();
    return answer_;
}
