// Status texts of a command-line run: repeated steps once, percentages sparse and never backwards;
// on a terminal one line rewritten in place.
#include "common/ProgressLines.h"

#include <QStringList>
#include <gtest/gtest.h>

using common::ProgressLines;

namespace {

// 4000 captions alternating between two texts; the expected output has just two lines, so a
// caption repeated by the run is printed only once.
QStringList pagesRun() {
    QStringList pages;
    for (int i = 0; i < 2000; ++i) pages << QStringLiteral("正在读取下一页 ....") << QStringLiteral("正在读取数据 ....");
    return pages;
}

// Includes a step back to 53% and a repeated 100%; neither may be printed.
const QStringList translated = {QStringLiteral("输出 10%"), QStringLiteral("输出 50%"), QStringLiteral("输出 98%"),
                                QStringLiteral("输出 53%"), QStringLiteral("输出 100%"), QStringLiteral("输出 100%")};

// A terminal write: '\r' returns to the line start, then the text, then ESC[K clears what is left
// of an older, longer text.
QString drawn(const QString& text) { return QLatin1Char('\r') + text + QStringLiteral("\x1b[K"); }

}  // namespace

TEST(ProgressLines, IntoAFileRepeatedStepsOnceAndPercentagesNeverBackwards) {
    // A gap of 3600000 ms (one hour) holds back everything between a step's first percentage and
    // its last.
    const struct { const char* name; QStringList captions; qint64 gapMs; QStringList lines; } cases[] = {
        {"page after page", pagesRun(), 0, {QStringLiteral("正在读取下一页 ...."), QStringLiteral("正在读取数据 ....")}},
        {"every percentage that moves forward", translated, 0,
         {QStringLiteral("输出 10%"), QStringLiteral("输出 50%"), QStringLiteral("输出 98%"), QStringLiteral("输出 100%")}},
        {"the first and the last within the gap", translated, 3600000, {QStringLiteral("输出 10%"), QStringLiteral("输出 100%")}},
        {"a new step starts afresh", {QStringLiteral("一 80%"), QStringLiteral("二 5%"), QStringLiteral("")}, 3600000,
         {QStringLiteral("一 80%"), QStringLiteral("二 5%")}},
    };
    for (const auto& c : cases) {
        QStringList lines;
        // In Lines mode each printed caption reaches the sink as one line.
        ProgressLines progress(ProgressLines::Output::Lines, [&lines](const QString& line) { lines << line; }, c.gapMs);
        for (const QString& caption : c.captions) progress.show(caption);
        // `end()` is what lets the held-back 100% through in the gap cases.
        progress.end();
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(ProgressLines, OnATerminalOneLineRewrittenInPlace) {
    const struct { const char* name; QStringList captions; qint64 gapMs; QStringList writes; } cases[] = {
        {"page after page within the gap", pagesRun(), 3600000,
         {drawn(QStringLiteral("正在读取下一页 ....")), QStringLiteral("\n")}},
        {"without a gap every forward move", translated, 0,
         {drawn(QStringLiteral("输出 10%")), drawn(QStringLiteral("输出 50%")), drawn(QStringLiteral("输出 98%")),
          drawn(QStringLiteral("输出 100%")), QStringLiteral("\n")}},
        {"the end of a step is never held back", translated, 3600000,
         {drawn(QStringLiteral("输出 10%")), drawn(QStringLiteral("输出 100%")), QStringLiteral("\n")}},
        {"nothing shown, nothing written", {QString()}, 0, {}},
    };
    for (const auto& c : cases) {
        QStringList writes;
        {
            ProgressLines progress(ProgressLines::Output::UpdatingLine,
                                   [&writes](const QString& text) { writes << text; }, c.gapMs);
            for (const QString& caption : c.captions) progress.show(caption);
        }  // leaving ends the line
        EXPECT_EQ(writes, c.writes) << c.name;
    }
}
