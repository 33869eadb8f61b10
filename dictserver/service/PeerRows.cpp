/*
 * Listens with a QDBusServer on a fresh socket in the runtime directory, or in the temp directory
 * when there is none. Each new connection gets this object's GetData at Path and every object
 * passed to share(), whether shared before or after it connected; connections are kept in peers_
 * and disconnected when this object goes. GetData runs its statement through rowsFor on the
 * calling thread.
 */
#include "PeerRows.h"

#include "ServerState.h"
#include "common/BusyTick.h"
#include "dictserver/interface/BusServer.h"

#include <QDir>
#include <QStandardPaths>

const QString PeerRows::Path = QStringLiteral("/rows");

namespace {
QString listenAddress() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QStringLiteral("unix:tmpdir=") + (runtime.isEmpty() ? QDir::tempPath() : runtime);
}
}  // namespace

QByteArray rowsFor(ServerState& state, const QString& spSql, QString& error) {
    common::busyTick(1);
    QByteArray rows = state.access().GetRows(spSql);
    error = state.access().queryError();
    return rows;
}

PeerRows::PeerRows(ServerState& state) : state_(state), server_(listenAddress()) {
    connect(&server_, &QDBusServer::newConnection, this, [this](const QDBusConnection& connection) {
        QDBusConnection peer(connection);
        // ExportScriptableSlots puts only the Q_SCRIPTABLE slot, GetData, on the bus.
        peer.registerObject(Path, this, QDBusConnection::ExportScriptableSlots);
        for (const auto& [path, object] : shared_) peer.registerObject(path, object, QDBusConnection::ExportAdaptors);
        peers_.push_back(peer);
    });
}

PeerRows::~PeerRows() {
    for (QDBusConnection& peer : peers_) QDBusConnection::disconnectFromPeer(peer.name());
}

void PeerRows::share(const QString& path, QObject* object) {
    shared_.emplace_back(path, object);
    for (QDBusConnection& peer : peers_) peer.registerObject(path, object, QDBusConnection::ExportAdaptors);
}

QString PeerRows::address() const { return server_.isConnected() ? server_.address() : QString(); }

QByteArray PeerRows::GetData(const QString& spSql) {
    QString error;
    QByteArray rows = rowsFor(state_, spSql, error);
    // The error reply takes the place of the result, so the rows returned below are not sent.
    if (!error.isEmpty()) sendErrorReply(bus::kQueryStopped, error);
    return rows;
}
