#include "funcserver/StatusTicker.h"

#include <algorithm>
#include <cmath>

StatusTicker::StatusTicker(quint32 seed) : random_(seed) { lines_.fill(busyLamp); }

void StatusTicker::addTimerVal(qint32 ticks) {
    // The counter only has to differ from the last tick's; wrapping keeps that true.
    timerVal_ = static_cast<qint32>(static_cast<quint32>(timerVal_) + static_cast<quint32>(ticks));
}

int StatusTicker::randomChannel() {
    // nearbyint rounds halves to even; mod 255 keeps the channel below 255, so a busy line
    // never takes the calm colour by chance.
    return static_cast<int>(std::nearbyint(random_.generateDouble() * 10000)) % 255;
}

void StatusTicker::tick() {
    lineIndex_ = (lineIndex_ + 1) % lineCount;
    if (timerVal_ == lastSeen_) {
        lastSeen_ = 0;
        timerVal_ = 0;
        lamp_ = idleLamp;
        lines_.fill(busyLamp);
        return;
    }
    lamp_ = busyLamp;
    const int green = randomChannel();
    const int blue = randomChannel();
    // A counter set below zero gives no red rather than an invalid colour.
    const int red = std::clamp(lastSeen_ % 32768, 0, 255);
    lastSeen_ = timerVal_;
    lines_.at(lineIndex_) = rgbValue(red, green, blue);
}
