#pragma once
// The reader's (and the browser's) connection to the dictionary: connects on demand, waits
// for the libraries, and turns searches into result collections.
#include "reader/client/DictionaryRefs.h"
#include "reader/client/clsWordCollection.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class clsSearchWord {
public:
    // What the connection needs from the program around it.
    struct Hooks {
        // Creates the server object (over the bus, or in this process); nullptr with the reason.
        std::function<std::unique_ptr<ServerObject>(QString& error)> createServer;
        std::function<void()> yield;                       // one pass of the event loop
        std::function<void(const QString&)> status;        // a status text; "" clears it
        std::function<void(bool enabled)> splashTimer;     // the splash window's timer
        std::function<void()> unloadSplash;
        std::function<void(int code)> terminate;           // ends the program
    };
    static constexpr int WaitPasses = 1000;

    explicit clsSearchWord(Hooks hooks);

    int Start();
    // Nothing when LanguageFind is neither 1 (English) nor 0 (Chinese).
    std::unique_ptr<clsWordCollection> Search(const QString& sValue, int LanguageFind, int tSearch, int eSearchMatch);
    // The same search with only the found words read: its rows and texts come by
    // clsWordCollection::LoadBatch, so that a window can show the first ones at once.
    std::unique_ptr<clsWordCollection> BeginSearch(const QString& sValue, int LanguageFind, int tSearch, int eSearchMatch);
    std::unique_ptr<clsWordCollection> EnglishIDOpenChinese(const QList<qint32>& oEFixColl);
    // Connects when needed and gives the server, for the main window's server tools.
    ServerObject* serverTools();

    int tSearch() const { return tSearch_; }
    DictionaryRefs& dictionary() { return refs_; }

private:
    void fail(const QString& message);
    // The found ids of a search; nothing without a server or for an unknown language.
    std::optional<QList<qint32>> find(const QString& sValue, int LanguageFind, int tSearch, int eSearchMatch);
    bool ready();

    Hooks hooks_;
    DictionaryRefs refs_;
    int tSearch_ = 0;
};
