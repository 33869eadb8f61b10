// The dictionary server over a private bus: activation, sharing, ownership, ending, failures.
#include "ServerFolder.h"
#include "common/MessageBox.h"
#include "common/bus/PrivateBus.h"
#include "dictserver/engine/clsEC_Map.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/interface/ServerEnums.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace {

QCoreApplication* app() {
    static int argc = 1;
    static char name[] = "server_bus_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return &a;
}

// Waits (generously: a process has to start or end) until `done` holds.
bool waitFor(const std::function<bool()>& done, int ms = 10'000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

class ServerBus : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        ASSERT_TRUE(bus_.isUp());
    }

    std::unique_ptr<BusServer> connectClient(const QString& name) {
        QDBusConnection c = bus_.connect(name);
        QString error;
        auto server = BusServer::create(c, error);
        EXPECT_TRUE(server) << error.toStdString();
        return server;
    }

    bool serverRunning() {
        QDBusConnection probe = bus_.connect(QStringLiteral("probe"));
        return probe.interface()->isServiceRegistered(bus::kDictionaryService);
    }

    qint32 state(BusServer& server, qint32 eid, qint32 cid) {
        clsEC_Map map(server.mapData());
        map.OpenDataBySql(QStringLiteral("select * from EC_Map where Eid=%1 and Cid=%2").arg(eid).arg(cid));
        return map.iState();
    }

    ServerFolder folder_;
    PrivateBus bus_{{folder_.services()}};
};

