/*
 * Serves one client's clsServer calls. Every method first checks fromOwner: a non-owner gets "/"
 * paths, an empty string or empty bytes, or nothing happens. CreateNewLib registers libraries
 * under numbered /NewLib paths and records them, and the destructor unregisters and deletes them.
 * GetData hands its SQL to the QueryWorker and sends the D-Bus reply later from the worker's
 * callback.
 */
#include "ServerBusObject.h"

#include "CallerCheck.h"
#include "CloseQuestion.h"
#include "LibraryBusObject.h"
#include "PeerServer.h"
#include "QueryWorker.h"
#include "StatusWindowLink.h"
#include "clsServer_adaptor.h"
#include "dictserver/engine/ServerState.h"
#include "dictserver/interface/BusServer.h"


const QString ServerBusObject::EnglishPath = QStringLiteral("/EnglishLib");
const QString ServerBusObject::ChinesePath = QStringLiteral("/ChineseLib");
// Shared by every ServerBusObject, so created paths are unique across clients; the first is
// /NewLib/1.
quint64 ServerBusObject::nextLibrary_ = 0;

ServerBusObject::ServerBusObject(ServerState& state, StatusWindowLink& status, PeerServer& peers, QueryWorker& queries,
                                 CloseQuestion& closing, const QDBusConnection& bus, const QString& owner)
    : state_(state), status_(status), peers_(peers), queries_(queries), closing_(closing), bus_(bus), owner_(owner) {
    // The adaptor is a Qt child of this object, exports its methods on the bus and is deleted with
    // it.
    new ClsServerAdaptor(this);
}

ServerBusObject::~ServerBusObject() {
    for (const QString& path : createdLibraries_) {
        // The pointer is fetched before unregistering, while the path still resolves to the
        // object.
        QObject* library = bus_.objectRegisteredAt(path);
        bus_.unregisterObject(path);
        delete library;
    }
}

// Calls made directly in-process pass; a D-Bus call passes only when callerOwns accepts its
// message against owner_.
bool ServerBusObject::fromOwner() { return !calledFromDBus() || callerOwns(message(), connection(), owner_); }

QDBusObjectPath ServerBusObject::getEnglishLib() { return QDBusObjectPath(fromOwner() ? EnglishPath : QStringLiteral("/")); }
QDBusObjectPath ServerBusObject::getChineseLib() { return QDBusObjectPath(fromOwner() ? ChinesePath : QStringLiteral("/")); }

QDBusObjectPath ServerBusObject::CreateNewLib() {
    if (!fromOwner()) return QDBusObjectPath(QStringLiteral("/"));
    // Incremented before use, and also when registration then fails, so a number is never handed
    // out twice.
    const QString path = QStringLiteral("/NewLib/%1").arg(++nextLibrary_);
    auto library = LibraryBusObject::created(owner_, [this](const QString& file) { return state_.servesFile(file); });
    // The unique_ptr still owns the library here, so a failed registration frees it on return.
    if (!bus_.registerObject(path, library.get(), QDBusConnection::ExportAdaptors)) return QDBusObjectPath(QStringLiteral("/"));
    library.release();  // deleted with this object, or at its unregistration above
    // Recorded so the destructor can unregister and delete it.
    createdLibraries_.push_back(path);
    return QDBusObjectPath(path);
}

void ServerBusObject::StartServer() {
    if (fromOwner()) status_.StartServer();
}
void ServerBusObject::ShowServer() {
    if (fromOwner()) status_.show();
}
void ServerBusObject::HideServer() {
    if (fromOwner()) status_.hide();
}
void ServerBusObject::ChangShowHide() {
    if (fromOwner()) status_.toggle();
}

void ServerBusObject::CloseServer() {
    if (fromOwner()) closing_.ask();
}

QString ServerBusObject::AddFirstECMap(int iEid, int iCid, const QString& spOutError) {
    if (!fromOwner()) return spOutError;
    // The caller's string is copied in, possibly rewritten by state_, and returned; a non-owner
    // gets its own string back unchanged.
    QString result = spOutError;
    state_.AddFirstECMap(iEid, iCid, result);
    return result;
}

QByteArray ServerBusObject::GetData(const QString& spSql) {
    if (!fromOwner()) return {};
    // Off the loop, as a private connection's queries are: the answer goes out with the rows.
    setDelayedReply(true);
    // The connection and message are captured by value because the call context is only valid
    // during this call.
    queries_.run(spSql, [bus = connection(), call = message()](const QByteArray& rows, const QString& error) {
        // An empty error means success and the rows go back as the reply; otherwise an error reply
        // named bus::kQueryStopped carries the text.
        bus.send(error.isEmpty() ? call.createReply(QVariant(rows)) : call.createErrorReply(bus::kQueryStopped, error));
    });
    return {};
}

QString ServerBusObject::PeerAddress() { return fromOwner() ? peers_.address() : QString(); }
