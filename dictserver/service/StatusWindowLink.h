#pragma once
// The dictionary server's link to the status window of the function server: connect on
// demand, show, hide, toggle, and report activity. Nothing here waits for the status window:
// every call is sent without blocking, so a window that is slow, stuck or absent never holds up
// a client. The server works the same without it.
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QDBusMessage;

class StatusWindowLink : public QObject {
    Q_OBJECT
public:
    // Busy ticks are gathered and sent this often, in one message without a reply.
    static constexpr int FlushIntervalMs = 200;
    static constexpr int BusyColour = 0x80FF00;  // RGB(0, 255, 128) as the platform packs it

    // `canShow`: whether a window can be shown here at all (a display, or a platform that needs
    // none). Without one the status window is never started, only used when already running.
    StatusWindowLink(const QDBusConnection& bus, bool canShow);
    ~StatusWindowLink() override;

    void busyTick();
    void StartServer();
    void show();
    void hide();
    void toggle();

private:
    enum class After { Nothing, Hide, Toggle };
    // Starts connecting unless connected, connecting, or waiting for the function server to
    // appear after a failure. The bus may start it where a window can show, once until a
    // connection succeeds.
    void connectWindow();
    void connected(const QString& managerPath);
    void failed();
    void drop();
    void flush();
    void send(const QString& member, const QVariantList& args = {});
    void call(const QDBusMessage& message, int timeoutMs, std::function<void(const QDBusMessage&)> onReply);
    void apply(After action);

    QDBusConnection bus_;
    bool canShow_;
    QDBusServiceWatcher watcher_;
    QString manager_;  // the status object's path; "" while not connected
    bool connecting_ = false;
    bool startTried_ = false;
    bool awaitName_ = false;  // a connection failed: the next waits for the name to appear
    bool started_ = false;
    After after_ = After::Nothing;  // what a request made while connecting asks for
    int pendingTicks_ = 0;
    QTimer flushTimer_;
};
