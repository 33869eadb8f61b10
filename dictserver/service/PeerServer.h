#pragma once
// The server's private connections: a client asks the shared libraries and reads record rows
// here (a whole table at start-up, every page's pairings) without the bus daemon copying each
// message. Spoken with libdbus in this thread's event loop, so a call is answered as soon as
// it is read. Only processes of the same user are let in.
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

struct DBusConnection;
struct DBusMessage;
struct DBusServer;
class LibraryBusObject;
class ServerState;

class PeerServer : public QObject {
    Q_OBJECT
public:
    explicit PeerServer(ServerState& state);
    ~PeerServer() override;
    QString address() const;  // "" when no private connection can be offered
    // Offers a shared library at `path` on every private connection.
    void share(const QString& path, LibraryBusObject& library);

private:
    struct Loop;
    void accept(DBusConnection* connection);
    void drop(DBusConnection* connection);
    void dispatch(DBusConnection* connection);
    // The reply to one call; nothing when the call names nothing offered here.
    DBusMessage* answer(DBusConnection* connection, DBusMessage* call);

    ServerState& state_;
    DBusServer* server_ = nullptr;
    std::vector<DBusConnection*> connections_;
    std::vector<DBusConnection*> dispatching_;
    QHash<QString, LibraryBusObject*> libraries_;
};

// The rows of one read-only statement, packed for the wire; empty for no result set, with
// `error` set when the statement was stopped at the limits every client query has.
QByteArray rowsFor(ServerState& state, const QString& spSql, QString& error);
