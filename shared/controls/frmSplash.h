#pragma once
// The window shown while a program starts: title, version and a message line on which the
// status pool shows the start-up steps. It closes itself when its timer runs out.
#include "shared/controls/LabelDisplay.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class clsStatePool;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    enum class Program {
        Reader,   // 4000 ms; then the main window is shown (Finished)
        Browser,  // 5000 ms; pushes its message line itself and shows the browser's first message
    };
    frmSplash(Program program, clsStatePool& pool, const QString& title, const QString& version,
              QWidget* parent = nullptr);
    ~frmSplash() override;

    static int interval(Program program) { return program == Program::Reader ? 4000 : 5000; }

    // Puts the message line on the status pool with panel 1.
    void PushMessageLine();
    // Start-up switches the timer off while it waits for the dictionary, and on again.
    void setTimerEnabled(bool enabled);
    const QTimer& timer() const { return timer_; }

    QLabel* labMessage;

signals:
    void Finished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void finish();

    Program program_;
    clsStatePool& pool_;
    LabelDisplay messageLine_;
    QTimer timer_;
    bool held_ = false, finished_ = false;
};
