// Status texts of a command-line run: repeated steps once, percentages sparse and never backwards.
#include "common/ProgressLines.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(ProgressLines, RepeatedStepsOnceAndPercentagesNeverBackwards) {
    QStringList pages;
    for (int i = 0; i < 2000; ++i) pages << QStringLiteral("正在读取下一页 ....") << QStringLiteral("正在读取数据 ....");
    const QStringList translated = {QStringLiteral("输出 10%"), QStringLiteral("输出 50%"), QStringLiteral("输出 98%"),
                                    QStringLiteral("输出 53%"), QStringLiteral("输出 100%"), QStringLiteral("输出 100%")};
    const struct { const char* name; QStringList captions; qint64 gapMs; QStringList lines; } cases[] = {
        {"page after page", pages, 0, {QStringLiteral("正在读取下一页 ...."), QStringLiteral("正在读取数据 ....")}},
        {"every percentage that moves forward", translated, 0,
         {QStringLiteral("输出 10%"), QStringLiteral("输出 50%"), QStringLiteral("输出 98%"), QStringLiteral("输出 100%")}},
        {"the first and the last within the gap", translated, 3600000, {QStringLiteral("输出 10%"), QStringLiteral("输出 100%")}},
        {"a new step starts afresh", {QStringLiteral("一 80%"), QStringLiteral("二 5%"), QStringLiteral("")}, 3600000,
         {QStringLiteral("一 80%"), QStringLiteral("二 5%")}},
    };
    for (const auto& c : cases) {
        QStringList lines;
        common::ProgressLines progress([&lines](const QString& line) { lines << line; }, c.gapMs);
        for (const QString& caption : c.captions) progress.show(caption);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}
