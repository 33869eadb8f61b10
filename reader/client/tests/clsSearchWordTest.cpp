/*
 * Tests how the dictionary client starts against a server built in this process: connecting at
 * once, waiting on libraries that are still empty, ending the program when the server fails or
 * lacks a library, and the collections that searches return. Each test builds its word files with
 * the fixture and installs hooks that record statuses, yields and the exit code. It then reads the
 * outcome from those records and from the recorded message boxes.
 */
#include "ClientFixture.h"

#include "common/MessageBox.h"

namespace {

using SearchWord = ClientFixture;

// With filled libraries there is no wait pass, so the only two yields are the ones around
// ShowServer, and the status list ends with an empty status.
TEST_F(SearchWord, ConnectsAtOnceWhenTheLibrariesAreLoaded) {
    buildWord(kClientRows);
    int yields = 0;
    auto h = hooks();
    h.yield = [&] { ++yields; };
    clsSearchWord search(h);
    EXPECT_EQ(search.Start(), 0);
    EXPECT_EQ(terminated, -1);
    EXPECT_EQ(yields, 2);  // around ShowServer; no waiting
    EXPECT_EQ(statuses, QStringList({"正在检测并启动词典服务程序....", "请求英语数据库连接...", "请求中文数据库连接...", ""}));
    statuses.clear();
    search.Start();  // connected: only the first status
    EXPECT_EQ(statuses, QStringList({"正在检测并启动词典服务程序...."}));
}

// Only the header row is built, so both libraries hold no words. Start then waits in passes that
// each call yield once, after the two yields around ShowServer.
TEST_F(SearchWord, WaitsForLibrariesThatAreStillEmpty) {
    buildWord("word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio\n");
    struct Case {
        int readyAtPass;  // 0: never
        bool fails;
    };
    // Case {5, false}: the fifth wait pass, pass 7 overall, adds a word and the wait ends there.
    // Case {0, true} never adds one and gives up after WaitPasses passes.
    for (Case c : {Case{5, false}, Case{0, true}}) {
        terminated = -1;
        // The test reads from this the texts of the message boxes shown while it exists.
        common::RecordingPresenter messages;
        std::vector<bool> timer;
        bool unloaded = false;
        int passes = 0;
        auto h = hooks();
        // The yield hook needs the client it is handed to, so it reaches that client through a
        // pointer set right after construction and before Start.
        clsSearchWord* self = nullptr;
        h.yield = [&] {
            // One library becomes ready while the reader waits.
            if (++passes == c.readyAtPass + 2 && c.readyAtPass > 0)
                self->dictionary().EnglishLib->AddNew(QStringLiteral("late"), 1);
        };
        h.splashTimer = [&](bool on) { timer.push_back(on); };
        h.unloadSplash = [&] { unloaded = true; };
        clsSearchWord search(h);
        self = &search;
        search.Start();
        if (c.fails) {
            EXPECT_EQ(passes, 2 + clsSearchWord::WaitPasses);
            EXPECT_TRUE(unloaded);
            // On failure the splash timer is only stopped, never restarted, and the splash is
            // unloaded before the message and the exit with code 1.
            EXPECT_EQ(timer, std::vector<bool>{false});
            EXPECT_EQ(messages.texts(), QStringList({"Start Error,Please Restart this program. 启动时出错,请重新启动本程序."}));
            EXPECT_EQ(terminated, 1);
        } else {
            EXPECT_EQ(passes, 2 + c.readyAtPass);
            // On success the timer stopped for the wait is started again.
            EXPECT_EQ(timer, (std::vector<bool>{false, true}));
            EXPECT_TRUE(messages.texts().isEmpty());
            EXPECT_EQ(terminated, -1);
        }
    }
}

TEST_F(SearchWord, AServerThatCannotStartEndsTheProgramWithItsMessage) {
    common::RecordingPresenter messages;
    // createServer fails because the folder holds no word files.
    auto h = hooks();  // no Word/ folder at all
    clsSearchWord search(h);
    search.Start();
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("RIZEVIDIVAZOZIDIZO Server Error.Please Restart."));
}

