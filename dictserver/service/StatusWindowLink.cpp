/*
 * Links the server to its status window on the function server over D-Bus. connectWindow asks the
 * factory for a clsManger, then asks that for the dictionary manager, and keeps its path in
 * manager_; every later call is asynchronous, and a failed send drops the path. Busy ticks are
 * counted and sent in one batch by flushTimer_. A hide or toggle asked for before connecting is
 * kept in after_ and carried out once connected, while connecting_, awaitName_ and startTried_
 * decide whether a new attempt may begin.
 */
#include "StatusWindowLink.h"

#include "dictserver/engine/ServerState.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {
const QString kService = QStringLiteral("org.tarnlow.Hubwarden");
const QString kManagerInterface = QStringLiteral("org.tarnlow.Hubwarden.clsServerManger");
constexpr int kStartTimeoutMs = 10'000;  // the first attempt may start the function server
constexpr int kCallTimeoutMs = 1'000;

QDBusMessage method(const QString& path, const QString& interface, const QString& member, const QVariantList& args,
                    bool mayStart) {
    QDBusMessage m = QDBusMessage::createMethodCall(kService, path, interface, member);
    m.setArguments(args);
    // With auto-start set, the bus daemon may launch the service to deliver the call.
    m.setAutoStartService(mayStart);
    return m;
}
}  // namespace

StatusWindowLink::StatusWindowLink(const QDBusConnection& bus, bool canShow)
    : bus_(bus), canShow_(canShow), watcher_(kService, bus, QDBusServiceWatcher::WatchForRegistration) {
    // Single-shot: ticks arriving while it runs are added up and sent in one flush.
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(FlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &StatusWindowLink::flush);
    // A function server that appears later (started by the user) is used from then on.
    connect(&watcher_, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // Clears the wait set by failed(), which otherwise blocks every further attempt.
        awaitName_ = false;
        connectWindow();
    });
}

StatusWindowLink::~StatusWindowLink() = default;

void StatusWindowLink::call(const QDBusMessage& message, int timeoutMs, std::function<void(const QDBusMessage&)> onReply) {
    // Parented to this object, so a watcher still pending when it is destroyed goes with it and
    // its callback never runs.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(message, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [onReply = std::move(onReply)](QDBusPendingCallWatcher* w) {
        onReply(w->reply());
        w->deleteLater();
    });
}

void StatusWindowLink::connectWindow() {
    // No attempt while connected, while one is under way, or after a failure until the service
    // registers again.
    if (!manager_.isEmpty() || connecting_ || awaitName_) return;
    // exchange returns the previous flag and sets it, so only the first attempt since the last
    // success may start the service: mayStart true with a 10 s timeout, then false with 1 s.
    const bool mayStart = canShow_ && !std::exchange(startTried_, true);
    connecting_ = true;
    call(method(QStringLiteral("/"), QStringLiteral("org.tarnlow.Factory"), QStringLiteral("CreateObject"),
                {QStringLiteral("clsManger")}, mayStart),
         mayStart ? kStartTimeoutMs : kCallTimeoutMs, [this](const QDBusMessage& created) {
             // Either step failing ends the attempt through failed().
             if (created.type() != QDBusMessage::ReplyMessage) return failed();
             // The factory's reply holds the path of the created clsManger, asked next for the
             // manager path.
             const QString owner = created.arguments().value(0).value<QDBusObjectPath>().path();
             call(method(owner, QStringLiteral("org.tarnlow.Hubwarden.clsManger"), QStringLiteral("getDictionaryManger"), {}, false),
                  kCallTimeoutMs, [this](const QDBusMessage& status) {
                      if (status.type() != QDBusMessage::ReplyMessage) return failed();
                      connected(status.arguments().value(0).value<QDBusObjectPath>().path());
                  });
         });
}

void StatusWindowLink::connected(const QString& managerPath) {
    connecting_ = false;
    startTried_ = false;
    manager_ = managerPath;
    // Each successful connection shows the window and sends the version.
    send(QStringLiteral("Show"));
    send(QStringLiteral("SetDictVerison"), {ServerState::Version()});
    // after_ is reset before apply, so a pending action is carried out once.
    apply(std::exchange(after_, After::Nothing));
}

void StatusWindowLink::failed() {
    connecting_ = false;
    awaitName_ = true;
    // A pending hide or toggle is dropped with the failed attempt.
    after_ = After::Nothing;
}

void StatusWindowLink::drop() {
    manager_.clear();
    // Ticks counted for the lost manager are discarded; the next busyTick starts reconnecting.
    pendingTicks_ = 0;
}

void StatusWindowLink::send(const QString& member, const QVariantList& args) {
    // With no manager, the message is silently not sent.
    if (manager_.isEmpty()) return;
    call(method(manager_, kManagerInterface, member, args, false), kCallTimeoutMs, [this](const QDBusMessage& reply) {
        // The function server has gone (or stopped answering); a later request reconnects.
        if (reply.type() == QDBusMessage::ErrorMessage) drop();
    });
}

void StatusWindowLink::apply(After action) {
    switch (action) {
    case After::Nothing:
        break;
    case After::Hide:
        send(QStringLiteral("Hide"));
        break;
    case After::Toggle: {
        // Visible is read through the standard Properties.Get, whose reply wraps the value in a
        // QDBusVariant.
        QDBusMessage visible = method(manager_, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                      {kManagerInterface, QStringLiteral("Visible")}, false);
        call(visible, kCallTimeoutMs, [this](const QDBusMessage& reply) {
            // A failed read drops the link instead of guessing the window's state.
            if (reply.type() != QDBusMessage::ReplyMessage) return drop();
            if (reply.arguments().value(0).value<QDBusVariant>().variant().toBool()) send(QStringLiteral("Hide"));
            else show();
        });
        break;
    }
    }
}

void StatusWindowLink::busyTick() {
    if (manager_.isEmpty()) {
        connectWindow();  // this tick itself is not counted
        return;
    }
    ++pendingTicks_;
    // Not restarted by each tick, so a batch goes out at most FlushIntervalMs after its first
    // tick.
    if (!flushTimer_.isActive()) flushTimer_.start();
}

void StatusWindowLink::flush() {
    if (manager_.isEmpty() || pendingTicks_ == 0) return;
    send(QStringLiteral("FillLight"), {BusyColour});
    // Three ticks within one interval give one FillLight and AddTimerVal 3, and the count goes
    // back to zero.
    send(QStringLiteral("AddTimerVal"), {std::exchange(pendingTicks_, 0)});
}

void StatusWindowLink::StartServer() {
    // Only the first call sends Show; the flag stays set even when no manager was there to receive
    // it.
    if (started_) return;
    started_ = true;
    send(QStringLiteral("Show"));
}

void StatusWindowLink::show() {
    if (manager_.isEmpty()) return connectWindow();  // connecting shows the window
    send(QStringLiteral("Show"));
    send(QStringLiteral("SetDictVerison"), {ServerState::Version()});
}

void StatusWindowLink::hide() {
    if (!manager_.isEmpty()) return apply(After::Hide);
    // Remembered for connected() to apply once the manager path is known.
    after_ = After::Hide;
    connectWindow();
}

void StatusWindowLink::toggle() {
    if (!manager_.isEmpty()) return apply(After::Toggle);
    after_ = After::Toggle;
    connectWindow();
}
