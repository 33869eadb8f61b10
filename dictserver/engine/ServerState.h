#pragma once
// What one dictionary server holds: the two word libraries and the one connection to the map
// database, set up by the start-up checks. Shared by the bus service and the in-process binding.
#include "dictserver/engine/MapAccess.h"
#include "dictserver/engine/clsOrvoWordLibrary.h"

#include <QString>
#include <future>
#include <memory>

class ServerState {
public:
    // `programFolder`: the folder with Word/ (a "/" is appended when missing).
    explicit ServerState(const QString& programFolder);
    ~ServerState();

    // The two library files of the program in `folder` being read, each on a thread of its own.
    struct LibraryFiles {
        QString folder;
        std::future<clsOrvoWordLibrary::File> english, chinese;
    };
    // Starts reading the library files of the program in `programFolder`: a process can start
    // this first of all and set up the rest of itself meanwhile.
    static LibraryFiles readLibraries(const QString& programFolder);

    // Runs the start-up checks and loads, showing their messages. False when the process must
    // end (a data file or the database is missing or unusable); a library that fails to load
    // leaves it serving with that library empty. Takes the files from `files` when they are
    // this program's, being read already.
    bool start(LibraryFiles files = {});

    const QString& programFolder() const { return programFolder_; }
    const QString& databasePath() const { return databasePath_; }
    clsOrvoWordLibrary& englishLib() { return english_; }
    clsOrvoWordLibrary& chineseLib() { return chinese_; }
    MapAccess& access() { return *access_; }
    // Whether `path` is, or leads to (through links), one of the files this server serves.
    bool servesFile(const QString& path) const;

    void AddFirstECMap(qint32 iEid, qint32 iCid, QString& spOutError);

    static QString Version();  // "Version:" + major.minor.revision

private:
    QString programFolder_;
    QString databasePath_;
    QString englishPath_;
    QString chinesePath_;
    clsOrvoWordLibrary english_;
    clsOrvoWordLibrary chinese_;
    std::unique_ptr<MapAccess> access_;
};
