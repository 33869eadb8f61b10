#include "dictserver/interface/PeerConnection.h"

#include "dictserver/interface/PeerWire.h"

#include <dbus/dbus.h>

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
}  // namespace

std::unique_ptr<PeerConnection> PeerConnection::open(const QString& address) {
    Error error;
    DBusConnection* c = dbus_connection_open_private(address.toUtf8().constData(), &error.e);
    if (!c) return nullptr;
    dbus_connection_set_exit_on_disconnect(c, false);
    return std::unique_ptr<PeerConnection>(new PeerConnection(c));
}

PeerConnection::~PeerConnection() {
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
}

std::optional<QVariantList> PeerConnection::call(const QString& path, const QString& interface, const QString& member,
                                                 const QVariantList& args, int timeoutMs, QString& errorName) {
    MessageRef call{dbus_message_new_method_call(nullptr, path.toUtf8().constData(), interface.toUtf8().constData(),
                                                 member.toUtf8().constData())};
    if (!call.m || !peerwire::append(call.m, args)) {
        errorName = QStringLiteral(DBUS_ERROR_INVALID_ARGS);
        return std::nullopt;
    }
    Error error;
    MessageRef reply{dbus_connection_send_with_reply_and_block(connection_, call.m, timeoutMs, &error.e)};
    if (!reply.m) {
        errorName = QString::fromUtf8(error.e.name);
        return std::nullopt;
    }
    QVariantList values;
    if (!peerwire::arguments(reply.m, values)) {
        errorName = QStringLiteral(DBUS_ERROR_INVALID_SIGNATURE);
        return std::nullopt;
    }
    return values;
}
