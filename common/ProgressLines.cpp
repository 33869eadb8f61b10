#include "common/ProgressLines.h"

#include <cstdio>
#include <utility>
#include <unistd.h>

namespace common {
namespace {

// stderr is one device for the whole process: whether its cursor stands after a progress line.
bool stderrLineOpen = false;

// Where the first "NN %" (one to three digits, spaces allowed before the sign) starts, and its
// digit count; -1 when there is none. A hand scan: a regular expression's compilation costs a
// one-shot command more than all its status texts.
std::pair<qsizetype, qsizetype> firstPercentage(QStringView text) {
    const auto digit = [&](qsizetype i) { return i < text.size() && text[i] >= u'0' && text[i] <= u'9'; };
    const auto space = [&](qsizetype i) {
        return i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'));
    };
    for (qsizetype start = 0; start < text.size(); ++start) {
        qsizetype end = start;
        while (end - start < 3 && digit(end)) ++end;
        if (end == start) continue;
        qsizetype sign = end;
        while (space(sign)) ++sign;
        if (sign < text.size() && text[sign] == u'%') return {start, end - start};
    }
    return {-1, 0};
}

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
    const auto [start, digits] = firstPercentage(text);
    if (start < 0) return Move::Plain;
    const QString step = text.left(start);
    const int percent = QStringView(text).sliced(start, digits).toInt();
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
