/*
 * Serves private peer connections with libdbus directly. Loop ties libdbus's sockets and timers to
 * Qt notifiers and timers, and its filter passes each method call on a known connection to
 * answer(). GetData runs on the QueryWorker and is answered later in queried(), with the rows sent
 * as a file when the peer accepts descriptors; library members are looked up in kMembers and run
 * at once on the LibraryBusObject shared at the call's path. clients_ holds each connection's
 * state, and dispatch() takes one message per turn, only after the Unix user is admitted, and not
 * while a query is pending or the client is behind in reading its replies.
 */
#include "PeerServer.h"

#include "LibraryBusObject.h"
#include "QueryWorker.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/interface/PeerWire.h"
#include "dictserver/interface/RowsBlob.h"

#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <dbus/dbus.h>
#include <linux/sockios.h>
#include <string_view>
#include <utility>
#include <sys/ioctl.h>
#include <sys/resource.h>

namespace {

// unix:tmpdir has libdbus make a fresh socket name inside that directory.
QString listenAddress() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QStringLiteral("unix:tmpdir=") + (runtime.isEmpty() ? QDir::tempPath() : runtime);
}

// The members of a shared library, each with the signature of what it takes.
using Args = QVariantList;
using Library = LibraryBusObject;
// in is the exact D-Bus signature the call must carry, checked by answer() before run() indexes
// the arguments; run returns the reply's values in order.
struct Member {
    std::string_view name, in;
    Args (*run)(Library&, const Args&);
};
QList<int> ints(const QVariant& v) { return v.value<QList<int>>(); }
// Only int lists and string lists count toward kMaxBatch; every other argument counts as 0.
qsizetype listLength(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<QList<int>>()) return ints(v).size();
    return v.typeId() == QMetaType::QStringList ? v.toStringList().size() : 0;
}
QVariant intsValue(const QList<int>& list) { return QVariant::fromValue(list); }

// For example, a call to AddNew must carry "si", so a[0] is a string and a[1] an int. CreateDB and
// LoadData answer with the result and the error text, Find with the list and the found flag, and
// SetLibraryType with no values.
constexpr Member kMembers[] = {
    {"Count", "", [](Library& l, const Args&) -> Args { return {l.Count()}; }},
    {"Value", "i", [](Library& l, const Args& a) -> Args { return {l.Value(a[0].toInt())}; }},
    {"Version", "", [](Library& l, const Args&) -> Args { return {l.Version()}; }},
    {"AddNew", "si", [](Library& l, const Args& a) -> Args { return {l.AddNew(a[0].toString(), a[1].toInt())}; }},
    {"CreateDB", "sayi", [](Library& l, const Args& a) -> Args {
         QString error;
         const int r = l.CreateDB(a[0].toString(), a[1].toByteArray(), a[2].toInt(), error);
         return {r, error};
     }},
    {"LoadData", "s", [](Library& l, const Args& a) -> Args {
         QString error;
         const int r = l.LoadData(a[0].toString(), error);
         return {r, error};
     }},
    {"Save", "s", [](Library& l, const Args& a) -> Args { return {l.Save(a[0].toString())}; }},
    {"ChangeToFixID", "aib", [](Library& l, const Args& a) -> Args { return {intsValue(l.ChangeToFixID(ints(a[0]), a[1].toBool()))}; }},
    {"Find", "siib", [](Library& l, const Args& a) -> Args {
         bool found = false;
         const QList<int> r = l.Find(a[0].toString(), a[1].toInt(), a[2].toInt(), a[3].toBool(), found);
         return {intsValue(r), found};
     }},
    {"FindForFullMatch", "sb", [](Library& l, const Args& a) -> Args { return {l.FindForFullMatch(a[0].toString(), a[1].toBool())}; }},
    {"getFixID", "i", [](Library& l, const Args& a) -> Args { return {l.getFixID(a[0].toInt())}; }},
    {"SetLibraryType", "i", [](Library& l, const Args& a) -> Args { l.SetLibraryType(a[0].toInt()); return {}; }},
    {"LibraryType", "", [](Library& l, const Args&) -> Args { return {l.LibraryType()}; }},
    {"RootID", "", [](Library& l, const Args&) -> Args { return {l.RootID()}; }},
    {"LeftChieldID", "i", [](Library& l, const Args& a) -> Args { return {l.LeftChieldID(a[0].toInt())}; }},
    {"RightChieldID", "i", [](Library& l, const Args& a) -> Args { return {l.RightChieldID(a[0].toInt())}; }},
    {"TreeNodeValue", "i", [](Library& l, const Args& a) -> Args { return {l.TreeNodeValue(a[0].toInt())}; }},
    {"getValueByFixid", "i", [](Library& l, const Args& a) -> Args { return {l.getValueByFixid(a[0].toInt())}; }},
    {"FindWordExpand", "s", [](Library& l, const Args& a) -> Args { return {l.FindWordExpand(a[0].toString())}; }},
    {"getValuesByFixid", "ai", [](Library& l, const Args& a) -> Args { return {l.getValuesByFixid(ints(a[0]))}; }},
    {"FindForFullMatchAll", "as", [](Library& l, const Args& a) -> Args { return {intsValue(l.FindForFullMatchAll(a[0].toStringList()))}; }},
    {"FindWordExpandAll", "as", [](Library& l, const Args& a) -> Args { return {intsValue(l.FindWordExpandAll(a[0].toStringList()))}; }},
};

