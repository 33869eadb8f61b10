#pragma once
// The dictionary browser as a program: its folder, the status pool, the speaker and the
// dictionary client that the main window works with, and the start-up that brings them up.
#include "reader/client/clsSearchWord.h"
#include "shared/clsStatePool.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class clsSpeaker;
class frmSplash;

class Quenscope {
public:
    using ServerFactory = std::function<std::unique_ptr<ServerObject>(QString& error)>;
    static inline const QString Title = QStringLiteral("Quenscope");

    Quenscope(const QString& programFolder, ServerFactory createServer);
    ~Quenscope();

    // The server on the session bus; in this process when there is no bus.
    static ServerFactory defaultServer(const QString& programFolder);
    static QString version();  // "major.minor.revision"

    // Splash, dictionary, speaker, main window; the event loop's exit code.
    int Main(const QString& settingsPath);

    // Connects the dictionary client, again after the server went away. False when it could
    // not, with the reason.
    bool connectDictionary(QString& why);
    bool serverLost() const;

    clsSearchWord& search() { return *search_; }
    DictionaryRefs& dictionary() { return search_->dictionary(); }
    clsSpeaker& speaker() { return *speaker_; }
    clsStatePool& pool() { return pool_; }
    QString programFolder() const { return folder_; }  // ends in "/"
    QString webFolder() const { return folder_ + QStringLiteral("Web"); }

private:
    QString folder_;
    ServerFactory createServer_;
    clsStatePool pool_;
    std::unique_ptr<clsSpeaker> speaker_;
    std::unique_ptr<clsSearchWord> search_;
    QPointer<frmSplash> splash_;
    bool failed_ = false;
    QString lastError_;
};
