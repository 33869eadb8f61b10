#include "dictserver/interface/BusServer.h"

#include "clsServer_interface.h"
#include "common/MessageBox.h"
#include "dictserver/interface/PeerConnection.h"
#include "dictserver/interface/RowsBlob.h"
#include "dictserver/interface/ServerEnums.h"
#include "factory_interface.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBusServer, "tarnlow.busserver")

using ServerProxy = OrgTarnlowRIZEVIDIVAZOZIDIZOClsServerInterface;
using FactoryProxy = OrgTarnlowFactoryInterface;

// Calls go to the server's unique name: a server that dies is not started again behind the
// client's back by a later call; the client sees it gone.
struct BusServer::Link {
    QDBusConnection connection;
    QString server;
    FactoryProxy factory;
    int timeoutMs;
    bool lost = false;
    // The server's private connection, when it offers one: the shared libraries and the record
    // rows answer there without the bus daemon's two hops.
    std::unique_ptr<PeerConnection> peer;

    Link(const QDBusConnection& c, const QString& uniqueName, int callTimeoutMs)
        : connection(c), server(uniqueName), factory(uniqueName, QStringLiteral("/"), c), timeoutMs(callTimeoutMs) {
        factory.setTimeout(timeoutMs);
    }

    // The private connection at `address`, once it has answered: a server with no room for
    // another connection closes it at once, and the bus serves instead.
    void openPeer(const QString& address) {
        peer = PeerConnection::open(address, timeoutMs);
        QString errorName;
        if (peer && !peer->call(QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"), {},
                                timeoutMs, errorName))
            peer.reset();
    }

    // One call to the object at `path`: over the private connection for the objects shared
    // there, else over the bus. Nothing, with the error's name, when the call failed.
    std::optional<QVariantList> call(bool shared, const QString& path, const QString& interface, const QString& member,
                                     const QVariantList& args, QString& errorName) {
        if (lost) {
            errorName = QStringLiteral("org.freedesktop.DBus.Error.NoServer");
            return std::nullopt;
        }
        if (shared && peer) return peer->call(path, interface, member, args, timeoutMs, errorName);
        QDBusMessage m = QDBusMessage::createMethodCall(server, path, interface, member);
        m.setArguments(args);
        const QDBusMessage reply = connection.call(m, QDBus::Block, timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage) return reply.arguments();
        errorName = reply.errorName();
        return std::nullopt;
    }
    // The same, the server taken as lost when the call fails.
    std::optional<QVariantList> ask(bool shared, const QString& path, const QString& interface, const QString& member,
                                    const QVariantList& args) {
        QString errorName;
        std::optional<QVariantList> values = call(shared, path, interface, member, args, errorName);
        if (!values) lose();
        return values;
    }

