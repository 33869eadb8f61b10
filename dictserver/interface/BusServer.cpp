#include "dictserver/interface/BusServer.h"

#include "clsOrvoWordLibrary_interface.h"
#include "clsServer_interface.h"
#include "common/MessageBox.h"
#include "dictserver/interface/RowsBlob.h"
#include "dictserver/interface/ServerEnums.h"
#include "factory_interface.h"
#include "rows_interface.h"

#include <QLoggingCategory>
#include <atomic>
#include <optional>

Q_LOGGING_CATEGORY(lcBusServer, "tarnlow.busserver")

using LibraryProxy = OrgTarnlowRIZEVIDIVAZOZIDIZOClsOrvoWordLibraryInterface;
using ServerProxy = OrgTarnlowRIZEVIDIVAZOZIDIZOClsServerInterface;
using FactoryProxy = OrgTarnlowFactoryInterface;

// Calls go to the server's unique name: a server that dies is not started again behind the
// client's back by a later call; the client sees it gone.
struct BusServer::Link {
    QDBusConnection connection;
    QString server;
    FactoryProxy factory;
    bool lost = false;
    // The server's private connection, when it offers one: the shared libraries and the record
    // rows answer there without the bus daemon's two hops.
    std::optional<QDBusConnection> peer;
    QString peerName;

    Link(const QDBusConnection& c, const QString& uniqueName)
        : connection(c), server(uniqueName), factory(uniqueName, QStringLiteral("/"), c) {
        factory.setTimeout(bus::kCallTimeoutMs);
    }
    ~Link() {
        if (peer) QDBusConnection::disconnectFromPeer(peerName);
    }
    void openPeer(const QString& address) {
        if (address.isEmpty()) return;
        static std::atomic<int> links{0};
        peerName = QStringLiteral("tarnlow-peer-%1-%2").arg(server).arg(++links);
        QDBusConnection c = QDBusConnection::connectToPeer(address, peerName);
        if (c.isConnected()) peer = c;
        else QDBusConnection::disconnectFromPeer(peerName);
    }
    // Where the objects at a path answer: the shared ones over the private connection.
    QDBusConnection route(bool shared) const { return shared && peer ? *peer : connection; }
    QString service(bool shared) const { return shared && peer ? QString() : server; }

    // The answer of a call, or `fallback` once the server is gone (said once per connection).
    template <class T>
    T answer(QDBusPendingReply<T> reply, T fallback = T()) {
        reply.waitForFinished();
        if (!reply.isError()) return reply.value();
        lose();
        return fallback;
    }
    bool done(QDBusPendingReply<> reply) {
        reply.waitForFinished();
        if (!reply.isError()) return true;
        lose();
        return false;
    }
    void lose() {
        if (lost) return;
        lost = true;
        common::showMessage(QStringLiteral("RIZEVIDIVAZOZIDIZO Server Error.Please Restart."));
    }
    // Waited for, its outcome ignored: a reply still on its way when the program ends arrives
    // while the bus library is being torn down, and is mishandled there.
    void release(const QString& path) {
        if (!lost) factory.Release(QDBusObjectPath(path)).waitForFinished();
    }
};

namespace {

class BusLibrary : public LibraryObject {
public:
    BusLibrary(std::shared_ptr<BusServer::Link> link, const QString& path, bool shared)
        : link_(std::move(link)), path_(path), p_(link_->service(shared), path, link_->route(shared)) {
        p_.setTimeout(bus::kCallTimeoutMs);
    }
    ~BusLibrary() override { link_->release(path_); }

