#include "PeerRows.h"

#include "ServerState.h"
#include "common/BusyTick.h"
#include "dictserver/interface/RowsBlob.h"

#include <QDir>
#include <QStandardPaths>

const QString PeerRows::Path = QStringLiteral("/rows");

namespace {
QString listenAddress() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QStringLiteral("unix:tmpdir=") + (runtime.isEmpty() ? QDir::tempPath() : runtime);
}
}  // namespace

QByteArray rowsFor(ServerState& state, const QString& spSql) {
    common::busyTick(1);
    return rowsToBlob(state.access().GetData(spSql).get());
}

PeerRows::PeerRows(ServerState& state) : state_(state), server_(listenAddress()) {
    connect(&server_, &QDBusServer::newConnection, this, [this](const QDBusConnection& connection) {
        QDBusConnection peer(connection);
        peer.registerObject(Path, this, QDBusConnection::ExportScriptableSlots);
        peers_.push_back(peer);
    });
}

PeerRows::~PeerRows() {
    for (QDBusConnection& peer : peers_) QDBusConnection::disconnectFromPeer(peer.name());
}

QString PeerRows::address() const { return server_.isConnected() ? server_.address() : QString(); }

QByteArray PeerRows::GetData(const QString& spSql) { return rowsFor(state_, spSql); }
