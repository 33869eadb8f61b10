/*
 * Connects to the dictionary server on first use and turns searches into clsWordCollection
 * objects. Start fills the shared DictionaryRefs in stages: the server, both libraries, then the
 * three code tables. After each stage it checks that the server is alive and that both libraries
 * exist, and on failure it drops every reference and reports through fail. Search, BeginSearch and
 * EnglishIDOpenChinese call Start when no server is held, then read all pairing rows at once or
 * leave them to LoadBatch. Every effect on the window goes through the Hooks.
 */
#include "reader/client/clsSearchWord.h"

#include "common/MessageBox.h"

clsSearchWord::clsSearchWord(Hooks hooks) : hooks_(std::move(hooks)) {
    // Missing hooks become no-ops, so Start can call them without checks; createServer and
    // terminate get no default and are called unchecked, so they must be set.
    if (!hooks_.yield) hooks_.yield = [] {};
    if (!hooks_.status) hooks_.status = [](const QString&) {};
    if (!hooks_.splashTimer) hooks_.splashTimer = [](bool) {};
    if (!hooks_.unloadSplash) hooks_.unloadSplash = [] {};
}

void clsSearchWord::fail(const QString& message) {
    // Callers still return normally after this, so whatever terminate does, Start leaves
    // DictServer empty on every failure path that goes through failWith.
    common::showMessage(message);
    hooks_.terminate(1);
}

// Needs only one non-empty library, a weaker test than the one before the wait, which needs both.
bool clsSearchWord::ready() { return refs_.EnglishLib->Count() > 0 || refs_.ChineseLib->Count() > 0; }

// Returns 0 on every path; success shows only as refs_.DictServer being set. A server already held
// makes the call return at once.
int clsSearchWord::Start() {
    hooks_.status(QStringLiteral("正在检测并启动词典服务程序...."));
    if (refs_.DictServer) return 0;

    QString error;
    refs_.DictServer = hooks_.createServer(error);
    if (!refs_.DictServer) {
        fail(QStringLiteral("RIZEVIDIVAZOZIDIZO Server Error.Please Restart."));
        return 0;
    }
    // The server may die at any call of the start-up, or answer without a library: nothing it
    // answered is used after that.
    const auto failWith = [this](const QString& message) {
        // Drops the references in reverse order of acquisition, the server last, so that a later
        // Start begins again from createServer.
        refs_.PronTable.reset();
        refs_.WordClassB.reset();
        refs_.WordClassA.reset();
        refs_.EnglishLib.reset();
        refs_.ChineseLib.reset();
        refs_.DictServer.reset();
        fail(message);
    };
    const auto serverLost = [&] {
        if (!refs_.DictServer->lost()) return false;
        failWith(QStringLiteral("Server Error."));
        return true;
    };
    const auto libraryMissing = [&] {
        if (refs_.ChineseLib && refs_.EnglishLib) return false;
        failWith(QStringLiteral("RIZEVIDIVAZOZIDIZO Server Error.Please Restart."));
        return true;
    };
    // Libraries are fetched here only if none are held; the second request below replaces them in
    // any case.
    if (!refs_.ChineseLib) refs_.ChineseLib = refs_.DictServer->getChineseLib();
    if (!refs_.EnglishLib) refs_.EnglishLib = refs_.DictServer->getEnglishLib();
    if (serverLost()) return 0;
    MapReader& data = refs_.DictServer->mapData();
    // Each table is built on the server's map reader and opened in the same statement.
    if (!refs_.WordClassA) (refs_.WordClassA = std::make_unique<clsCXA>(data))->OpenData();
    if (!refs_.WordClassB) (refs_.WordClassB = std::make_unique<clsCXB>(data))->OpenData();
    if (!refs_.PronTable) (refs_.PronTable = std::make_unique<clsPron>(data))->OpenData();
    if (serverLost() || libraryMissing()) return 0;

    hooks_.status(QStringLiteral("请求英语数据库连接..."));
    // Requests both libraries again unconditionally, and then checks again for a lost server or a
    // missing library.
    refs_.ChineseLib = refs_.DictServer->getChineseLib();
    hooks_.status(QStringLiteral("请求中文数据库连接..."));
    refs_.EnglishLib = refs_.DictServer->getEnglishLib();
    if (serverLost() || libraryMissing()) return 0;
    hooks_.yield();
    refs_.DictServer->ShowServer();
    hooks_.yield();
    if (serverLost()) return 0;

    // Both libraries must already be non-empty to skip the wait.
    if (refs_.EnglishLib->Count() != 0 && refs_.ChineseLib->Count() != 0) {
        hooks_.status(QString());
        return 0;
    }
    // The libraries are still loading: wait, with the splash window kept up.
    hooks_.splashTimer(false);
    // Waits for up to WaitPasses (1000) event-loop passes, with the splash timer off. Each pass
    // checks for a lost server and then for one non-empty library. If neither happens in 1000
    // passes, the splash is unloaded and the program fails.
    for (int pass = 0; pass < WaitPasses; ++pass) {
        hooks_.yield();
        if (serverLost()) return 0;
        if (ready()) {
            hooks_.splashTimer(true);
            hooks_.status(QString());
            return 0;
        }
    }
    hooks_.unloadSplash();
    fail(QStringLiteral("Start Error,Please Restart this program. 启动时出错,请重新启动本程序."));
    return 0;
}

