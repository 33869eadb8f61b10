#pragma once
// The status window's state and its one-second tick, kept apart from the widgets: the activity
// counter that the dictionary server raises, the lamp and the five busy lines.
#include <QRandomGenerator>
#include <QtGlobal>
#include <array>

// Colours as the dictionary server sends them: red + 256 * green + 65536 * blue.
using RgbValue = qint32;
constexpr RgbValue rgbValue(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }

class StatusTicker {
public:
    static constexpr int lineCount = 5;
    static constexpr RgbValue idleLamp = rgbValue(255, 0, 0);
    static constexpr RgbValue busyLamp = rgbValue(0, 255, 128);

    explicit StatusTicker(quint32 seed = QRandomGenerator::global()->generate());

    qint32 timerVal() const { return timerVal_; }
    void setTimerVal(qint32 value) { timerVal_ = value; }
    void addTimerVal(qint32 ticks);

    RgbValue lamp() const { return lamp_; }
    void fillLight(RgbValue colour) { lamp_ = colour; }
    RgbValue line(int index) const { return lines_.at(index); }

    // One second has passed: idle turns the lamp red and calms the lines; activity keeps it
    // green and recolours the next line.
    void tick();

private:
    int randomChannel();

    QRandomGenerator random_;
    qint32 timerVal_ = 0;
    qint32 lastSeen_ = 0;
    int lineIndex_ = 0;
    RgbValue lamp_ = idleLamp;
    std::array<RgbValue, lineCount> lines_;
};