TEST_F(ServerBus, FirstCreationStartsTheServerAndClientsShareItsLibraries) {
    EXPECT_FALSE(serverRunning());
    auto a = connectClient(QStringLiteral("a"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(serverRunning());
    auto englishA = a->getEnglishLib();
    ASSERT_TRUE(englishA);
    const qint32 abandon = englishA->FindForFullMatch(QStringLiteral("Abandon"), false);
    EXPECT_GT(abandon, 0);
    EXPECT_EQ(englishA->getValueByFixid(abandon), QStringLiteral("abandon"));
    EXPECT_EQ(englishA->AddNew(QStringLiteral("zebra"), 99999), 1);

    auto b = connectClient(QStringLiteral("b"));
    ASSERT_TRUE(b);
    auto englishB = b->getEnglishLib();
    EXPECT_EQ(englishB->FindForFullMatch(QStringLiteral("zebra"), false), 99999);
    EXPECT_EQ(englishB->FindForFullMatchAll({QStringLiteral("zebra"), QStringLiteral("nothing"), QStringLiteral("quays")}),
              (QList<qint32>{99999, 0, 0}));
    EXPECT_EQ(englishB->FindWordExpandAll({QStringLiteral("quays")}), QList<qint32>{englishB->FindForFullMatch(QStringLiteral("quay"), false)});
    EXPECT_EQ(englishB->getValuesByFixid({abandon, 99999, -1}), (QStringList{"abandon", "zebra", ""}));

    auto chinese = b->getChineseLib();
    EXPECT_GT(chinese->Count(), 0);
    const auto found = chinese->Find(QStringLiteral("码头"), enumEqu, enumFullMatch, true);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), 1);
    EXPECT_FALSE(englishB->Find(QStringLiteral("x"), enumEqu, 2, false).has_value());

    // The shared libraries are not the clients' to replace.
    QString error;
    EXPECT_EQ(englishB->LoadData(folder_.wordDir() + QStringLiteral("/language2.lib"), error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(englishB->FindForFullMatch(QStringLiteral("abandon"), false), abandon);

    // A library of one's own can be built and saved.
    auto own = b->CreateNewLib();
    const QString ownFile = folder_.binDir() + QStringLiteral("/language9.lib");
    EXPECT_EQ(own->CreateDB(ownFile, enumEnglish, error), 1) << error.toStdString();
    EXPECT_EQ(own->AddNew(QStringLiteral("own"), 5), 1);
    own->Save(QStringLiteral("-"));
    EXPECT_TRUE(QFile::exists(ownFile));
}

TEST_F(ServerBus, RecordRowsComeInOneReplyAndWritesAreRefused) {
    auto server = connectClient(QStringLiteral("a"));
    ASSERT_TRUE(server);
    auto english = server->getEnglishLib();
    const qint32 quay = english->FindForFullMatch(QStringLiteral("quay"), false);
    clsEC_Map map(server->mapData());
    QList<qint32> ids{quay};
    ASSERT_TRUE(map.OpenDataBySearch(&ids, 1));
    EXPECT_EQ(map.Count(), 3);  // 码头, 驳岸, 贴岸码头
    EXPECT_EQ(map.Eid(), quay);
    auto cxa = server->getCXA();
    EXPECT_GT(cxa->Count(), 0);

    const long before = map.Count();
    clsEC_Map writer(server->mapData());
    EXPECT_FALSE(writer.OpenDataBySql(QStringLiteral("delete from EC_Map")));
    ASSERT_TRUE(map.OpenDataBySearch(&ids, 1));
    EXPECT_EQ(map.Count(), before);
}

TEST_F(ServerBus, AddFirstECMapChangesTheWeight) {
    auto server = connectClient(QStringLiteral("a"));
    ASSERT_TRUE(server);
    const qint32 eid = server->getEnglishLib()->FindForFullMatch(QStringLiteral("dog"), false);
    const qint32 cid = server->getChineseLib()->FindForFullMatch(QStringLiteral("狗"), false);
    ASSERT_GT(eid, 0);
    ASSERT_GT(cid, 0);
    struct Step {
        const char* instruction;
        qint32 state;
    };
    const Step steps[] = {{"", 1}, {"abc", 2}, {"3", 5}, {"0", 0}, {"-2", -2}};
    for (const Step& s : steps) {
        QString instruction = QString::fromUtf8(s.instruction);
        server->AddFirstECMap(eid, cid, instruction);
        EXPECT_EQ(instruction, QString::fromUtf8(s.instruction)) << "left as it came";
        EXPECT_EQ(state(*server, eid, cid), s.state) << s.instruction;
    }
}

TEST_F(ServerBus, ObjectsGoWithTheirClientAndTheServerEndsWithTheLast) {
    auto b = connectClient(QStringLiteral("b"));
    ASSERT_TRUE(b);
    // Another client creates an object and ends without releasing it, as a killed client would.
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
    other.setProcessEnvironment(env);
    other.start(QStringLiteral("dbus-send"), {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                              QStringLiteral("--dest=") + bus::kDictionaryService, QStringLiteral("/"),
                                              QStringLiteral("org.tarnlow.Factory.CreateObject"), QStringLiteral("string:clsServer")});
    ASSERT_TRUE(other.waitForFinished(20'000));
    EXPECT_TRUE(other.readAllStandardOutput().contains("/clsServer/"));
    auto english = b->getEnglishLib();
    EXPECT_GT(english->Count(), 0);
    EXPECT_TRUE(serverRunning());
    // Client b releases its object: the last one.
    english.reset();
    b.reset();
    EXPECT_TRUE(waitFor([&] { return !serverRunning(); }));
}

TEST_F(ServerBus, ADeadServerIsReportedOnceAndNeverHangs) {
    auto server = connectClient(QStringLiteral("a"));
    ASSERT_TRUE(server);
    auto english = server->getEnglishLib();
    const uint pid = bus_.connect(QStringLiteral("probe")).interface()->servicePid(bus::kDictionaryService);
    ASSERT_GT(pid, 0u);
    common::RecordingPresenter messages;
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(waitFor([&] { return !serverRunning(); }));
    EXPECT_EQ(english->FindForFullMatch(QStringLiteral("dog"), false), 0);
    EXPECT_EQ(english->Count(), 0);
    EXPECT_EQ(messages.texts(), QStringList({"RIZEVIDIVAZOZIDIZO Server Error.Please Restart."}));
}

// Start-up checks, each with its message; run directly, without a bus client.
TEST(ServerStartUp, MissingDataFilesEndTheServerWithTheirMessage) {
    app();
    struct Case {
        std::vector<const char*> remove;
        bool wordExe;
        const char* message;
        const char* database = nullptr;  // replaces WordMapDB.mdb
    };
    const Case cases[] = {
        {{"WordMapDB.mdb"}, false, "Lost File WordMapDb.mdb,Please install Product. "},
        {{"WordMapDB.mdb"}, true, "数据解压缩完毕,请重新启动程序."},
        {{"language1.lib"}, false, "Lost File language1.lbi,Please install Product. "},
        {{"language2.lib"}, false, "Lost File language2.lbi,Please install Product. "},
        {{}, false, "/Word/WordMapDB.mdb File Open Error.", "folder"},
        {{}, false, "/Word/WordMapDB.mdb File Error,this is not Product File.", "this is not a database"},
        {{}, false, "/Word/WordMapDB.mdb File Error,this is not Product File.", "sqlite"},
    };
    for (const Case& c : cases) {
        ServerFolder folder;
        for (const char* f : c.remove) QFile::remove(folder.wordDir() + u'/' + QLatin1String(f));
        if (c.database) {
            const QString path = folder.wordDir() + QStringLiteral("/WordMapDB.mdb");
            QFile::remove(path);
            if (QByteArray(c.database) == "folder") {
                ASSERT_TRUE(QDir().mkpath(path));
            } else if (QByteArray(c.database) == "sqlite") {
                // A database, but not one of ours: no pairing tables.
                QProcess sqlite;
                sqlite.start(QStringLiteral("sqlite3"), {path, QStringLiteral("create table other(x);")});
                ASSERT_TRUE(sqlite.waitForFinished(10'000));
            } else {
                QFile db(path);
                ASSERT_TRUE(db.open(QIODevice::WriteOnly));
                db.write(c.database);
            }
        }
        const QString marker = folder.binDir() + QStringLiteral("/unpacked");
        if (c.wordExe) {
            QFile::copy(folder.program(), folder.binDir() + QStringLiteral("/word.exe"));
            QFile setup(folder.binDir() + QStringLiteral("/setup.bat"));
            ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
            setup.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
            setup.close();
            setup.setPermissions(setup.permissions() | QFileDevice::ExeOwner);
        }
        PrivateBus bus({});
        QProcess server;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        server.setProcessEnvironment(env);
        server.start(folder.program(), {});
        ASSERT_TRUE(server.waitForFinished(20'000));
        EXPECT_EQ(server.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(server.readAllStandardError()).contains(QString::fromUtf8(c.message))) << c.message;
        if (c.wordExe) {
            EXPECT_TRUE(waitFor([&] { return QFile::exists(marker); }));
        }
    }
}

}  // namespace

namespace {

// With the status window on the bus, the server starts it and its counter and lamp follow
// the server's activity.
TEST(ServerWithStatusWindow, CounterAndLampFollowTheServer) {
    app();
    qputenv("QT_QPA_PLATFORM", "offscreen");  // for the status window the bus starts
    ServerFolder folder;
    PrivateBus bus({folder.services(), QStringLiteral("hubwarden")});
    ASSERT_TRUE(bus.isUp());
    QDBusConnection connection = bus.connect(QStringLiteral("client"));
    QString error;
    auto server = BusServer::create(connection, error);
    ASSERT_TRUE(server) << error.toStdString();
    auto english = server->getEnglishLib();
    const QString hubwarden = QStringLiteral("org.tarnlow.Hubwarden");
    ASSERT_TRUE(waitFor([&] { return connection.interface()->isServiceRegistered(hubwarden).value(); }));

    QDBusInterface owner(hubwarden, QStringLiteral("/"), QStringLiteral("org.tarnlow.Factory"), connection);
    QDBusReply<QDBusObjectPath> managerOwner = owner.call(QStringLiteral("CreateObject"), QStringLiteral("clsManger"));
    ASSERT_TRUE(managerOwner.isValid());
    QDBusInterface mangers(hubwarden, managerOwner.value().path(), QStringLiteral("org.tarnlow.Hubwarden.clsManger"), connection);
    QDBusReply<QDBusObjectPath> statusPath = mangers.call(QStringLiteral("getDictionaryManger"));
    ASSERT_TRUE(statusPath.isValid());
    QDBusInterface status(hubwarden, statusPath.value().path(), QStringLiteral("org.tarnlow.Hubwarden.clsServerManger"), connection);
    EXPECT_TRUE(status.property("Visible").toBool());

    // Busy ticks arrive gathered; the window's own idle tick may reset them in between.
    EXPECT_TRUE(waitFor([&] {
        english->FindForFullMatch(QStringLiteral("dog"), false);
        return status.property("TimerVal").toInt() > 0 && status.property("Color").toInt() == 0x80FF00;
    }));
    server->HideServer();
    EXPECT_FALSE(status.property("Visible").toBool());
    server->ChangShowHide();
    EXPECT_TRUE(status.property("Visible").toBool());
}

}  // namespace
