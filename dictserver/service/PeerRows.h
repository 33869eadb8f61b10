#pragma once
// Private connections of the server's own: a client reads record rows here (a whole table at
// start-up, every page's pairings) and asks the shared libraries, without the bus daemon
// copying every message. Only processes of the same user are let in.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServer>
#include <QObject>
#include <vector>

class ServerState;

class PeerRows : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tarnlow.RIZEVIDIVAZOZIDIZO.Rows")
public:
    static const QString Path;

    explicit PeerRows(ServerState& state);
    ~PeerRows() override;
    QString address() const;  // "" when no private connection can be offered
    // Offers `object` (exported through its adaptors) at `path` on every private connection.
    void share(const QString& path, QObject* object);

public slots:
    Q_SCRIPTABLE QByteArray GetData(const QString& spSql);

private:
    ServerState& state_;
    QDBusServer server_;
    std::vector<QDBusConnection> peers_;
    std::vector<std::pair<QString, QObject*>> shared_;
};

// The rows of one read-only statement, packed for the wire; empty for no result set, with
// `error` set when the statement was stopped at the limits every client query has.
QByteArray rowsFor(ServerState& state, const QString& spSql, QString& error);
