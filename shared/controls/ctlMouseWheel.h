#pragma once
// Turns the wheel notches of one watched widget into scroll requests for another object.
// The most recently created instance receives the wheel of the widget it watches; only one
// widget is watched at a time.
#include <QObject>
#include <QPointer>
#include <QWidget>


class ctlMouseWheel : public QObject {
    Q_OBJECT
public:
    // Directions of MouseWhell: forward, backward, and both with Ctrl held.
    enum Direction { Forward = 1, Backward = 2, CtrlForward = 3, CtrlBackward = 4 };

    explicit ctlMouseWheel(QObject* parent = nullptr);
    ~ctlMouseWheel() override;

    void ProStart(QWidget* opDevice, QObject* opMoveOcx);
    void ProEnd();
    QWidget* device() const { return device_; }

signals:
    void MouseWhell(int direction, QObject* opMoveOcx);
    void ErrorMessage(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static ctlMouseWheel*& latest();
    QPointer<QWidget> device_;
    QPointer<QObject> moveOcx_;
    int remainder_ = 0;  // a touchpad sends parts of a notch
};