// A linear search by member name; nullptr for a name that is not in the table.
const Member* findMember(std::string_view name) {
    const auto m = std::find_if(std::begin(kMembers), std::end(kMembers), [&](const Member& m) { return m.name == name; });
    return m == std::end(kMembers) ? nullptr : m;
}

// False for a null header field, which libdbus gives when a message has no such field.
bool named(const char* s, std::string_view name) { return s && name == s; }

// nullptr when the answer cannot be packed (memory, or a descriptor to pass, ran out).
DBusMessage* packed(DBusMessage* call, const Args& values) {
    // A method return addressed to call; when peerwire::append refuses a value, the half-filled
    // reply is discarded rather than sent.
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (reply && !peerwire::append(reply, values)) {
        dbus_message_unref(reply);
        return nullptr;
    }
    return reply;
}

DBusMessage* replyWith(DBusMessage* call, const Args& values) {
    if (DBusMessage* reply = packed(call, values)) return reply;
    // Falls back to a NoMemory error so the caller still gets an answer.
    return dbus_message_new_error(call, DBUS_ERROR_NO_MEMORY, "the answer could not be packed");
}

// Bytes written to the client's socket that it has not read yet.
int unreadOnSocket(DBusConnection* connection) {
    // SIOCOUTQ gives the bytes still queued on the socket; any failure counts as nothing unread.
    int fd = -1, bytes = 0;
    if (!dbus_connection_get_socket(connection, &fd) || ::ioctl(fd, SIOCOUTQ, &bytes) != 0) return 0;
    return bytes;
}

// How often held clients are tried again, in milliseconds.
constexpr int kHeldCheckMs = 20;

}  // namespace

// libdbus's sockets and timers in this thread's event loop. A watch or timer goes with
// deleteLater: libdbus may drop it from inside its own handler.
struct PeerServer::Loop {
    // Passed to libdbus as the data of the watch and timeout functions, and freed through
    // freeContext.
    struct Context {
        PeerServer* server;
        DBusConnection* connection;  // nullptr for the listening socket
    };

    // One QSocketNotifier for each direction libdbus asks for, all on the watch's descriptor and
    // parented to the server; the list is stored as the watch's data so that toggle and remove can
    // find it.
    static dbus_bool_t addWatch(DBusWatch* watch, void* data) {
        auto* context = static_cast<Context*>(data);
        const unsigned flags = dbus_watch_get_flags(watch);
        auto* notifiers = new std::vector<QSocketNotifier*>;
        for (const auto& [flag, type] : {std::pair{DBUS_WATCH_READABLE, QSocketNotifier::Read},
                                         std::pair{DBUS_WATCH_WRITABLE, QSocketNotifier::Write}}) {
            if (!(flags & flag)) continue;
            auto* n = new QSocketNotifier(dbus_watch_get_unix_fd(watch), type, context->server);
            QObject::connect(n, &QSocketNotifier::activated, context->server, [watch, context, flag = flag] {
                // libdbus reads or writes here, and any message it read is then dispatched; the
                // listening socket has no connection, so its activity only accepts new ones.
                dbus_watch_handle(watch, flag);
                if (context->connection) context->server->dispatch(context->connection);
            });
            notifiers->push_back(n);
        }
        dbus_watch_set_data(watch, notifiers, [](void* p) {
            auto* notifiers = static_cast<std::vector<QSocketNotifier*>*>(p);
            for (QSocketNotifier* n : *notifiers) {
                n->setEnabled(false);
                n->deleteLater();
            }
            delete notifiers;
        });
        // A watch may arrive disabled, so the notifiers take on its state at once.
        toggleWatch(watch, data);
        return true;
    }
    // Replacing the data runs the free function set in addWatch, which retires the notifiers.
    static void removeWatch(DBusWatch* watch, void*) { dbus_watch_set_data(watch, nullptr, nullptr); }
    static void toggleWatch(DBusWatch* watch, void*) {
        if (auto* notifiers = static_cast<std::vector<QSocketNotifier*>*>(dbus_watch_get_data(watch)))
            for (QSocketNotifier* n : *notifiers) n->setEnabled(dbus_watch_get_enabled(watch));
    }

