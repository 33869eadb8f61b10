/*
 * Forwards each bus call on the status object to the one StatusWindow given at construction,
 * mostly through that window's ticker. The window is held by reference, so it must outlive this
 * object.
 */
#include "funcserver/clsServerManger.h"

#include "funcserver/StatusWindow.h"

clsServerManger::clsServerManger(StatusWindow& window, QObject* parent) : QObject(parent), window_(window) {}

int clsServerManger::TimerVal() const { return window_.ticker().timerVal(); }

void clsServerManger::setTimerVal(int value) { window_.ticker().setTimerVal(value); }

int clsServerManger::Color() const { return window_.ticker().lamp(); }

bool clsServerManger::Visible() const { return window_.isVisible(); }

// Setting the lamp alone changes no pixels; the update call queues a repaint so the new colour
// shows before the next timer tick.
void clsServerManger::FillLight(int lColor) {
    window_.ticker().fillLight(lColor);
    window_.update();
}

void clsServerManger::Show() { window_.show(); }

void clsServerManger::Hide() { window_.hide(); }

void clsServerManger::SetDictVerison(const QString& spVersion) { window_.setDictVersion(spVersion); }

void clsServerManger::AddTimerVal(int ticks) { window_.ticker().addTimerVal(ticks); }
