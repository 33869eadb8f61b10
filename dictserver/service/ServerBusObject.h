#pragma once
// One client's clsServer on the bus. Libraries it creates with CreateNewLib are its own and
// go with it; the two shared libraries stay with the server.
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <vector>

class PeerRows;
class ServerState;
class StatusWindowLink;

class ServerBusObject : public QObject {
    Q_OBJECT
public:
    static const QString EnglishPath;
    static const QString ChinesePath;

    ServerBusObject(ServerState& state, StatusWindowLink& status, PeerRows& rows, const QDBusConnection& bus);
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
    ServerState& state_;
    StatusWindowLink& status_;
    PeerRows& rows_;
    QDBusConnection bus_;
    std::vector<QString> createdLibraries_;
    static quint64 nextLibrary_;
};
