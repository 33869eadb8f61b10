#include "common/ProgressLines.h"

#include <QRegularExpression>
#include <cstdio>
#include <unistd.h>

namespace common {
namespace {

// stderr is one device for the whole process: whether its cursor stands after a progress line.
bool stderrLineOpen = false;

void writeStderr(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace

void endProgressLine() {
    if (!stderrLineOpen) return;
    stderrLineOpen = false;
    writeStderr(QStringLiteral("\n"));
}

void say(const QString& text) {
    endProgressLine();
    writeStderr(text + QLatin1Char('\n'));
}

ProgressLines::ProgressLines()
    : ProgressLines(isatty(STDERR_FILENO) ? Output::UpdatingLine : Output::Lines, {},
                    isatty(STDERR_FILENO) ? 100 : 1000) {}

ProgressLines::ProgressLines(Output output, Writer write, qint64 gapMs) : output_(output), gapMs_(gapMs) {
    if (write) {
        write_ = std::move(write);
    } else if (output == Output::Lines) {
        write_ = [](const QString& line) { say(line); };
    } else {
        // A message said since may have ended the line already.
        write_ = [](const QString& text) {
            if (text == QLatin1String("\n")) return endProgressLine();
            writeStderr(text);
            stderrLineOpen = true;
        };
    }
    sinceLast_.start();
}

ProgressLines::~ProgressLines() { end(); }

ProgressLines::Move ProgressLines::classify(const QString& text) {
    static const QRegularExpression percentage(QStringLiteral("(\\d{1,3})\\s*%"));
    const QRegularExpressionMatch m = percentage.match(text);
    if (!m.hasMatch()) return Move::Plain;
    const QString step = text.left(m.capturedStart());
    const int percent = m.captured(1).toInt();
    if (step == step_ && percent <= percent_) return Move::Backwards;
    const bool first = step != step_;
    step_ = step;
    percent_ = percent;
    if (first) return Move::NewStep;
    return percent == 100 ? Move::Done : Move::Running;
}

void ProgressLines::show(const QString& text) {
    if (text.isEmpty()) return;
    if (output_ == Output::Lines && written_.contains(text)) return;
    const Move move = classify(text);
    if (move == Move::Backwards) return;
    const bool withinGap = sinceLast_.elapsed() < gapMs_;
    if (output_ == Output::Lines) {
        if (move == Move::Running && withinGap) return;
        written_.insert(text);
        sinceLast_.restart();
        write_(text);
        return;
    }
    if (open_ && withinGap && move != Move::Done) return;
    draw(text);
}

void ProgressLines::draw(const QString& text) {
    open_ = true;
    sinceLast_.restart();
    write_(QLatin1Char('\r') + text + QStringLiteral("\x1b[K"));
}

void ProgressLines::end() {
    if (output_ != Output::UpdatingLine || !open_) return;
    open_ = false;
    write_(QStringLiteral("\n"));
}

}  // namespace common
