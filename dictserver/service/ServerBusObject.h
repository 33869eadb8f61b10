#pragma once
// One client's clsServer on the bus, answering that client alone. Libraries it creates with
// CreateNewLib are its own and go with it; the two shared libraries stay with the server.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <vector>

class CloseQuestion;
class PeerServer;
class QueryWorker;
class ServerState;
class StatusWindowLink;

class ServerBusObject : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    static const QString EnglishPath;
    static const QString ChinesePath;

    // `owner`: the bus name of the client that created it.
    ServerBusObject(ServerState& state, StatusWindowLink& status, PeerServer& peers, QueryWorker& queries,
                    CloseQuestion& closing, const QDBusConnection& bus, const QString& owner);
    ~ServerBusObject() override;

    QDBusObjectPath getEnglishLib();
    QDBusObjectPath getChineseLib();
    QDBusObjectPath CreateNewLib();
    void StartServer();
    void ShowServer();
    void CloseServer();
    void HideServer();
    void ChangShowHide();
    QString AddFirstECMap(int iEid, int iCid, const QString& spOutError);
    QByteArray GetData(const QString& spSql);
    QString PeerAddress();

private:
    bool fromOwner();

    ServerState& state_;
    StatusWindowLink& status_;
    PeerServer& peers_;
    QueryWorker& queries_;
    CloseQuestion& closing_;
    QDBusConnection bus_;
    QString owner_;
    std::vector<QString> createdLibraries_;
    static quint64 nextLibrary_;
};
