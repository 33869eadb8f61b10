#pragma once
// The server's private connections: a client asks the shared libraries and reads record rows
// here (a whole table at start-up, every page's pairings) without the bus daemon copying each
// message. Spoken with libdbus in this thread's event loop, so a call is answered as soon as
// it is read. Only processes of the same user are let in, and only as many as leave the server
// descriptors to accept with: a connection that does not say who it is in time is closed, and
// one that does not read its answers is not served more until it has. Queries run off this
// loop, one client's at a time: a slow one holds up only its own client's next calls.
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QString>
#include <QVariantList>
#include <list>
#include <optional>
#include <vector>

struct DBusConnection;
struct DBusMessage;
struct DBusServer;
class LibraryBusObject;
class QueryWorker;

class PeerServer : public QObject {
    Q_OBJECT
public:
    struct Limits {
        int authTimeoutMs = 5'000;        // to say who it is, from the connection's start
        int unauthenticated = 32;         // connections still saying who they are
        int connectionsPerUser = 32;
        int reservedDescriptors = 64;     // of the process's limit, kept for everything else
        qint64 unreadBytes = 64 << 20;    // answers one client has not read yet
        int unreadReplies = 16;
        long messageBytes = 16 << 20;     // one call, and the calls read but not yet answered
    };
    PeerServer(QueryWorker& queries, const Limits& limits);
    ~PeerServer() override;
    QString address() const;  // "" when no private connection can be offered
    // Offers a shared library at `path` on every private connection.
    void share(const QString& path, LibraryBusObject& library);

private:
    struct Loop;
    struct Client {
        DBusConnection* connection;
        quint64 serial;
        bool admitted = false;  // authenticated and within its user's share
        unsigned long user = 0;
        qint64 unreadBytes = 0;  // rows sent since its answers were last all read
        int unreadReplies = 0;
        bool held = false;  // has calls waiting until it reads its answers
        bool querying = false;  // its next calls wait for the query under way
    };
    Client* client(DBusConnection* connection);
    void accept(DBusConnection* connection);
    void drop(DBusConnection* connection);
    void dispatch(DBusConnection* connection);
    // Lets an authenticated connection in when its user has room; false when it was dropped.
    bool admit(Client& client);
    // Whether the client's answers wait unread beyond its share: it is then served again
    // only once it has read them.
    bool backlogged(Client& client);
    // The reply to one call; nothing when the call names nothing offered here, or when the
    // call is a query handed to the worker (`later`), which replies once it has the rows.
    DBusMessage* answer(Client& client, DBusMessage* call, bool& later);
    DBusMessage* rowsReply(Client& client, DBusMessage* call, const QByteArray& rows, const QString& error);
    void queried(quint64 serial, DBusMessage* call, const QByteArray& rows, const QString& error);

    Limits limits_;
    std::size_t maxConnections_;
    DBusServer* server_ = nullptr;
    std::list<Client> clients_;  // a client stays where it is while others come and go
    quint64 nextSerial_ = 0;
    std::vector<DBusConnection*> dispatching_;
    QTimer* heldTimer_;  // looks again at the clients held for unread answers
    QHash<QString, LibraryBusObject*> libraries_;
    QueryWorker& queries_;
};

// Raises the process's soft limit of open descriptors to its hard limit.
void raiseDescriptorLimit();

