#pragma once
// The dictionary server's link to the status window of the function server: connect on
// demand, show, hide, toggle, and report activity. The server works the same without it.
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

class OrgTarnlowHubwardenClsServerMangerInterface;

class StatusWindowLink : public QObject {
    Q_OBJECT
public:
    // How long a failed connection keeps the next busy ticks from trying again: without it,
    // every operation of a server without a status window would pay eleven attempts.
    static constexpr int RetryPauseMs = 5000;
    // Busy ticks are gathered and sent this often, in one message without a reply.
    static constexpr int FlushIntervalMs = 200;
    static constexpr int BusyColour = 0x80FF00;  // RGB(0, 255, 128) as the platform packs it

    explicit StatusWindowLink(const QDBusConnection& bus);
    ~StatusWindowLink() override;

    void busyTick();
    void StartServer();
    void show();
    void hide();
    void toggle();

private:
    bool connectWindow();
    void drop();
    void flush();

    QDBusConnection bus_;
    std::unique_ptr<OrgTarnlowHubwardenClsServerMangerInterface> manager_;
    QElapsedTimer sinceFailure_;
    bool connecting_ = false;
    bool started_ = false;
    int pendingTicks_ = 0;
    QTimer flushTimer_;
};
