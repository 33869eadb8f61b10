/*
 * Checks StatusTicker without a window. The table cases add busy ticks, call tick(), and compare
 * the lamp and which line changed against a snapshot taken before the tick. Further tests check a
 * busy line's red part, the counter reset on an idle tick, addition that wraps around, and how
 * long FillLight lasts.
 */
#include "funcserver/StatusTicker.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

constexpr RgbValue red = StatusTicker::idleLamp;
constexpr RgbValue green = StatusTicker::busyLamp;
// Not a line index. It marks a tick after which every line must be back at the calm colour, which
// equals the busy lamp colour.
constexpr int calm = -1;
// A fixed seed makes every run colour the lines alike.
constexpr quint32 seed = 20240601;

// One tick of a scenario: what happens before it and what must be true after it.
struct Step {
    qint32 added;    // busy ticks the server adds before the tick (0: none)
    RgbValue lamp;   // lamp after the tick
    int recoloured;  // the one line the tick recolours, or calm: all lines back to the calm colour
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

// Test names say enough; gtest would otherwise print the bytes of each case.
void PrintTo(const Scenario& c, std::ostream* out) { *out << c.name; }

class TickerScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(TickerScenario, LampAndLinesFollowTheCounter) {
    StatusTicker ticker(seed);
    int n = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << "tick " << ++n);
        std::vector<RgbValue> before;
        // The snapshot taken before each tick is what lets the checks tell which single line
        // changed.
        for (int i = 0; i < StatusTicker::lineCount; ++i) before.push_back(ticker.line(i));
        if (step.added) ticker.addTimerVal(step.added);
        ticker.tick();
        EXPECT_EQ(ticker.lamp(), step.lamp);
        for (int i = 0; i < StatusTicker::lineCount; ++i) {
            if (step.recoloured == calm)
                EXPECT_EQ(ticker.line(i), green) << "line " << i;
            else if (i == step.recoloured)
                EXPECT_NE(ticker.line(i), before[i]) << "line " << i;
            else
                EXPECT_EQ(ticker.line(i), before[i]) << "line " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, TickerScenario,
    ::testing::Values(
        Scenario{"NoActivityIsRedAtOnceAndStaysRed", {{0, red, calm}, {0, red, calm}, {0, red, calm}}},
        Scenario{"FirstOperationAfterIdleIsGreenAtTheNextTick",
                 {{0, red, calm}, {0, red, calm}, {1, green, 3}, {0, red, calm}}},
        Scenario{"SteadyStreamCyclesTheLinesFromOne",
                 {{1, green, 1}, {1, green, 2}, {1, green, 3}, {1, green, 4}, {1, green, 0}, {1, green, 1}}},
        Scenario{"BurstInOneCallIsActivity", {{5000, green, 1}, {0, red, calm}}},
        Scenario{"IdleCalmsTheLinesAndTheCycleGoesOn", {{1, green, 1}, {1, green, 2}, {0, red, calm}, {1, green, 4}}},
        Scenario{"CounterWrappingPastTheTopIsStillActivity", {{INT_MAX, green, 1}, {2, green, 2}, {0, red, calm}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Red of a busy line comes from the counter seen at the tick before, capped at 255.
TEST(StatusTicker, BusyRedFollowsThePreviousCounter) {
    struct Row {
        qint32 counter;
        int red;
    };
    // Each expected red comes from the counter of the row above. 100 and 200 give themselves,
    // while 300 and 400 cap at 255. 32778 gives 10, -5 gives 0, and the first row sees the start
    // value of 0.
    const Row rows[] = {{100, 0},  {200, 100}, {300, 200}, {400, 255},
                        {32778, 255}, {1, 10}, {-5, 1},   {7, 0}};
    StatusTicker ticker(seed);
    int line = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counter);
        ticker.setTimerVal(row.counter);
        ticker.tick();
        // Follows the same rule as the scenarios: after the nth tick the recoloured line is n mod
        // lineCount.
        line = (line + 1) % StatusTicker::lineCount;
        const RgbValue colour = ticker.line(line);
        // Red sits in the low byte and green in the next one; nothing may be set above the third
        // byte.
        EXPECT_EQ(colour & 0xff, row.red);
        EXPECT_LT((colour >> 8) & 0xff, 255) << "green below the calm colour's";
        EXPECT_EQ(colour >> 24, 0) << "a plain RGB value";
    }
}

TEST(StatusTicker, IdleTickResetsTheCounter) {
    StatusTicker ticker(seed);
    ticker.addTimerVal(3);
    ticker.tick();
    // A tick that sees new activity keeps the counter. The next tick, with nothing added, sets it
    // back to 0.
    EXPECT_EQ(ticker.timerVal(), 3);
    ticker.tick();
    EXPECT_EQ(ticker.timerVal(), 0);
}

TEST(StatusTicker, AddTimerValAdds) {
    struct Row {
        qint32 start, added, result;
    };
    // Addition wraps around instead of stopping at the top: INT_MAX + 1 gives INT_MIN.
    for (const Row& row : {Row{0, 1, 1}, Row{41, 1000, 1041}, Row{10, -3, 7}, Row{INT_MAX, 1, INT_MIN}}) {
        StatusTicker ticker(seed);
        ticker.setTimerVal(row.start);
        ticker.addTimerVal(row.added);
        EXPECT_EQ(ticker.timerVal(), row.result) << row.start << " + " << row.added;
    }
}

TEST(StatusTicker, FillLightHoldsUntilTheNextTick) {
    StatusTicker ticker(seed);
    ticker.fillLight(green);
    EXPECT_EQ(ticker.lamp(), green);
    ticker.tick();
    // A tick sets the lamp from counted activity alone, whatever FillLight set before it.
    EXPECT_EQ(ticker.lamp(), red) << "no counted activity";
    ticker.addTimerVal(1);
    ticker.fillLight(rgbValue(1, 2, 3));
    ticker.tick();
    EXPECT_EQ(ticker.lamp(), green);
}

}  // namespace
