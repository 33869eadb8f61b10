/*
 * Gives a client a private libdbus connection with a bounded wait at each step. open() connects on
 * a detached helper thread while the caller waits on a condition variable; the Opening record,
 * shared by both through a shared_ptr, decides which side closes the connection. call() sends a
 * message with a reply slot and pumps the connection on the caller's thread until the reply
 * arrives or one deadline passes. A missing reply, or a NoReply or Disconnected error, sets
 * broken_, and every later call then fails at once. The small RAII holders free libdbus objects on
 * every return path.
 */
#include "dictserver/interface/PeerConnection.h"

#include "dictserver/interface/PeerWire.h"

#include <chrono>
#include <condition_variable>
#include <dbus/dbus.h>
#include <mutex>
#include <thread>

namespace {
struct Error {
    DBusError e;
    Error() { dbus_error_init(&e); }
    ~Error() { dbus_error_free(&e); }
};
struct MessageRef {
    DBusMessage* m;
    ~MessageRef() {
        if (m) dbus_message_unref(m);
    }
};
// Cancels before unreffing, so a call given up at its deadline does not stay pending on the
// connection.
struct PendingRef {
    DBusPendingCall* p = nullptr;
    ~PendingRef() {
        if (!p) return;
        dbus_pending_call_cancel(p);
        dbus_pending_call_unref(p);
    }
};

// A private libdbus connection has to be closed before its last reference is dropped.
void closeConnection(DBusConnection* c) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
}

// Connecting blocks for as long as the server does not accept; the thread that does it tells
// the caller, or, once the caller has stopped waiting, closes what it got.
struct Opening {
    std::mutex m;
    std::condition_variable done;
    bool finished = false, abandoned = false;
    DBusConnection* connection = nullptr;
};
}  // namespace

std::unique_ptr<PeerConnection> PeerConnection::open(const QString& address, int timeoutMs) {
    // A second thread uses libdbus, so its locking has to be set up first.
    dbus_threads_init_default();
    auto opening = std::make_shared<Opening>();
    // The address is copied as UTF-8 bytes into the lambda, because the thread can outlive the
    // caller and its QString.
    std::thread([opening, address = address.toUtf8()] {
        Error error;
        DBusConnection* c = dbus_connection_open_private(address.constData(), &error.e);
        // Turned off so that losing the server never ends this process.
        if (c) dbus_connection_set_exit_on_disconnect(c, false);
        const std::lock_guard lock(opening->m);
        // Under the lock, whichever side finishes second cleans up. If the caller already timed
        // out, the thread closes the connection; otherwise it hands the connection over.
        if (opening->abandoned && c) closeConnection(c);
        else opening->connection = c;
        opening->finished = true;
        opening->done.notify_all();
    }).detach();
    std::unique_lock lock(opening->m);
    // The predicate covers spurious wakeups. abandoned is set while the lock is still held, so the
    // thread is sure to see it, e.g. a 300 ms wait on a server that never accepts returns nullptr
    // at 300 ms.
    if (!opening->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return opening->finished; })) {
        opening->abandoned = true;
        return nullptr;
    }
    if (!opening->connection) return nullptr;
    return std::unique_ptr<PeerConnection>(new PeerConnection(opening->connection));
}

PeerConnection::~PeerConnection() { closeConnection(connection_); }

std::optional<QVariantList> PeerConnection::call(const QString& path, const QString& interface, const QString& member,
                                                 const QVariantList& args, int timeoutMs, QString& errorName) {
    if (broken_) {
        errorName = QStringLiteral(DBUS_ERROR_DISCONNECTED);
        return std::nullopt;
    }
    MessageRef call{dbus_message_new_method_call(nullptr, path.toUtf8().constData(), interface.toUtf8().constData(),
                                                 member.toUtf8().constData())};
    // A message that cannot be built, or an argument of an unsupported type, is a local failure:
    // the connection is not marked broken.
    if (!call.m || !peerwire::append(call.m, args)) {
        errorName = QStringLiteral(DBUS_ERROR_INVALID_ARGS);
        return std::nullopt;
    }
    // libdbus's own blocking call waits without end while the connection is not yet
    // authenticated (a server that never answers its first bytes): the wait is ours.
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole call, so repeated waits in the loop share a single budget instead
    // of each getting a full timeout.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    PendingRef pending;
    if (!dbus_connection_send_with_reply(connection_, call.m, &pending.p, timeoutMs) || !pending.p) {
        errorName = QStringLiteral(DBUS_ERROR_DISCONNECTED);
        return std::nullopt;
    }
    // Each pass waits at most for the time left, e.g. with 15000 ms allowed and 14990 ms gone, the
    // next wait is 10 ms. A false return from read_write_dispatch means the connection closed.
    while (!dbus_pending_call_get_completed(pending.p)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0 || !dbus_connection_read_write_dispatch(connection_, int(left))) break;
    }
    // The reply is taken only from a completed call; otherwise it stays null and is handled as no
    // reply.
    MessageRef reply{dbus_pending_call_get_completed(pending.p) ? dbus_pending_call_steal_reply(pending.p) : nullptr};
    if (!reply.m) {
        broken_ = true;
        errorName = QStringLiteral(DBUS_ERROR_NO_REPLY);
        return std::nullopt;
    }
    if (dbus_message_get_type(reply.m) == DBUS_MESSAGE_TYPE_ERROR) {
        errorName = QString::fromUtf8(dbus_message_get_error_name(reply.m));
        // Only these two errors end the connection; any other error reply, such as a stopped
        // query, leaves it usable.
        if (errorName == QLatin1String(DBUS_ERROR_NO_REPLY) || errorName == QLatin1String(DBUS_ERROR_DISCONNECTED))
            broken_ = true;
        return std::nullopt;
    }
    QVariantList values;
    if (!peerwire::arguments(reply.m, values)) {
        errorName = QStringLiteral(DBUS_ERROR_INVALID_SIGNATURE);
        return std::nullopt;
    }
    return values;
}
