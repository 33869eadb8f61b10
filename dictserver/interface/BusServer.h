#pragma once
// The dictionary server's objects over the session bus. Every call has a timeout; a server
// that has gone away or stopped answering is reported once and then answers with empty values
// at once, never a hang.
#include "dictserver/interface/ServerObject.h"

#include <QDBusConnection>
#include <memory>

class OrgTarnlowRIZEVIDIVAZOZIDIZOClsServerInterface;

namespace bus {
inline const QString kDictionaryService = QStringLiteral("org.tarnlow.RIZEVIDIVAZOZIDIZO");
constexpr int kStartTimeoutMs = 60'000;  // activation: the server loads the whole dictionary first
constexpr int kCallTimeoutMs = 15'000;
// The most values a list argument may carry in one call: a call is served while every other
// client waits, so a longer list goes in several calls.
constexpr qsizetype kMaxBatch = 65'536;
// The error of a client query that the server stopped at its time or size limit.
inline const QString kQueryStopped = QStringLiteral("org.tarnlow.RIZEVIDIVAZOZIDIZO.Error.QueryStopped");
// What the server's private connection offers (see clsServer.PeerAddress): the shared
// libraries at their bus paths, and the record rows.
inline constexpr char kLibraryInterface[] = "org.tarnlow.RIZEVIDIVAZOZIDIZO.clsOrvoWordLibrary";
inline constexpr char kRowsInterface[] = "org.tarnlow.RIZEVIDIVAZOZIDIZO.Rows";
inline constexpr char kRowsPath[] = "/rows";
}  // namespace bus

class BusServer : public ServerObject {
public:
    // Creates a server object, starting the server if needed; nullptr with `error` set when
    // no server could be reached. A call not answered within `callTimeoutMs` loses the server.
    static std::unique_ptr<BusServer> create(const QDBusConnection& connection, QString& error,
                                             int callTimeoutMs = bus::kCallTimeoutMs);
    ~BusServer() override;

    std::shared_ptr<LibraryObject> getEnglishLib() override;
    std::shared_ptr<LibraryObject> getChineseLib() override;
    std::shared_ptr<LibraryObject> CreateNewLib() override;
    void StartServer() override;
    void ShowServer() override;
    void CloseServer() override;
    void HideServer() override;
    void ChangShowHide() override;
    void AddFirstECMap(qint32 iEid, qint32 iCid, QString& spOutError) override;
    MapReader& mapData() override { return *rows_; }
    bool lost() const override;

    // Shared by the objects of one connection: whether the server has been lost.
    struct Link;

private:
    BusServer(std::shared_ptr<Link> link, const QString& path);
    std::shared_ptr<LibraryObject> library(const QString& path, bool shared);

    std::shared_ptr<Link> link_;
    QString path_;
    std::unique_ptr<OrgTarnlowRIZEVIDIVAZOZIDIZOClsServerInterface> server_;
    std::unique_ptr<MapReader> rows_;
};
