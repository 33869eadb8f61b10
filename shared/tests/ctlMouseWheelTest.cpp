// The mouse-wheel control: notches, Ctrl, the latest instance only, and ending the watch.
#include "shared/controls/ctlMouseWheel.h"

#include <QApplication>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Counts the wheel events that reach the widget itself, so a count of zero shows that the control
// consumed them.
class WheelCountingWidget : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override {
        ++wheels;
        event->accept();
    }
};

void turn(QWidget& widget, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sends a vertical angle delta at (5,5), where 120 is one notch in Qt's units and 240 is two.
    QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

// Collects each signal's direction and checks that its second argument is the target object given
// to ProStart.
QList<int> directions(const QSignalSpy& spy, QObject* expectedTarget) {
    QList<int> seen;
    for (const QList<QVariant>& args : spy) {
        seen << args[0].toInt();
        EXPECT_EQ(args[1].value<QObject*>(), expectedTarget);
    }
    return seen;
}

}  // namespace

TEST(ctlMouseWheel, EveryNotchRaisesItsDirectionAndTheWheelIsConsumed) {
    struct Case { const char* name; QList<int> deltas; Qt::KeyboardModifiers modifiers; QList<int> expected; };
    // Direction 1 is forward and 2 backward, and 3 and 4 are the same with Ctrl; 60 and 60 add up
    // to one forward notch, and the last -60 is still short of a notch, so it raises nothing.
    const Case cases[] = {
        {"two forward", {240}, Qt::NoModifier, {1, 1}},
        {"one backward", {-120}, Qt::NoModifier, {2}},
        {"forward with Ctrl", {120}, Qt::ControlModifier, {3}},
        {"three backward with Ctrl", {-360}, Qt::ControlModifier, {4, 4, 4}},
        {"half notches add up", {60, 60, -60}, Qt::NoModifier, {1}},
    };
    for (const Case& c : cases) {
        WheelCountingWidget device;
        QObject page;
        ctlMouseWheel wheel;
        QSignalSpy spy(&wheel, &ctlMouseWheel::MouseWhell);
        wheel.ProStart(&device, &page);
        for (int delta : c.deltas) turn(device, delta, c.modifiers);
        EXPECT_EQ(directions(spy, &page), c.expected) << c.name;
        EXPECT_EQ(device.wheels, 0) << c.name;
    }
}

TEST(ctlMouseWheel, OnlyTheLatestInstanceListensAndProEndGivesTheWheelBack) {
    WheelCountingWidget device;
    QObject page;
    ctlMouseWheel older;
    QSignalSpy olderSpy(&older, &ctlMouseWheel::MouseWhell);
    older.ProStart(&device, &page);
    {
        // Merely constructing a newer instance silences the older one: the wheel then reaches the
        // widget, even before the newer one starts.
        ctlMouseWheel newer;
        turn(device, 120);
        EXPECT_TRUE(olderSpy.isEmpty());
        EXPECT_EQ(device.wheels, 1);

        QSignalSpy newerSpy(&newer, &ctlMouseWheel::MouseWhell);
        newer.ProStart(&device, &page);
        turn(device, -120);
        EXPECT_EQ(directions(newerSpy, &page), QList<int>{2});
        // ProEnd releases the device, so the next turn reaches the widget again and raises
        // nothing.
        newer.ProEnd();
        EXPECT_EQ(newer.device(), nullptr);
        turn(device, -120);
        EXPECT_EQ(newerSpy.size(), 1);
        EXPECT_EQ(device.wheels, 2);
    }
    // The older instance does not take the wheel back when the newer one is destroyed.
    EXPECT_TRUE(olderSpy.isEmpty());

    QSignalSpy errors(&older, &ctlMouseWheel::ErrorMessage);
    // A null device raises exactly one ErrorMessage.
    older.ProStart(nullptr, &page);
    EXPECT_EQ(errors.size(), 1);
}
