// The headless reader over a private session bus: the server is activated and serves matching.
#include "HeadlessFixture.h"

#include "common/MessageBox.h"
#include "common/bus/PrivateBus.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/service/tests/ServerFolder.h"
#include "reader/core/clsDocument.h"

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <csignal>
#include <vector>

TEST_F(HeadlessFixture, NewDocumentOverThePrivateBus) {
    ServerFolder server;
    PrivateBus bus({server.services()});
    ASSERT_TRUE(bus.isUp());
    QDBusConnection connection = bus.connect(QStringLiteral("tarnlow"));
    QTextStream out(&shown_);
    HeadlessReader reader([connection](QString& error) -> std::unique_ptr<ServerObject> {
        return BusServer::create(connection, error);
    }, out, dir_.path());
    ASSERT_EQ(reader.run({"new", path("story.txt"), path("b.QDW"), "--fill-all"}), 0);
    clsDocument doc;
    ASSERT_TRUE(doc.LoadFileFromQDW(path("b.QDW")));
    EXPECT_TRUE(doc.IsMatchChinese(QStringLiteral("quay")));
    EXPECT_TRUE(doc.IsMatchChinese(QStringLiteral("abandoned")));
    EXPECT_FALSE(doc.IsMatchChinese(QStringLiteral("saw")));
}

// The server dies, or stops answering, at a chosen moment of `new --fill-all` (its Nth busy
// tick): during the connection, the matching or the meanings. Each wait ends in its time, the
// command fails with the message and the good document stays.
TEST_F(HeadlessFixture, ALostServerFailsTheCommandInTimeAndKeepsTheDocument) {
    ASSERT_EQ(run({"new", path("story.txt"), path("b.QDW"), "--fill-all"}), 0);
    QFile good(path("b.QDW"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray before = good.readAll();
    good.close();
    const struct {
        const char* how;  // the server's switch
        std::vector<int> ticks;
        int callTimeoutMs;  // 0: the client's own
    } cases[] = {{"QUENVAULT_KILL_AT_TICK", {1, 2, 3, 4, 6, 8}, 0}, {"QUENVAULT_STOP_AT_TICK", {1, 3, 6}, 500}};
    for (const auto& c : cases)
        for (int tick : c.ticks) {
            const std::string where = std::string(c.how) + " " + std::to_string(tick);
            ServerFolder server({QStringLiteral("%1=%2").arg(QLatin1String(c.how)).arg(tick)});
            PrivateBus bus({server.services()});
            ASSERT_TRUE(bus.isUp());
            QDBusConnection connection = bus.connect(QStringLiteral("tarnlow"));
            common::RecordingPresenter messages;
            QTextStream out(&shown_);
            const int timeout = c.callTimeoutMs;
            HeadlessReader reader([connection, timeout](QString& error) -> std::unique_ptr<ServerObject> {
                return timeout ? BusServer::create(connection, error, timeout) : BusServer::create(connection, error);
            }, out, dir_.path());
            QElapsedTimer clock;
            clock.start();
            EXPECT_EQ(reader.run({"new", path("story.txt"), path("b.QDW"), "--fill-all"}), 1) << where;
            EXPECT_LT(clock.elapsed(), 5'000) << where;
            EXPECT_TRUE(messages.texts().contains(QStringLiteral("RIZEVIDIVAZOZIDIZO Server Error.Please Restart.")))
                << where;
            ASSERT_TRUE(good.open(QIODevice::ReadOnly));
            EXPECT_EQ(good.readAll(), before) << where;
            good.close();
            // A frozen server outlives its bus: it is ended here.
            const uint pid = bus.connect(QStringLiteral("probe")).interface()->servicePid(bus::kDictionaryService).value();
            if (pid > 0) ::kill(pid_t(pid), SIGKILL);
        }
}