    // The QTimer repeats, calling dbus_timeout_handle every interval while libdbus keeps the
    // timeout enabled; enabling restarts it with the current interval.
    static dbus_bool_t addTimeout(DBusTimeout* timeout, void* data) {
        auto* timer = new QTimer(static_cast<Context*>(data)->server);
        QObject::connect(timer, &QTimer::timeout, timer, [timeout] { dbus_timeout_handle(timeout); });
        dbus_timeout_set_data(timeout, timer, [](void* p) {
            auto* t = static_cast<QTimer*>(p);
            t->stop();
            t->deleteLater();
        });
        toggleTimeout(timeout, data);
        return true;
    }
    // As with watches, clearing the data stops the timer and retires it.
    static void removeTimeout(DBusTimeout* timeout, void*) { dbus_timeout_set_data(timeout, nullptr, nullptr); }
    static void toggleTimeout(DBusTimeout* timeout, void*) {
        auto* timer = static_cast<QTimer*>(dbus_timeout_get_data(timeout));
        if (!timer) return;
        if (dbus_timeout_get_enabled(timeout)) timer->start(dbus_timeout_get_interval(timeout));
        else timer->stop();
    }

    static void freeContext(void* p) { delete static_cast<Context*>(p); }

    static void newConnection(DBusServer*, DBusConnection* connection, void* data) {
        static_cast<PeerServer*>(data)->accept(connection);
    }
    // Messages left to dispatch once libdbus returns to the event loop.
    static void dispatchStatus(DBusConnection* connection, DBusDispatchStatus status, void* data) {
        // Only pending messages need a dispatch; every other status needs nothing.
        if (status != DBUS_DISPATCH_DATA_REMAINS) return;
        auto* server = static_cast<PeerServer*>(data);
        QMetaObject::invokeMethod(server, [server, connection] { server->dispatch(connection); }, Qt::QueuedConnection);
    }
    static DBusHandlerResult filter(DBusConnection* connection, DBusMessage* message, void* data) {
        auto* server = static_cast<PeerServer*>(data);
        // libdbus reports a peer's hang-up as this local signal; the drop is queued so the
        // connection is not closed inside its own dispatch.
        if (dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
            QMetaObject::invokeMethod(server, [server, connection] { server->drop(connection); }, Qt::QueuedConnection);
            return DBUS_HANDLER_RESULT_HANDLED;
        }
        Client* client = server->client(connection);
        // Replies, signals, and messages on connections not in clients_ are left to libdbus.
        if (!client || dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        bool later = false;
        DBusMessage* reply = server->answer(*client, message, later);
        // A query under way is answered later, from queried().
        if (later) return DBUS_HANDLER_RESULT_HANDLED;
        // answer() gives nullptr for a path, member or interface that is not offered here.
        if (!reply) reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "nothing of that name is offered here");
        // A caller that asked for no reply gets none; the send takes its own reference, so this
        // one is released either way.
        if (reply && !dbus_message_get_no_reply(message)) dbus_connection_send(connection, reply, nullptr);
        if (reply) dbus_message_unref(reply);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
};

// Raises the soft descriptor limit to the hard limit. Nothing changes when the limit cannot be
// read or is already at the maximum, and a failed setrlimit is ignored.
void raiseDescriptorLimit() {
    rlimit files {};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur >= files.rlim_max) return;
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
}

