#include "reader/app/StderrDisplay.h"

#include <cstdio>

StderrDisplay::StderrDisplay() { sinceLast_.start(); }

void StderrDisplay::setCaption(const QString& text) {
    if (text == last_) return;
    // Percentages change with every row; a step's other texts always show.
    const bool running = text.endsWith(u'%') || text.contains(QStringLiteral("% "));
    if (running && sinceLast_.elapsed() < 250 && !text.endsWith(QStringLiteral(" 100%"))) return;
    last_ = text;
    sinceLast_.restart();
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}
