#include "common/ProgressLines.h"

#include <QRegularExpression>
#include <cstdio>

namespace common {

ProgressLines::ProgressLines(Writer write, qint64 gapMs)
    : write_(write ? std::move(write)
                   : Writer([](const QString& line) { std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData()); })),
      gapMs_(gapMs) {
    sinceLast_.start();
}

void ProgressLines::show(const QString& text) {
    if (text.isEmpty() || written_.contains(text)) return;
    static const QRegularExpression percentage(QStringLiteral("(\\d{1,3})\\s*%"));
    const QRegularExpressionMatch m = percentage.match(text);
    if (m.hasMatch()) {
        const QString step = text.left(m.capturedStart());
        const int percent = m.captured(1).toInt();
        if (step == step_ && percent <= percent_) return;
        const bool first = step != step_;
        step_ = step;
        percent_ = percent;
        if (!first && percent < 100 && sinceLast_.elapsed() < gapMs_) return;
    }
    written_.insert(text);
    sinceLast_.restart();
    write_(text);
}

}  // namespace common
