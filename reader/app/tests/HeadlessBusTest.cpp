// The headless reader over a private session bus: the server is activated and serves matching.
#include "HeadlessFixture.h"

#include "common/bus/PrivateBus.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/service/tests/ServerFolder.h"
#include "reader/core/clsDocument.h"

TEST_F(HeadlessFixture, NewDocumentOverThePrivateBus) {
    ServerFolder server;
    PrivateBus bus({server.services()});
    ASSERT_TRUE(bus.isUp());
    QDBusConnection connection = bus.connect(QStringLiteral("tarnlow"));
    QTextStream out(&shown_);
    HeadlessReader reader([connection](QString& error) -> std::unique_ptr<ServerObject> {
        return BusServer::create(connection, error);
    }, out);
    ASSERT_EQ(reader.run({"new", path("story.txt"), path("b.QDW"), "--fill-all"}), 0);
    clsDocument doc;
    ASSERT_TRUE(doc.LoadFileFromQDW(path("b.QDW")));
    EXPECT_TRUE(doc.IsMatchChinese(QStringLiteral("quay")));
    EXPECT_TRUE(doc.IsMatchChinese(QStringLiteral("abandoned")));
    EXPECT_FALSE(doc.IsMatchChinese(QStringLiteral("saw")));
}