// A server that answers but hands back no library: the program ends with the message that asks
// for a restart, not the one of a failed call.
class ServerWithoutLibrary : public ServerObject {
public:
    // Forwards library creation, the map calls and the map data to the real server, and does
    // nothing on the start, show, hide and close calls.
    ServerWithoutLibrary(std::unique_ptr<ServerObject> real, bool english) : real_(std::move(real)), english_(english) {}
    // With `english` set the English library is withheld; otherwise the Chinese one is.
    std::shared_ptr<LibraryObject> getEnglishLib() override { return english_ ? nullptr : real_->getEnglishLib(); }
    std::shared_ptr<LibraryObject> getChineseLib() override { return english_ ? real_->getChineseLib() : nullptr; }
    std::shared_ptr<LibraryObject> CreateNewLib() override { return real_->CreateNewLib(); }
    void StartServer() override {}
    void ShowServer() override {}
    void CloseServer() override {}
    void HideServer() override {}
    void ChangShowHide() override {}
    void AddFirstECMap(qint32 e, qint32 c, QString& error) override { real_->AddFirstECMap(e, c, error); }
    MapReader& mapData() override { return real_->mapData(); }

private:
    std::unique_ptr<ServerObject> real_;
    bool english_;
};

TEST_F(SearchWord, AMissingLibraryEndsTheProgramAskingForARestart) {
    buildWord(kClientRows);
    for (const bool english : {true, false}) {
        common::RecordingPresenter messages;
        terminated = -1;
        auto h = hooks();
        // Each pass replaces the fixture's server with one that withholds the library chosen by
        // `english`.
        h.createServer = [&](QString&) -> std::unique_ptr<ServerObject> {
            return std::make_unique<ServerWithoutLibrary>(InProcessServer::start(dir_.path()), english);
        };
        clsSearchWord search(h);
        search.Start();
        EXPECT_EQ(terminated, 1) << english;
        EXPECT_EQ(messages.texts(), QStringList{"RIZEVIDIVAZOZIDIZO Server Error.Please Restart."}) << english;
        // After the failure the client keeps no server.
        EXPECT_EQ(search.dictionary().DictServer, nullptr) << english;
    }
}

TEST_F(SearchWord, SearchesGiveCollections) {
    buildWord(kClientRows);
    clsSearchWord search(hooks());
    // Language 1 is English and 0 is Chinese, so language 2 gives no collection. Search still
    // connects without an earlier Start.
    EXPECT_EQ(search.Search(QStringLiteral("quay"), 2, 0, 0), nullptr);
    EXPECT_TRUE(search.dictionary().DictServer);  // connected all the same

    auto quay = search.Search(QStringLiteral("quay"), 1, 0, 0);
    ASSERT_TRUE(quay);
    // quay has three meanings in the rows, so it gives three pairings of one distinct word.
    EXPECT_EQ(quay->Count(), 3);
    EXPECT_EQ(quay->DistinctCount(), 1);
    EXPECT_EQ(search.tSearch(), 0);

    auto none = search.Search(QStringLiteral("zzz"), 1, 1, 0);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Count(), 0);
    EXPECT_EQ(none->DistinctCount(), 0);

    // Of the rows, 码头 is a meaning of quay (3 meanings) and of wharf (2 meanings), which gives 3 +
    // 2 pairings.
    auto dock = search.Search(QStringLiteral("码头"), 0, 0, 0);
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->DistinctCount(), 1);
    // Every pairing of both English words that have this meaning.
    EXPECT_EQ(dock->Count(), 5);

    // An empty id list still gives a collection, but one with no rows.
    auto byId = search.EnglishIDOpenChinese({});
    ASSERT_TRUE(byId);
    EXPECT_EQ(byId->Count(), 0);
}

}  // namespace
