// How the server's life is decided: a client may ask to end it, a person answers; the status
// window is shown once at the start; a library that fails to load says so and the server serves on.
#include "ServerFolder.h"
#include "ServerTestKit.h"
#include "common/MessageBox.h"
#include "common/bus/PrivateBus.h"
#include "dictserver/engine/ServerState.h"
#include "dictserver/engine/clsEC_Map.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>

namespace {

bool running(PrivateBus& bus) {
    return bus.connect(QStringLiteral("probe")).interface()->isServiceRegistered(bus::kDictionaryService).value();
}

// One client asks to end the server that another uses. Nobody to ask: the answer is No. A
// person: the asking client has its reply at once, the others are served while the question
// is up, and the server ends only on Yes.
TEST(CloseServer, OnlyAPersonEndsTheServerAndNoCallerWaitsForThem) {
    app();
    constexpr int kPersonMs = 1'500;
    struct Case {
        const char* name;
        QStringList environment;
        bool ends;
    };
    const Case cases[] = {
        {"nobody to ask", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"}, false},
        {"a person says no", {QStringLiteral("QUENVAULT_STAND_IN=no:%1").arg(kPersonMs)}, false},
        {"a person says yes", {QStringLiteral("QUENVAULT_STAND_IN=yes:%1").arg(kPersonMs)}, true},
    };
    for (const Case& c : cases) {
        ServerFolder folder(c.environment);
        PrivateBus bus({folder.services()});
        ASSERT_TRUE(bus.isUp());
        QString error;
        auto reader = BusServer::create(bus.connect(QStringLiteral("reader")), error);
        auto browser = BusServer::create(bus.connect(QStringLiteral("browser")), error);
        ASSERT_TRUE(reader && browser) << c.name << " " << error.toStdString();
        auto english = reader->getEnglishLib();
        common::RecordingPresenter messages;

        QElapsedTimer clock;
        clock.start();
        browser->CloseServer();
        EXPECT_LT(clock.elapsed(), kPersonMs / 2) << c.name << ": the caller waited for the answer";
        EXPECT_FALSE(browser->lost()) << c.name;
        EXPECT_GT(english->FindForFullMatch(QStringLiteral("dog"), false), 0) << c.name;
        EXPECT_LT(clock.elapsed(), kPersonMs / 2) << c.name << ": another client waited for the answer";

        if (c.ends) {
            EXPECT_TRUE(waitFor([&] { return !running(bus); })) << c.name;
        } else {
            QThread::msleep(kPersonMs + 300);
            EXPECT_TRUE(running(bus)) << c.name;
            EXPECT_GT(english->FindForFullMatch(QStringLiteral("dog"), false), 0) << c.name;
            EXPECT_TRUE(messages.texts().isEmpty()) << c.name;
        }
    }
}

// StartServer shows the status window once; later calls leave it as the clients have set it.
TEST(StartServer, ShowsTheStatusWindowOnce) {
    app();
    qputenv("QT_QPA_PLATFORM", "offscreen");  // for the status window the bus starts
    ServerFolder folder;
    PrivateBus bus({folder.services(), QStringLiteral("hubwarden")});
    ASSERT_TRUE(bus.isUp());
    QDBusConnection connection = bus.connect(QStringLiteral("client"));
    QString error;
    auto server = BusServer::create(connection, error);
    ASSERT_TRUE(server) << error.toStdString();
    server->getEnglishLib()->Count();  // the first busy tick connects the status window
    const auto status = statusWindow(connection);
    ASSERT_TRUE(status);
    const auto visible = [&] { return status->property("Visible").toBool(); };
    ASSERT_TRUE(waitFor(visible));

    server->HideServer();
    ASSERT_TRUE(waitFor([&] { return !visible(); }));
    server->StartServer();
    EXPECT_TRUE(waitFor(visible)) << "the first StartServer shows it";
    server->HideServer();
    ASSERT_TRUE(waitFor([&] { return !visible(); }));
    server->StartServer();
    server->getEnglishLib()->Count();
    QThread::msleep(500);
    QCoreApplication::processEvents();
    EXPECT_FALSE(visible()) << "a second StartServer shows it again";
}

// A library file that is there but cannot be read: its message, and the server serves on
// with that library empty. The Chinese library is loaded first; when it fails, the start stops.
TEST(ServerStartUp, ALibraryThatFailsToLoadIsReportedAndLeftEmpty) {
    app();
    struct Case {
        const char* damaged;
        const char* message;
    };
    const Case cases[] = {
        {"language2.lib", "Open Chinese File Error,Please Install Product."},
        {"language1.lib", "Open English File Error,Please Install Product."},
    };
    for (const Case& c : cases) {
        ServerFolder folder;
        QFile damaged(folder.wordDir() + u'/' + QLatin1String(c.damaged));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("not a word library");
        damaged.close();
        common::RecordingPresenter messages;
        ServerState state(folder.binDir());
        EXPECT_TRUE(state.start()) << c.damaged << ": the process goes on";
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.damaged;
        EXPECT_EQ(state.chineseLib().Count() > 0, QByteArray(c.damaged) == "language1.lib") << c.damaged;
        EXPECT_EQ(state.englishLib().Count(), 0) << c.damaged;
        EXPECT_EQ(state.englishLib().FindForFullMatch(QStringLiteral("dog"), false), 0) << c.damaged;
    }
}

// Without WordMapDB.mdb the server opens WordMapDB.mde beside it; with both, the .mdb.
TEST(ServerStartUp, TheMdeDatabaseStandsInForAMissingMdb) {
    app();
    ServerFolder folder;
    const QString mdb = folder.wordDir() + QStringLiteral("/WordMapDB.mdb");
    const QString mde = folder.wordDir() + QStringLiteral("/WordMapDB.mde");
    ASSERT_TRUE(QFile::rename(mdb, mde));
    for (const QString& expected : {mde, mdb}) {
        common::RecordingPresenter messages;
        ServerState state(folder.binDir());
        ASSERT_TRUE(state.start()) << expected.toStdString();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(state.databasePath(), expected);
        clsEC_Map pairings(state.access());
        EXPECT_TRUE(pairings.OpenData(nullptr, enEnglishQueryChinese)) << expected.toStdString();
        EXPECT_GT(pairings.Count(), 0) << expected.toStdString();
        if (expected == mde) {
            ASSERT_TRUE(QFile::copy(mde, mdb));
        }
    }
}

}  // namespace