    // The answer of a call made by `call`, or an empty value once the server is gone (said once
    // per connection); a server known to be gone is not asked again.
    template <class Call>
    auto answer(Call call) {
        using Value = decltype(call().value());
        if (lost) return Value();
        auto reply = call();
        reply.waitForFinished();
        if (!reply.isError()) return reply.value();
        lose();
        return Value();
    }
    template <class Call>
    bool done(Call call) {
        if (lost) return false;
        QDBusPendingReply<> reply = call();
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
        : link_(std::move(link)), path_(path), shared_(shared) {}
    ~BusLibrary() override { link_->release(path_); }

    qint32 Count() override { return one<qint32>(QStringLiteral("Count"), {}); }
    QString Value(qint32 i) override { return one<QString>(QStringLiteral("Value"), {i}); }
    QString Version() override { return one<QString>(QStringLiteral("Version"), {}); }
    int AddNew(const QString& v, qint32 id) override { return one<int>(QStringLiteral("AddNew"), {v, id}, int(enInsertError)); }
    int CreateDB(const QString& f, const clsVersion& v, int type, QString& e) override {
        QByteArray header;
        v.SaveData(header);
        return withError(QStringLiteral("CreateDB"), {f, header, type}, e);
    }
    int LoadData(const QString& f, QString& e) override { return withError(QStringLiteral("LoadData"), {f}, e); }
    int Save(const QString& f) override { return one<int>(QStringLiteral("Save"), {f}); }
    QList<qint32> ChangeToFixID(const QList<qint32>& c, bool g) override {
        return inBatches(c, [&](const QList<qint32>& part) {
            return one<QList<qint32>>(QStringLiteral("ChangeToFixID"), {QVariant::fromValue(part), g});
        });
    }
    std::optional<QList<qint32>> Find(const QString& v, int t, int m, bool g) override {
        const auto r = ask(QStringLiteral("Find"), {v, t, m, g});
        if (!r) return QList<qint32>();
        if (!r->value(1).toBool()) return std::nullopt;
        return qdbus_cast<QList<qint32>>(r->value(0));
    }
    qint32 FindForFullMatch(const QString& v, bool g) override { return one<qint32>(QStringLiteral("FindForFullMatch"), {v, g}); }
    qint32 getFixID(qint32 i) override { return one<qint32>(QStringLiteral("getFixID"), {i}); }
    void SetLibraryType(int t) override { ask(QStringLiteral("SetLibraryType"), {t}); }
    qint32 LibraryType() override { return one<qint32>(QStringLiteral("LibraryType"), {}); }
    qint32 RootID() override { return one<qint32>(QStringLiteral("RootID"), {}); }
    qint32 LeftChieldID(qint32 i) override { return one<qint32>(QStringLiteral("LeftChieldID"), {i}); }
    qint32 RightChieldID(qint32 i) override { return one<qint32>(QStringLiteral("RightChieldID"), {i}); }
    QString TreeNodeValue(qint32 i) override { return one<QString>(QStringLiteral("TreeNodeValue"), {i}); }
    QString getValueByFixid(qint32 id) override { return one<QString>(QStringLiteral("getValueByFixid"), {id}); }
    qint32 FindWordExpand(const QString& w) override { return one<qint32>(QStringLiteral("FindWordExpand"), {w}); }
    QStringList getValuesByFixid(const QList<qint32>& ids) override {
        return inBatches(ids, [&](const QList<qint32>& part) {
            return one<QStringList>(QStringLiteral("getValuesByFixid"), {QVariant::fromValue(part)}, QStringList(part.size(), QString()));
        });
    }
    QList<qint32> FindForFullMatchAll(const QStringList& v) override {
        return inBatches(v, [&](const QStringList& part) {
            return one<QList<qint32>>(QStringLiteral("FindForFullMatchAll"), {part}, QList<qint32>(part.size(), 0));
        });
    }
    QList<qint32> FindWordExpandAll(const QStringList& w) override {
        return inBatches(w, [&](const QStringList& part) {
            return one<QList<qint32>>(QStringLiteral("FindWordExpandAll"), {part}, QList<qint32>(part.size(), 0));
        });
    }

private:
    std::optional<QVariantList> ask(const QString& member, const QVariantList& args) {
        return link_->ask(shared_, path_, QString::fromLatin1(bus::kLibraryInterface), member, args);
    }
    // The first value answered, or `fallback` once the server is gone.
    template <class T>
    T one(const QString& member, const QVariantList& args, T fallback = T()) {
        const auto r = ask(member, args);
        return r && !r->isEmpty() ? qdbus_cast<T>(r->first()) : fallback;
    }
    // The answers to `call` for each part of `list` the server takes in one call, joined.
    template <class List, class Call>
    static auto inBatches(const List& list, Call call) -> decltype(call(list)) {
        if (list.size() <= bus::kMaxBatch) return call(list);
        decltype(call(list)) all;
        for (qsizetype at = 0; at < list.size(); at += bus::kMaxBatch) all += call(list.mid(at, bus::kMaxBatch));
        return all;
    }
    int withError(const QString& member, const QVariantList& args, QString& error) {
        const auto r = ask(member, args);
        if (!r) return -1;
        error = r->value(1).toString();
        return r->value(0).toInt();
    }

    std::shared_ptr<BusServer::Link> link_;
    QString path_;
    bool shared_;
};

// Rows come over the server's private connection when it offers one (large results then
// skip the bus daemon), else over the bus.
class BusRows : public MapReader {
public:
    BusRows(std::shared_ptr<BusServer::Link> link, const QString& serverPath)
        : link_(std::move(link)), serverPath_(serverPath) {}
    // A query the server stopped at its limits answers nothing; the server serves on.
    std::unique_ptr<clsRecordset> GetData(const QString& spSql) override {
        const bool peer = link_->peer != nullptr;
        QString errorName;
        const auto r = link_->call(peer, peer ? QString::fromLatin1(bus::kRowsPath) : serverPath_,
                                   QString::fromLatin1(peer ? bus::kRowsInterface : ServerProxy::staticInterfaceName()),
                                   QStringLiteral("GetData"), {spSql}, errorName);
        if (!r && errorName == bus::kQueryStopped) {
            qCWarning(lcBusServer) << "query stopped:" << spSql;
            return nullptr;
        }
        if (!r) link_->lose();
        const QVariant rows = r ? r->value(0) : QVariant();
        if (rows.metaType() == QMetaType::fromType<QDBusUnixFileDescriptor>())
            return rowsFromFile(rows.value<QDBusUnixFileDescriptor>());
        return rowsFromBlob(rows.toByteArray());
    }

private:
    std::shared_ptr<BusServer::Link> link_;
    QString serverPath_;
};

}  // namespace