PeerServer::PeerServer(QueryWorker& queries, const Limits& limits)
    : limits_(limits), heldTimer_(new QTimer(this)), queries_(queries) {
    // Each connection takes one descriptor; the rest of the server keeps its reserve.
    rlimit files {};
    const rlim_t limit = ::getrlimit(RLIMIT_NOFILE, &files) == 0 ? files.rlim_cur : 1024;
    const rlim_t reserved = rlim_t(limits_.reservedDescriptors);
    // For example, a soft limit of 1024 with 64 reserved allows 960 connections. The count is
    // capped at 1<<20, and it is 1 when the reserve is at least the limit minus one.
    maxConnections_ = limit > reserved + 1 ? std::size_t(std::min<rlim_t>(limit - reserved, 1 << 20)) : 1;
    heldTimer_->setInterval(kHeldCheckMs);
    connect(heldTimer_, &QTimer::timeout, this, [this] {
        // Held flags are cleared and collected before any dispatch runs, since a dispatch can set
        // a flag again; the timer stops once no client is held.
        std::vector<DBusConnection*> held;
        for (Client& c : clients_)
            if (std::exchange(c.held, false)) held.push_back(c.connection);
        for (DBusConnection* c : held) dispatch(c);
        if (std::none_of(clients_.begin(), clients_.end(), [](const Client& c) { return c.held; })) heldTimer_->stop();
    });
    DBusError error;
    dbus_error_init(&error);
    // On failure server_ stays null: address() is then empty and no connection is ever accepted.
    server_ = dbus_server_listen(listenAddress().toUtf8().constData(), &error);
    dbus_error_free(&error);
    if (!server_) return;
    dbus_server_set_new_connection_function(server_, Loop::newConnection, this, nullptr);
    // Each set of functions gets its own Context, freed by freeContext when libdbus lets it go;
    // the null connection marks the listening socket.
    dbus_server_set_watch_functions(server_, Loop::addWatch, Loop::removeWatch, Loop::toggleWatch,
                                    new Loop::Context{this, nullptr}, Loop::freeContext);
    dbus_server_set_timeout_functions(server_, Loop::addTimeout, Loop::removeTimeout, Loop::toggleTimeout,
                                      new Loop::Context{this, nullptr}, Loop::freeContext);
}

PeerServer::~PeerServer() {
    // Emptied first, so drop() closes each connection at once instead of queueing itself.
    dispatching_.clear();
    while (!clients_.empty()) drop(clients_.back().connection);
    if (!server_) return;
    dbus_server_disconnect(server_);
    dbus_server_unref(server_);
}

QString PeerServer::address() const {
    if (!server_) return {};
    // The string is libdbus's allocation and goes back through dbus_free.
    char* address = dbus_server_get_address(server_);
    const QString result = QString::fromUtf8(address);
    dbus_free(address);
    return result;
}

// The pointer is kept but not owned; answer() looks it up by the call's path.
void PeerServer::share(const QString& path, LibraryBusObject& library) { libraries_.insert(path, &library); }

PeerServer::Client* PeerServer::client(DBusConnection* connection) {
    const auto it = std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.connection == connection; });
    // nullptr for a connection that was never accepted or has already been dropped.
    return it == clients_.end() ? nullptr : &*it;
}

void PeerServer::accept(DBusConnection* connection) {
    // Not taken, it is closed at once: a client refused here is served over the bus.
    const auto waiting = std::count_if(clients_.begin(), clients_.end(), [](const Client& c) { return !c.admitted; });
    // Two caps apply: all connections against maxConnections_, and connections not yet admitted
    // against limits_.unauthenticated.
    if (clients_.size() >= maxConnections_ || waiting >= limits_.unauthenticated) return;
    // Paired with the unref in drop().
    dbus_connection_ref(connection);
    // The serial, not the pointer, identifies the client in deferred work, because a dropped
    // connection's address may belong to a new one later.
    const quint64 serial = ++nextSerial_;
    clients_.push_back({connection, serial});
    dbus_connection_set_exit_on_disconnect(connection, false);
    // Caps each incoming message, and all received messages still held, at limits_.messageBytes.
    dbus_connection_set_max_message_size(connection, limits_.messageBytes);
    dbus_connection_set_max_received_size(connection, limits_.messageBytes);
    dbus_connection_set_watch_functions(connection, Loop::addWatch, Loop::removeWatch, Loop::toggleWatch,
                                        new Loop::Context{this, connection}, Loop::freeContext);
    dbus_connection_set_timeout_functions(connection, Loop::addTimeout, Loop::removeTimeout, Loop::toggleTimeout,
                                          new Loop::Context{this, connection}, Loop::freeContext);
    dbus_connection_set_dispatch_status_function(connection, Loop::dispatchStatus, this, nullptr);
    dbus_connection_add_filter(connection, Loop::filter, this, nullptr);
    // After authTimeoutMs, a client still not admitted goes through admit(), which drops it unless
    // it has authenticated by then.
    QTimer::singleShot(limits_.authTimeoutMs, this, [this, serial] {
        const auto it = std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.serial == serial; });
        if (it != clients_.end() && !it->admitted) admit(*it);
    });
    // Data may already be buffered, and libdbus reports the dispatch status only when it changes.
    Loop::dispatchStatus(connection, dbus_connection_get_dispatch_status(connection), this);
}