// Records tSearch even when the search is then refused. Returns nothing for a language other than
// 0 or 1, or when connecting failed. A library Find that answers nothing gives an empty list
// instead, so the callers still build an empty collection. For example, LanguageFind 2 makes
// Search return nullptr.
std::optional<QList<qint32>> clsSearchWord::find(const QString& sValue, int LanguageFind, int tSearch, int eSearchMatch) {
    if (!refs_.DictServer) Start();
    tSearch_ = tSearch;
    if ((LanguageFind != 0 && LanguageFind != 1) || !refs_.DictServer) return std::nullopt;
    // 1 selects the English library and 0 the Chinese one; other values were rejected above.
    LibraryObject& library = LanguageFind == 1 ? *refs_.EnglishLib : *refs_.ChineseLib;
    return library.Find(sValue, tSearch, eSearchMatch, true).value_or(QList<qint32>());
}

std::unique_ptr<clsWordCollection> clsSearchWord::BeginSearch(const QString& sValue, int LanguageFind, int tSearch,
                                                               int eSearchMatch) {
    const auto ids = find(sValue, LanguageFind, tSearch, eSearchMatch);
    if (!ids) return nullptr;
    auto collection = std::make_unique<clsWordCollection>(refs_);
    // No rows are opened here: the collection holds only the ids until LoadBatch is called.
    collection->InitForBatches(sValue, *ids, LanguageFind, tSearch);
    return collection;
}

std::unique_ptr<clsWordCollection> clsSearchWord::Search(const QString& sValue, int LanguageFind, int tSearch,
                                                          int eSearchMatch) {
    const auto found = find(sValue, LanguageFind, tSearch, eSearchMatch);
    if (!found) return nullptr;
    const QList<qint32>& ids = *found;
    auto map = std::make_unique<clsEC_Map>(refs_.DictServer->mapData());
    // An empty id list leaves the map unopened; the collection's hasRows check then makes its row
    // accessors answer empty.
    if (!ids.isEmpty()) map->OpenDataBySearch(&ids, LanguageFind);
    auto collection = std::make_unique<clsWordCollection>(refs_);
    collection->InitForSearch(mapRows(std::move(map)), sValue, ids, LanguageFind, tSearch);
    return collection;
}

// Takes English ids directly, with no keyword: the language is fixed at 1 and the search type at
// 0.
std::unique_ptr<clsWordCollection> clsSearchWord::EnglishIDOpenChinese(const QList<qint32>& oEFixColl) {
    if (!refs_.DictServer) Start();
    hooks_.status(QStringLiteral("正在查询英语单词 ...."));
    if (!refs_.DictServer) return nullptr;
    auto map = std::make_unique<clsEC_Map>(refs_.DictServer->mapData());
    if (!oEFixColl.isEmpty()) map->OpenDataBySearch(&oEFixColl, 1);
    auto collection = std::make_unique<clsWordCollection>(refs_);
    collection->InitForSearch(mapRows(std::move(map)), QString(), oEFixColl, 1, 0);
    return collection;
}

ServerObject* clsSearchWord::serverTools() {
    // Start is called every time, but it returns at once while a server is held. The result is
    // nullptr when connecting failed and terminate returned.
    Start();
    return refs_.DictServer.get();
}
