// quenvault: the dictionary server. Started by the bus when a client first asks for one of its
// objects; loads the dictionary, then takes its name and serves until the last object is gone.
#include "CloseQuestion.h"
#include "FactoryObject.h"
#include "LibraryBusObject.h"
#include "ObjectRegistry.h"
#include "PeerServer.h"
#include "QueryWorker.h"
#include "ServerBusObject.h"
#include "dictserver/engine/ServerState.h"
#include "StandInPerson.h"
#include "StatusWindowLink.h"
#include "common/BusyTick.h"
#include "common/QtChinese.h"
#include "common/widgets/WidgetMessagePresenter.h"
#include "dictserver/interface/BusServer.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <optional>

namespace {
constexpr int kIdleExitMs = 30'000;
// How long a server that has let its name go still answers requests already on their way.
constexpr int kLeaveGraceMs = 500;
}

int main(int argc, char** argv) {
    // Every client's connection takes a descriptor: the server may have all it is allowed.
    raiseDescriptorLimit();
    // Reading the word libraries is most of a start: it begins before anything else is set up,
    // in the folder the system says this program is in (the start reads them again should the
    // application name another).
    ServerState::LibraryFiles libraries;
    if (const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath(); !folder.isEmpty())
        libraries = ServerState::readLibraries(folder);
    // Record sets of many rows are built and dropped at every request: keep that memory in the
    // heap for the next one instead of mapping fresh pages (and faulting them in) each time.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    // Message boxes on a desktop; the log (stderr) when headless.
    const bool display = qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool desktop = display && platform != "offscreen";
    // The status window can show where there is a display, or a platform chosen that needs none.
    const bool windowCanShow = display || (!platform.isEmpty() && platform != "xcb" && !platform.startsWith("wayland"));
    std::unique_ptr<QCoreApplication> application;
    if (desktop) application = std::make_unique<QApplication>(argc, argv);
    else application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    common::WidgetMessagePresenter boxes;
    if (desktop) {
        QApplication::setQuitOnLastWindowClosed(false);
        common::installQtChinese(app);
        common::setMessagePresenter(&boxes);
    }
    std::optional<StandInPerson> standIn = StandInPerson::fromScript(qgetenv("QUENVAULT_STAND_IN"));
    if (standIn) common::setMessagePresenter(&*standIn);
    CloseQuestion closing(desktop || standIn);
    QObject::connect(&closing, &CloseQuestion::closeConfirmed, &app, &QCoreApplication::quit);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "quenvault: no session bus\n");
        return 1;
    }
    // A server started by the bus must not outlive it.
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                QStringLiteral("Disconnected"), &app, SLOT(quit()));

    StatusWindowLink status(bus, windowCanShow);
    common::setBusyTickHook([&status](int) { status.busyTick(); });
    ServerState state(QCoreApplication::applicationDirPath());
    if (!state.start(std::move(libraries))) return 1;

    auto english = LibraryBusObject::shared(state.englishLib());
    auto chinese = LibraryBusObject::shared(state.chineseLib());
    bus.registerObject(ServerBusObject::EnglishPath, english.get(), QDBusConnection::ExportAdaptors);
    bus.registerObject(ServerBusObject::ChinesePath, chinese.get(), QDBusConnection::ExportAdaptors);

    PeerServer::Limits peerLimits;
    // Tests shorten the time a connection has to say who it is.
    if (const int ms = qEnvironmentVariableIntValue("QUENVAULT_PEER_AUTH_MS"); ms > 0) peerLimits.authTimeoutMs = ms;
    QueryWorker queries(state.databasePath());
    PeerServer peers(queries, peerLimits);
    peers.share(ServerBusObject::EnglishPath, *english);
    peers.share(ServerBusObject::ChinesePath, *chinese);
    ObjectRegistry registry(bus);
    FactoryObject factory(registry, [&](const QString& className, const QString& owner) -> std::unique_ptr<QObject> {
        if (className == QLatin1String("clsServer"))
            return std::make_unique<ServerBusObject>(state, status, peers, queries, closing, bus, owner);
        return nullptr;
    });
    bus.registerObject(QStringLiteral("/"), &factory, QDBusConnection::ExportScriptableSlots);
    // The name goes first: a client arriving from now on starts a new server, while a request
    // sent before still reaches this one and is served; it ends once nothing is left to serve.
    QObject::connect(&registry, &ObjectRegistry::lastObjectGone, &app, [&] {
        bus.unregisterService(bus::kDictionaryService);
        QTimer::singleShot(kLeaveGraceMs, &app, [&] {
            if (registry.isEmpty()) app.quit();
        });
    });

    // The name is taken only now: a client's first request waits until the dictionary is loaded.
    if (!bus.registerService(bus::kDictionaryService)) {
        std::fprintf(stderr, "quenvault: %s is already served\n", qPrintable(bus::kDictionaryService));
        return 1;
    }
    // A call that creates no object (a bare property read) starts the server too; with nothing
    // to serve it does not stay.
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, &app, [&] {
        if (registry.isEmpty()) app.quit();
    });
    const int idleMs = qEnvironmentVariableIntValue("QUENVAULT_IDLE_EXIT_MS");
    idle.start(idleMs > 0 ? idleMs : kIdleExitMs);

    // Tests of clients that lose their server set these: the server dies, or stops answering,
    // at that busy tick of serving, a chosen moment instead of a timed one.
    const int killAtTick = qEnvironmentVariableIntValue("QUENVAULT_KILL_AT_TICK");
    const int stopAtTick = qEnvironmentVariableIntValue("QUENVAULT_STOP_AT_TICK");
    int ticks = 0;
    common::setBusyTickHook([&status, &ticks, killAtTick, stopAtTick](int) {
        ++ticks;
        if (ticks == killAtTick) ::raise(SIGKILL);
        if (ticks == stopAtTick) ::raise(SIGSTOP);
        status.busyTick();
    });
    const int rc = app.exec();
    common::setBusyTickHook(nullptr);
    common::setMessagePresenter(nullptr);
    return rc;
}