bool PeerServer::admit(Client& client) {
    DBusConnection* connection = client.connection;
    unsigned long user = 0;
    // A connection whose peer's Unix user cannot be read is dropped, just like an unauthenticated
    // one.
    if (!dbus_connection_get_is_authenticated(connection) || !dbus_connection_get_unix_user(connection, &user)) {
        drop(connection);
        return false;
    }
    const auto shared = std::count_if(clients_.begin(), clients_.end(),
                                      [&](const Client& c) { return c.admitted && c.user == user; });
    // For example, with connectionsPerUser at 4 and four admitted connections for that user, a
    // fifth is dropped.
    if (shared >= limits_.connectionsPerUser) {
        drop(connection);
        return false;
    }
    client.admitted = true;
    client.user = user;
    return true;
}

bool PeerServer::backlogged(Client& client) {
    // When both libdbus's queue and the socket are empty, the counters are reset. Otherwise the
    // client is backlogged once the counted bytes plus the queued bytes reach limits_.unreadBytes,
    // or the counted replies reach limits_.unreadReplies; for example, 6 MB counted and 3 MB
    // queued against an 8 MB limit holds it.
    const long queued = dbus_connection_get_outgoing_size(client.connection);
    if (queued == 0 && unreadOnSocket(client.connection) == 0) {
        client.unreadBytes = 0;
        client.unreadReplies = 0;
        return false;
    }
    return client.unreadBytes + queued >= limits_.unreadBytes || client.unreadReplies >= limits_.unreadReplies;
}

void PeerServer::drop(DBusConnection* connection) {
    const auto it = std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.connection == connection; });
    if (it == clients_.end()) return;
    // Closing the connection during its own dbus_connection_dispatch would pull it from under
    // libdbus, so the drop waits a turn.
    if (std::find(dispatching_.begin(), dispatching_.end(), connection) != dispatching_.end()) {
        QMetaObject::invokeMethod(this, [this, connection] { drop(connection); }, Qt::QueuedConnection);
        return;
    }
    // Erased first, so calls already queued for this connection find no client and stop.
    clients_.erase(it);
    dbus_connection_remove_filter(connection, Loop::filter, this);
    dbus_connection_set_dispatch_status_function(connection, nullptr, nullptr, nullptr);
    // The filter and the status callback are removed before closing, so libdbus no longer calls
    // back into this server for the connection.
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
}

void PeerServer::dispatch(DBusConnection* connection) {
    // A call queued for a connection dropped since.
    Client* c = client(connection);
    if (!c) return;
    // A message box shown while answering runs the event loop: the connection's next messages
    // wait for the answer, which the dispatch under way then takes up.
    if (std::find(dispatching_.begin(), dispatching_.end(), connection) != dispatching_.end()) return;
    if (c->querying) return;  // taken up again when its query is answered
    if (!c->admitted) {
        // Nothing but the handshake comes before it is authenticated.
        if (!dbus_connection_get_is_authenticated(connection) || !admit(*c)) return;
    }
    if (dbus_connection_get_dispatch_status(connection) != DBUS_DISPATCH_DATA_REMAINS) return;
    if (backlogged(*c)) {
        // A held client is tried again by heldTimer_ every kHeldCheckMs until its reader catches
        // up.
        c->held = true;
        if (!heldTimer_->isActive()) heldTimer_->start();
        return;
    }
    // One call per turn: the other clients' calls come in between, so many calls sent at
    // once by one client do not make the others wait for all of them.
    dispatching_.push_back(connection);
    // While libdbus runs the filter, dispatching_ marks this connection, so nested dispatches and
    // drops for it wait.
    dbus_connection_dispatch(connection);
    std::erase(dispatching_, connection);
    if (client(connection) && dbus_connection_get_dispatch_status(connection) == DBUS_DISPATCH_DATA_REMAINS)
        QMetaObject::invokeMethod(this, [this, connection] { dispatch(connection); }, Qt::QueuedConnection);
}