std::unique_ptr<BusServer> BusServer::create(const QDBusConnection& connection, QString& error, int callTimeoutMs) {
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
    auto link = std::make_shared<Link>(connection, reply.reply().service(), callTimeoutMs);
    return std::unique_ptr<BusServer>(new BusServer(link, reply.value().path()));
}

BusServer::BusServer(std::shared_ptr<Link> link, const QString& path)
    : link_(std::move(link)), path_(path),
      server_(std::make_unique<ServerProxy>(link_->server, path, link_->connection)) {
    server_->setTimeout(link_->timeoutMs);
    if (const QString address = link_->answer([&] { return server_->PeerAddress(); }); !address.isEmpty() && !link_->lost)
        link_->openPeer(address);
    rows_ = std::make_unique<BusRows>(link_, path);
}

BusServer::~BusServer() { link_->release(path_); }

bool BusServer::lost() const { return link_->lost; }

std::shared_ptr<LibraryObject> BusServer::library(const QString& path, bool shared) {
    if (path.isEmpty()) return nullptr;
    return std::make_shared<BusLibrary>(link_, path, shared);
}

std::shared_ptr<LibraryObject> BusServer::getEnglishLib() {
    return library(link_->answer([&] { return server_->getEnglishLib(); }).path(), true);
}
std::shared_ptr<LibraryObject> BusServer::getChineseLib() {
    return library(link_->answer([&] { return server_->getChineseLib(); }).path(), true);
}
std::shared_ptr<LibraryObject> BusServer::CreateNewLib() {
    return library(link_->answer([&] { return server_->CreateNewLib(); }).path(), false);
}
void BusServer::StartServer() { link_->done([&] { return server_->StartServer(); }); }
void BusServer::ShowServer() { link_->done([&] { return server_->ShowServer(); }); }
void BusServer::CloseServer() { link_->done([&] { return server_->CloseServer(); }); }
void BusServer::HideServer() { link_->done([&] { return server_->HideServer(); }); }
void BusServer::ChangShowHide() { link_->done([&] { return server_->ChangShowHide(); }); }

void BusServer::AddFirstECMap(qint32 iEid, qint32 iCid, QString& spOutError) {
    const QString result = link_->answer([&] { return server_->AddFirstECMap(iEid, iCid, spOutError); });
    if (!link_->lost) spOutError = result;
}
