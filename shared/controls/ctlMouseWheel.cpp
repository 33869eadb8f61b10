/*
 * Watches one widget through an event filter and turns its wheel deltas into whole-notch
 * MouseWhell signals. A static pointer holds the newest instance, and only that instance acts;
 * older instances keep their filters but let events pass.
 */
#include "shared/controls/ctlMouseWheel.h"

#include <QWheelEvent>
#include <QWidget>

ctlMouseWheel*& ctlMouseWheel::latest() {
    static ctlMouseWheel* instance = nullptr;
    return instance;
}

ctlMouseWheel::ctlMouseWheel(QObject* parent) : QObject(parent) { latest() = this; }

ctlMouseWheel::~ctlMouseWheel() {
    ProEnd();
    if (latest() == this) latest() = nullptr;
}

void ctlMouseWheel::ProStart(QWidget* opDevice, QObject* opMoveOcx) {
    ProEnd();
    if (!opDevice) {
        emit ErrorMessage(QStringLiteral("0-no window to watch"));
        return;
    }
    device_ = opDevice;
    moveOcx_ = opMoveOcx;
    remainder_ = 0;
    device_->installEventFilter(this);
}

void ctlMouseWheel::ProEnd() {
    if (device_) device_->removeEventFilter(this);
    device_ = nullptr;
    moveOcx_ = nullptr;
}

bool ctlMouseWheel::eventFilter(QObject* watched, QEvent* event) {
    // Anything but a wheel event on the watched widget passes on untouched. So does every event
    // while a newer instance exists.
    if (event->type() != QEvent::Wheel || watched != device_ || latest() != this) return false;
    const auto* wheel = static_cast<QWheelEvent*>(event);
    remainder_ += wheel->angleDelta().y();
    // Division truncates, so a partial notch carries over. For example, 90 then 60 makes 150: one
    // notch is sent and 30 is kept. A delta of -150 gives -1 notch and keeps -30. An event below
    // one notch is still consumed.
    const int notches = remainder_ / 120;
    remainder_ -= notches * 120;
    const bool ctrl = wheel->modifiers() & Qt::ControlModifier;
    const int direction = notches > 0 ? (ctrl ? CtrlForward : Forward) : (ctrl ? CtrlBackward : Backward);
    for (int i = 0; i < std::abs(notches); ++i) emit MouseWhell(direction, moveOcx_);
    return true;
}
