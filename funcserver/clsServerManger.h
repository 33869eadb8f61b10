#pragma once
// The dictionary server's status object: its activity counter, the lamp and the window.
// Every caller shares the one object of the process.
#include <QObject>
#include <QString>

class StatusWindow;

class clsServerManger : public QObject {
    Q_OBJECT
    Q_PROPERTY(int TimerVal READ TimerVal WRITE setTimerVal)
    Q_PROPERTY(int Color READ Color)
    Q_PROPERTY(bool Visible READ Visible)
public:
    static inline const QString path = QStringLiteral("/clsServerManger");

    explicit clsServerManger(StatusWindow& window, QObject* parent = nullptr);

    int TimerVal() const;
    void setTimerVal(int value);
    int Color() const;
    bool Visible() const;

public slots:
    void FillLight(int lColor);
    void Show();
    void Hide();
    void SetDictVerison(const QString& spVersion);
    // Many busy ticks in one call: TimerVal := TimerVal + ticks.
    void AddTimerVal(int ticks);

private:
    StatusWindow& window_;
};