    qint32 Count() override { return link_->answer(p_.Count(), 0); }
    QString Value(qint32 i) override { return link_->answer(p_.Value(i)); }
    QString Version() override { return link_->answer(p_.Version()); }
    int AddNew(const QString& v, qint32 id) override { return link_->answer(p_.AddNew(v, id), int(enInsertError)); }
    int CreateDB(const QString& f, int type, QString& e) override {
        QDBusPendingReply<int, QString> r = p_.CreateDB(f, type);
        r.waitForFinished();
        if (r.isError()) { link_->lose(); return -1; }
        e = r.argumentAt<1>();
        return r.argumentAt<0>();
    }
    int LoadData(const QString& f, QString& e) override {
        QDBusPendingReply<int, QString> r = p_.LoadData(f);
        r.waitForFinished();
        if (r.isError()) { link_->lose(); return -1; }
        e = r.argumentAt<1>();
        return r.argumentAt<0>();
    }
    int Save(const QString& f) override { return link_->answer(p_.Save(f), 0); }
    QList<qint32> ChangeToFixID(const QList<qint32>& c, bool g) override { return link_->answer(p_.ChangeToFixID(c, g)); }
    std::optional<QList<qint32>> Find(const QString& v, int t, int m, bool g) override {
        QDBusPendingReply<QList<qint32>, bool> r = p_.Find(v, t, m, g);
        r.waitForFinished();
        if (r.isError()) { link_->lose(); return QList<qint32>(); }
        if (!r.argumentAt<1>()) return std::nullopt;
        return r.argumentAt<0>();
    }
    qint32 FindForFullMatch(const QString& v, bool g) override { return link_->answer(p_.FindForFullMatch(v, g), 0); }
    qint32 getFixID(qint32 i) override { return link_->answer(p_.getFixID(i), 0); }
    void SetLibraryType(int t) override { link_->done(p_.SetLibraryType(t)); }
    qint32 LibraryType() override { return link_->answer(p_.LibraryType(), 0); }
    qint32 RootID() override { return link_->answer(p_.RootID(), 0); }
    qint32 LeftChieldID(qint32 i) override { return link_->answer(p_.LeftChieldID(i), 0); }
    qint32 RightChieldID(qint32 i) override { return link_->answer(p_.RightChieldID(i), 0); }
    QString TreeNodeValue(qint32 i) override { return link_->answer(p_.TreeNodeValue(i)); }
    QString getValueByFixid(qint32 id) override { return link_->answer(p_.getValueByFixid(id)); }
    qint32 FindWordExpand(const QString& w) override { return link_->answer(p_.FindWordExpand(w), 0); }
    QStringList getValuesByFixid(const QList<qint32>& ids) override {
        return link_->answer(p_.getValuesByFixid(ids), QStringList(ids.size(), QString()));
    }
    QList<qint32> FindForFullMatchAll(const QStringList& v) override {
        return link_->answer(p_.FindForFullMatchAll(v), QList<qint32>(v.size(), 0));
    }
    QList<qint32> FindWordExpandAll(const QStringList& w) override {
        return link_->answer(p_.FindWordExpandAll(w), QList<qint32>(w.size(), 0));
    }

private:
    std::shared_ptr<BusServer::Link> link_;
    QString path_;
    LibraryProxy p_;
};

// Rows come over the server's private connection when it offers one (large results then
// skip the bus daemon), else over the bus.
class BusRows : public MapReader {
public:
    BusRows(std::shared_ptr<BusServer::Link> link, ServerProxy& server) : link_(std::move(link)), server_(server) {
        if (!link_->peer) return;
        peer_ = std::make_unique<RowsProxy>(QString(), QStringLiteral("/rows"), *link_->peer);
        peer_->setTimeout(bus::kCallTimeoutMs);
    }
    // A query the server stopped at its limits answers nothing; the server serves on.
    std::unique_ptr<clsRecordset> GetData(const QString& spSql) override {
        QDBusPendingReply<QByteArray> reply = peer_ ? peer_->GetData(spSql) : server_.GetData(spSql);
        reply.waitForFinished();
        if (reply.isError() && reply.error().name() == bus::kQueryStopped) {
            qCWarning(lcBusServer) << "query stopped:" << reply.error().message();
            return nullptr;
        }
        return rowsFromBlob(link_->answer(reply));
    }

private:
    using RowsProxy = OrgTarnlowRIZEVIDIVAZOZIDIZORowsInterface;
    std::shared_ptr<BusServer::Link> link_;
    ServerProxy& server_;
    std::unique_ptr<RowsProxy> peer_;
};

}  // namespace

std::unique_ptr<BusServer> BusServer::create(const QDBusConnection& connection, QString& error) {
    if (!connection.isConnected()) {
        error = QStringLiteral("no session bus");
        return nullptr;
    }
    FactoryProxy starter(bus::kDictionaryService, QStringLiteral("/"), connection);
    starter.setTimeout(bus::kStartTimeoutMs);
    QDBusPendingReply<QDBusObjectPath> reply = starter.CreateObject(QStringLiteral("clsServer"));
    reply.waitForFinished();
    if (reply.isError()) {
        error = reply.error().message();
        return nullptr;
    }
    auto link = std::make_shared<Link>(connection, reply.reply().service());
    return std::unique_ptr<BusServer>(new BusServer(link, reply.value().path()));
}

BusServer::BusServer(std::shared_ptr<Link> link, const QString& path)
    : link_(std::move(link)), path_(path),
      server_(std::make_unique<ServerProxy>(link_->server, path, link_->connection)) {
    server_->setTimeout(bus::kCallTimeoutMs);
    link_->openPeer(link_->answer(server_->PeerAddress()));
    rows_ = std::make_unique<BusRows>(link_, *server_);
}

BusServer::~BusServer() { link_->release(path_); }

bool BusServer::lost() const { return link_->lost; }

std::shared_ptr<LibraryObject> BusServer::library(const QString& path, bool shared) {
    if (path.isEmpty()) return nullptr;
    return std::make_shared<BusLibrary>(link_, path, shared);
}

std::shared_ptr<LibraryObject> BusServer::getEnglishLib() { return library(link_->answer(server_->getEnglishLib()).path(), true); }
std::shared_ptr<LibraryObject> BusServer::getChineseLib() { return library(link_->answer(server_->getChineseLib()).path(), true); }
std::shared_ptr<LibraryObject> BusServer::CreateNewLib() { return library(link_->answer(server_->CreateNewLib()).path(), false); }
void BusServer::StartServer() { link_->done(server_->StartServer()); }
void BusServer::ShowServer() { link_->done(server_->ShowServer()); }
void BusServer::CloseServer() { link_->done(server_->CloseServer()); }
void BusServer::HideServer() { link_->done(server_->HideServer()); }
void BusServer::ChangShowHide() { link_->done(server_->ChangShowHide()); }

void BusServer::AddFirstECMap(qint32 iEid, qint32 iCid, QString& spOutError) {
    QDBusPendingReply<QString> r = server_->AddFirstECMap(iEid, iCid, spOutError);
    r.waitForFinished();
    if (r.isError()) link_->lose();
    else spOutError = r.value();
}
