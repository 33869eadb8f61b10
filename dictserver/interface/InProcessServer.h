#pragma once
// The dictionary server's objects in this process: the same engine, no bus. For tests of the
// clients and for batch tools that run where there is no session bus.
#include "dictserver/interface/ServerObject.h"
#include "dictserver/engine/ServerState.h"

class InProcessServer : public ServerObject {
public:
    // Runs the server's start-up on `programFolder`; nullptr (after its messages) when the
    // server could not start.
    static std::unique_ptr<InProcessServer> start(const QString& programFolder);

    std::shared_ptr<LibraryObject> getEnglishLib() override { return english_; }
    std::shared_ptr<LibraryObject> getChineseLib() override { return chinese_; }
    std::shared_ptr<LibraryObject> CreateNewLib() override;
    void StartServer() override {}
    void ShowServer() override {}
    void CloseServer() override {}
    void HideServer() override {}
    void ChangShowHide() override {}
    void AddFirstECMap(qint32 iEid, qint32 iCid, QString& spOutError) override;
    MapReader& mapData() override { return state_.access(); }

private:
    explicit InProcessServer(const QString& programFolder);

    ServerState state_;
    std::shared_ptr<LibraryObject> english_, chinese_;
};

// A library object over an engine library, owned elsewhere or by itself.
std::shared_ptr<LibraryObject> libraryObject(clsOrvoWordLibrary& library);
std::shared_ptr<LibraryObject> libraryObject(std::unique_ptr<clsOrvoWordLibrary> library);