DBusMessage* PeerServer::rowsReply(Client& client, DBusMessage* call, const QByteArray& rows, const QString& error) {
    // A stopped query is answered with the kQueryStopped error and counts nothing toward the
    // backlog.
    if (!error.isEmpty()) return dbus_message_new_error(call, bus::kQueryStopped.toUtf8().constData(), error.toUtf8().constData());
    // Counted before packing, so rows sent as a file weigh on the backlog as much as rows sent
    // inline.
    client.unreadBytes += rows.size();
    ++client.unreadReplies;
    // Without a file to pass (descriptors may run short), the rows go in the message itself.
    if (dbus_connection_can_send_type(client.connection, DBUS_TYPE_UNIX_FD))
        if (const QDBusUnixFileDescriptor file = rowsFile(rows); file.isValid())
            if (DBusMessage* reply = packed(call, {QVariant::fromValue(file)})) return reply;
    return replyWith(call, {rows});
}

// The client is found by serial. If it was dropped during the query, nothing is sent, and the call
// message is released along with the callback.
void PeerServer::queried(quint64 serial, DBusMessage* call, const QByteArray& rows, const QString& error) {
    const auto it = std::find_if(clients_.begin(), clients_.end(), [&](const Client& c) { return c.serial == serial; });
    if (it != clients_.end()) {
        it->querying = false;
        if (DBusMessage* reply = rowsReply(*it, call, rows, error)) {
            if (!dbus_message_get_no_reply(call)) dbus_connection_send(it->connection, reply, nullptr);
            dbus_message_unref(reply);
        }
        DBusConnection* connection = it->connection;
        // querying paused this client's messages; a queued dispatch takes them up again.
        QMetaObject::invokeMethod(this, [this, connection] { dispatch(connection); }, Qt::QueuedConnection);
    }
}

DBusMessage* PeerServer::answer(Client& client, DBusMessage* call, bool& later) {
    const char* path = dbus_message_get_path(call);
    const char* interface = dbus_message_get_interface(call);
    const std::string_view member = dbus_message_get_member(call);
    const std::string_view signature = dbus_message_get_signature(call);
    const auto invalid = [call] { return dbus_message_new_error(call, DBUS_ERROR_INVALID_ARGS, "not the arguments this member takes"); };
    Args args;
    // GetData on the rows path, with either no interface or the rows interface, goes to the query
    // worker.
    if (named(path, bus::kRowsPath) && (!interface || named(interface, bus::kRowsInterface)) && member == "GetData") {
        if (signature != "s" || !peerwire::arguments(call, args)) return invalid();
        // querying holds back the client's further messages until queried() answers.
        client.querying = true;
        later = true;
        // This reference keeps the call alive for the reply; the shared_ptr gives it back whenever
        // the callback is destroyed.
        dbus_message_ref(call);
        const std::shared_ptr<DBusMessage> kept(call, dbus_message_unref);  // also when the answer is dropped
        queries_.run(args[0].toString(), [this, serial = client.serial, kept](const QByteArray& rows, const QString& error) {
            queried(serial, kept.get(), rows, error);
        });
        return nullptr;
    }
    Library* library = path ? libraries_.value(QString::fromUtf8(path)) : nullptr;
    const Member* m = findMember(member);
    // An unknown path, member or interface gives nullptr, which the filter answers as an unknown
    // method.
    if (!library || !m || (interface && !named(interface, bus::kLibraryInterface))) return nullptr;
    // For example, Value called with "s" instead of "i" is refused before run() reads a[0].
    if (signature != m->in || !peerwire::arguments(call, args)) return invalid();
    // Lists are bounded here because the library's own check sends no reply when the call did not
    // come through QtDBus.
    if (std::any_of(args.begin(), args.end(), [](const QVariant& v) { return listLength(v) > bus::kMaxBatch; }))
        return dbus_message_new_error(call, DBUS_ERROR_LIMITS_EXCEEDED, "too many values in one call");
    // Library replies count toward the reply backlog only; their bytes are not counted.
    ++client.unreadReplies;
    return replyWith(call, m->run(*library, args));
}
