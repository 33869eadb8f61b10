#pragma once
// tarnlow with its windows: the start-up behind the splash window (dictionary connection,
// speech check), then the main window. Owns the program-wide objects, so that they all go
// before the application object and Qt's own globals do.
#include "reader/app/ReaderSettings.h"
#include "reader/client/clsSearchWord.h"
#include "shared/clsStatePool.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class clsSpeaker;
class frmLearnEnglish;
class frmSplash;

class WindowedReader {
public:
    using ServerFactory = std::function<std::unique_ptr<ServerObject>(QString& error)>;

    struct Options {
        QString programFolder;
        ServerFactory createServer;
        QString settingsPath;  // empty: the user's config folder
    };
    explicit WindowedReader(Options options);
    ~WindowedReader();
    WindowedReader(const WindowedReader&) = delete;
    WindowedReader& operator=(const WindowedReader&) = delete;

    // The dictionary server over `bus`: started by activation, waited for with the event loop
    // running (the splash keeps painting) for at most `timeoutMs`. Without a bus: the engine in
    // this process.
    static ServerFactory busServer(const QDBusConnection& bus, const QString& programFolder,
                                   int timeoutMs = 60'000);

    // The start-up; false when the program has ended (exitCode() says how).
    bool Main();
    int exitCode() const { return exitCode_; }
    bool ended() const { return ended_; }
    // Once the main window shows: a document (.QDW, any case) opens at its first page, any
    // other file starts the new-document wizard with it.
    void setStartFile(const QString& path) { startFile_ = path; }

    frmSplash* splash() const { return splash_.get(); }
    frmLearnEnglish* window() const { return window_.get(); }
    clsSearchWord& dictionary() { return *search_; }
    clsStatePool& pool() { return pool_; }
    ReaderSettings& settings() { return settings_; }

private:
    void showMainWindow();
    void terminate(int code);

    QObject guard_;  // context of the queued steps: they die with the reader
    Options options_;
    ReaderSettings settings_;
    clsStatePool pool_;
    std::unique_ptr<clsSearchWord> search_;
    std::unique_ptr<clsSpeaker> speaker_;
    std::unique_ptr<frmSplash> splash_;
    std::unique_ptr<frmLearnEnglish> window_;
    QString startFile_;
    bool ended_ = false;
    bool mainDone_ = false;
    int exitCode_ = 0;
};
