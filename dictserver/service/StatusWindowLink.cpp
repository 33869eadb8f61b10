#include "StatusWindowLink.h"

#include "ServerState.h"
#include "clsManger_interface.h"
#include "clsServerManger_interface.h"
#include "factory_interface.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>

namespace {
const QString kService = QStringLiteral("org.tarnlow.Hubwarden");
constexpr int kAttempts = 11;
constexpr int kStartTimeoutMs = 10'000;  // the first attempt may start the function server
constexpr int kCallTimeoutMs = 2'000;
}  // namespace

StatusWindowLink::StatusWindowLink(const QDBusConnection& bus) : bus_(bus) {
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(FlushIntervalMs);
    connect(&flushTimer_, &QTimer::timeout, this, &StatusWindowLink::flush);
}

StatusWindowLink::~StatusWindowLink() = default;

bool StatusWindowLink::connectWindow() {
    if (manager_) return true;
    if (connecting_ || (sinceFailure_.isValid() && sinceFailure_.elapsed() < RetryPauseMs)) return false;
    connecting_ = true;
    for (int attempt = 0; attempt < kAttempts && !manager_; ++attempt) {
        if (attempt) QCoreApplication::processEvents();
        OrgTarnlowFactoryInterface factory(kService, QStringLiteral("/"), bus_);
        factory.setTimeout(attempt ? kCallTimeoutMs : kStartTimeoutMs);
        QDBusReply<QDBusObjectPath> created = factory.CreateObject(QStringLiteral("clsManger"));
        if (!created.isValid()) continue;
        OrgTarnlowHubwardenClsMangerInterface owner(kService, created.value().path(), bus_);
        owner.setTimeout(kCallTimeoutMs);
        QDBusReply<QDBusObjectPath> status = owner.getDictionaryManger();
        if (!status.isValid()) continue;
        manager_ = std::make_unique<OrgTarnlowHubwardenClsServerMangerInterface>(kService, status.value().path(), bus_);
        manager_->setTimeout(kCallTimeoutMs);
    }
    connecting_ = false;
    if (!manager_) {
        sinceFailure_.start();
        return false;
    }
    sinceFailure_.invalidate();
    manager_->Show();
    manager_->SetDictVerison(ServerState::Version());
    return true;
}

void StatusWindowLink::drop() {
    manager_.reset();
    pendingTicks_ = 0;
}

void StatusWindowLink::busyTick() {
    if (!manager_) {
        connectWindow();  // this tick itself is not counted
        return;
    }
    ++pendingTicks_;
    if (!flushTimer_.isActive()) flushTimer_.start();
}

void StatusWindowLink::flush() {
    if (!manager_ || pendingTicks_ == 0) return;
    const int ticks = pendingTicks_;
    pendingTicks_ = 0;
    manager_->FillLight(BusyColour);
    auto* watcher = new QDBusPendingCallWatcher(manager_->AddTimerVal(ticks), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        if (w->isError()) drop();  // the function server has gone; the next tick reconnects
        w->deleteLater();
    });
}

void StatusWindowLink::StartServer() {
    if (started_) return;
    started_ = true;
    if (manager_) manager_->Show();
}

void StatusWindowLink::show() {
    if (!connectWindow()) return;
    if (QDBusReply<void> shown = manager_->Show(); !shown.isValid()) return drop();
    manager_->SetDictVerison(ServerState::Version());
}

void StatusWindowLink::hide() {
    if (!connectWindow()) return;
    if (QDBusReply<void> hidden = manager_->Hide(); !hidden.isValid()) drop();
}

void StatusWindowLink::toggle() {
    if (!connectWindow()) return;
    if (manager_->visible()) hide();
    else show();
}
