// The dictionary server over a private bus: activation, sharing, ownership, ending, failures.
#include "ServerFolder.h"
#include "ServerTestKit.h"
#include "common/MessageBox.h"
#include "common/bus/PrivateBus.h"
#include "dictserver/engine/clsEC_Map.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/interface/ServerEnums.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace {

// A new library's header as it crosses the bus.
QByteArray header() {
    // A default clsVersion serialized by its own SaveData; raw calls to CreateDB pass these bytes
    // where a typed client would pass the header object itself.
    QByteArray bytes;
    clsVersion().SaveData(bytes);
    return bytes;
}

// Each test gets a fresh data folder and a private bus whose service files point at it, so every
// test activates its own server and no state carries over between tests.
class ServerBus : public ::testing::Test {
protected:
    void SetUp() override {
        // app() comes before anything that needs the application object; a bus that failed to come
        // up ends the test here, before any client is made.
        app();
        ASSERT_TRUE(bus_.isUp());
    }

    // Each client gets its own bus connection under the given name, so the server sees distinct
    // owners. On failure the error text is recorded and the null pointer is still returned,
    // leaving the caller's ASSERT to stop the test.
    std::unique_ptr<BusServer> connectClient(const QString& name) {
        QDBusConnection c = bus_.connect(name);
        QString error;
        auto server = BusServer::create(c, error);
        EXPECT_TRUE(server) << error.toStdString();
        return server;
    }

    bool serverRunning() {
        // A separate connection asks the bus whether the dictionary name is owned. The server lets
        // its name go before it quits, so false means the name is released, which can come before
        // the process has ended.
        QDBusConnection probe = bus_.connect(QStringLiteral("probe"));
        return probe.interface()->isServiceRegistered(bus::kDictionaryService);
    }

    qint32 state(BusServer& server, qint32 eid, qint32 cid) {
        // Opens the pairing rows for one English and one Chinese id through a plain SQL query and
        // reads iState from the row it lands on; the tests use this as the pair's weight.
        clsEC_Map map(server.mapData());
        map.OpenDataBySql(QStringLiteral("select * from EC_Map where Eid=%1 and Cid=%2").arg(eid).arg(cid));
        return map.iState();
    }

    // Declared before bus_ on purpose: members are built in declaration order, and bus_'s
    // initializer reads folder_.services().
    ServerFolder folder_;
    PrivateBus bus_{{folder_.services()}};
};

TEST_F(ServerBus, FirstCreationStartsTheServerAndClientsShareItsLibraries) {
    // No server runs until a client creates an object; connectClient's creation is what makes the
    // bus start it.
    EXPECT_FALSE(serverRunning());
    auto a = connectClient(QStringLiteral("a"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(serverRunning());
    auto englishA = a->getEnglishLib();
    ASSERT_TRUE(englishA);
    const qint32 abandon = englishA->FindForFullMatch(QStringLiteral("Abandon"), false);
    EXPECT_GT(abandon, 0);
    EXPECT_EQ(englishA->getValueByFixid(abandon), QStringLiteral("abandon"));
    // Added through client a's handle to the shared library; client b's lookup of the same word
    // below proves both clients reach one library object in one server.
    EXPECT_EQ(englishA->AddNew(QStringLiteral("zebra"), 99999), 1);

    auto b = connectClient(QStringLiteral("b"));
    ASSERT_TRUE(b);
    auto englishB = b->getEnglishLib();
    EXPECT_EQ(englishB->FindForFullMatch(QStringLiteral("zebra"), false), 99999);
    // One id per word in the order given, 0 where there is no full match: "quays" is not itself a
    // word, while 660 shows FindWordExpandAll maps it to the id of "quay".
    EXPECT_EQ(englishB->FindForFullMatchAll({QStringLiteral("zebra"), QStringLiteral("nothing"), QStringLiteral("quays")}),
              (QList<qint32>{99999, 0, 0}));
    EXPECT_EQ(englishB->FindWordExpandAll({QStringLiteral("quays")}), QList<qint32>{englishB->FindForFullMatch(QStringLiteral("quay"), false)});
    // An id with no word gives an empty string in its place, so the list keeps the length of the
    // ids sent.
    EXPECT_EQ(englishB->getValuesByFixid({abandon, 99999, -1}), (QStringList{"abandon", "zebra", ""}));

    auto chinese = b->getChineseLib();
    EXPECT_GT(chinese->Count(), 0);
    const auto found = chinese->Find(QStringLiteral("码头"), enumEqu, enumFullMatch, true);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), 1);
    // An unmatched Find answers with an empty optional, not an empty list.
    EXPECT_FALSE(englishB->Find(QStringLiteral("x"), enumEqu, 2, false).has_value());

    // The shared libraries are not the clients' to replace.
    QString error;
    // The shared libraries refuse LoadData with -1 and an error text; the lookup after it shows
    // the loaded words are still the ones served.
    EXPECT_EQ(englishB->LoadData(folder_.wordDir() + QStringLiteral("/language2.lib"), error), -1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(englishB->FindForFullMatch(QStringLiteral("abandon"), false), abandon);

    // A library of one's own can be built, with a header of one's own, and saved.
    auto own = b->CreateNewLib();
    const QString ownFile = folder_.binDir() + QStringLiteral("/language9.lib");
    clsVersion header;
    header.setsName(QStringLiteral("OwnWords"));
    EXPECT_EQ(own->CreateDB(ownFile, header, enumEnglish, error), 1) << error.toStdString();
    EXPECT_TRUE(own->Version().contains(QStringLiteral("<sname>OwnWords</sname>"))) << own->Version().toStdString();
    EXPECT_EQ(own->LibraryType(), enumEnglish);
    EXPECT_EQ(own->AddNew(QStringLiteral("own"), 5), 1);
    // Save is given "-" and still writes the file named in CreateDB, as the exists check shows.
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
    // OpenDataBySearch takes the id list and its count; one English id yields every Chinese
    // pairing of that word as rows of one result.
    ASSERT_TRUE(map.OpenDataBySearch(&ids, 1));
    EXPECT_EQ(map.Count(), 3);  // 码头, 驳岸, 贴岸码头
    EXPECT_EQ(map.Eid(), quay);
    auto cxa = server->getCXA();
    EXPECT_GT(cxa->Count(), 0);

    const long before = map.Count();
    clsEC_Map writer(server->mapData());
    // A statement that writes is refused as a query; the search repeated after it gives the same
    // count, so nothing was deleted.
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
    // The steps run in order on the same pair, so each expected state is the server's answer to
    // that instruction after the ones before it, not to the instruction alone.
    const Step steps[] = {{"", 1}, {"abc", 2}, {"3", 5}, {"0", 0}, {"-2", -2}};
    for (const Step& s : steps) {
        QString instruction = QString::fromUtf8(s.instruction);
        server->AddFirstECMap(eid, cid, instruction);
        // AddFirstECMap takes the instruction by reference; the check asserts the server's reply
        // leaves the caller's string as it was.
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
    // Twenty seconds covers the bus starting the server if it had not started yet.
    ASSERT_TRUE(other.waitForFinished(20'000));
    // The printed reply holds the new object's path, which lives under /clsServer/.
    EXPECT_TRUE(other.readAllStandardOutput().contains("/clsServer/"));
    auto english = b->getEnglishLib();
    EXPECT_GT(english->Count(), 0);
    EXPECT_TRUE(serverRunning());
    // Client b releases its object: the last one.
    english.reset();
    b.reset();
    EXPECT_TRUE(waitFor([&] { return !serverRunning(); }));
}

// A client that comes just as the last one leaves meets a server that is ending: it is served
// all the same, by that server or by a new one.
TEST_F(ServerBus, AClientArrivingAsTheLastLeavesIsServed) {
    // Twenty rounds give many chances to land in the short span after the last object is gone,
    // when the old server has released its name but may still answer; the next client is served
    // either by it or by a newly started one.
    for (int round = 0; round < 20; ++round) {
        auto leaving = connectClient(QStringLiteral("leaving%1").arg(round));
        ASSERT_TRUE(leaving);
        leaving.reset();
        auto next = connectClient(QStringLiteral("next%1").arg(round));
        ASSERT_TRUE(next) << round;
        auto english = next->getEnglishLib();
        ASSERT_TRUE(english) << round;
        EXPECT_GT(english->Count(), 0) << round;
        // lost() stays false, so the arriving client never met a server that vanished under it.
        EXPECT_FALSE(next->lost()) << round;
    }
}

TEST_F(ServerBus, ADeadServerIsReportedOnceAndNeverHangs) {
    auto server = connectClient(QStringLiteral("a"));
    ASSERT_TRUE(server);
    auto english = server->getEnglishLib();
    const uint pid = bus_.connect(QStringLiteral("probe")).interface()->servicePid(bus::kDictionaryService);
    ASSERT_GT(pid, 0u);
    // The recorder is in place before the kill, so the message a lost server produces is captured
    // rather than shown.
    common::RecordingPresenter messages;
    ::kill(pid_t(pid), SIGKILL);
    EXPECT_TRUE(waitFor([&] { return !serverRunning(); }));
    // Both calls answer at once with 0 once the server is gone; the message list holding a single
    // entry shows the loss is announced only on the first failing call.
    EXPECT_EQ(english->FindForFullMatch(QStringLiteral("dog"), false), 0);
    EXPECT_EQ(english->Count(), 0);
    EXPECT_EQ(messages.texts(), QStringList({"RIZEVIDIVAZOZIDIZO Server Error.Please Restart."}));
}

// The query runs off the server's loop: another client connects and looks a word up while it
// runs, and the query's client then hears that it was stopped.
TEST_F(ServerBus, AQueryWithoutEndIsStoppedAndOtherClientsAreServedMeanwhile) {
    RawClient hostile{bus_.connect(QStringLiteral("hostile"))};
    // RawClient makes the object through plain bus calls, so the query can be sent without the
    // typed client's handling.
    const QString path = hostile.create(QStringLiteral("clsServer"));
    ASSERT_FALSE(path.isEmpty());
    QDBusMessage query = QDBusMessage::createMethodCall(bus::kDictionaryService, path, kServerInterface, QStringLiteral("GetData"));
    // The recursive query has no stop condition and would run without end; the async call with a
    // thirty-second timeout lets this client keep going while it runs.
    query.setArguments({QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c")});
    QDBusPendingCall pending = hostile.bus.asyncCall(query, 30'000);

    auto other = connectClient(QStringLiteral("other"));
    ASSERT_TRUE(other);
    EXPECT_GT(other->getEnglishLib()->FindForFullMatch(QStringLiteral("dog"), false), 0);
    // The other client connected and got its answer while the endless query was still pending, so
    // the query cannot have been running on the loop that serves calls.
    EXPECT_FALSE(pending.isFinished()) << "the other client waited for the query";
    pending.waitForFinished();
    const QDBusMessage r = pending.reply();
    // The server ends the query itself and answers with its own stop error name and a message,
    // well before the call's thirty-second timeout.
    EXPECT_EQ(r.errorName(), bus::kQueryStopped) << r.errorMessage().toStdString();
    EXPECT_FALSE(r.errorMessage().isEmpty());

    common::RecordingPresenter messages;
    // The same endless query through the typed client comes back as nullptr, yet the next call
    // still works and no message is shown, unlike a lost server.
    EXPECT_EQ(other->mapData().GetData(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c")), nullptr);
    EXPECT_GT(other->getCXA()->Count(), 0) << "the server and the client's link serve on";
    EXPECT_TRUE(messages.texts().isEmpty()) << "a stopped query is not a lost server";
}

TEST_F(ServerBus, ClientLibrariesNeverWriteTheServedFiles) {
    auto client = connectClient(QStringLiteral("a"));
    ASSERT_TRUE(client);
    const QString word = folder_.wordDir();
    const QString english = word + QStringLiteral("/language1.lib");
    QFile served(english);
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    const QByteArray before = served.readAll();
    served.close();
    const QString bin = folder_.binDir();
    // A symbolic and a hard link to the served English library, placed where a client may create
    // libraries, so refusal must go by the file reached and not by the name given.
    ASSERT_TRUE(QFile::link(english, bin + QStringLiteral("/language-link.lib")));
    ASSERT_EQ(::link(QFile::encodeName(english).constData(), QFile::encodeName(bin + QStringLiteral("/language-hard.lib")).constData()), 0);
    // Every way to reach a served file: the file itself, a path with "." and "..", both links, the
    // Chinese library and the map database.
    const QString refused[] = {
        english,
        word + QStringLiteral("/../Word/./language1.lib"),
        bin + QStringLiteral("/language-link.lib"),
        bin + QStringLiteral("/language-hard.lib"),
        word + QStringLiteral("/language2.lib"),
        word + QStringLiteral("/WordMapDB.mdb"),
    };
    for (const QString& target : refused) {
        auto own = client->CreateNewLib();
        ASSERT_TRUE(own);
        QString error;
        // Creation is refused with -1 and an error; the AddNew and Save after it run on the
        // refused library anyway, and must write nothing.
        EXPECT_EQ(own->CreateDB(target, clsVersion(), enumEnglish, error), -1) << target.toStdString();
        EXPECT_FALSE(error.isEmpty());
        own->AddNew(QStringLiteral("hello"), 1);
        own->Save(QStringLiteral("-"));
    }
    // A link that led elsewhere when the library was created and leads to the dictionary by
    // the time it is saved.
    const QString moved = bin + QStringLiteral("/language-moved.lib");
    // The link points at a file that does not exist, so CreateDB accepts it; the link is then
    // replaced to point at the English library before Save.
    ASSERT_TRUE(QFile::link(bin + QStringLiteral("/language-elsewhere.lib"), moved));
    auto own = client->CreateNewLib();
    QString error;
    ASSERT_EQ(own->CreateDB(moved, clsVersion(), enumEnglish, error), 1) << error.toStdString();
    ASSERT_TRUE(QFile::remove(moved));
    ASSERT_TRUE(QFile::link(english, moved));
    own->AddNew(QStringLiteral("hello"), 1);
    own->Save(QStringLiteral("-"));

    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    // The served English library is byte for byte what it was before any of the attempts above.
    EXPECT_EQ(served.readAll(), before);
    EXPECT_GT(client->getEnglishLib()->FindForFullMatch(QStringLiteral("abandon"), false), 0);
}

TEST_F(ServerBus, OnlyTheOwnerCallsItsObjects) {
    RawClient owner{bus_.connect(QStringLiteral("owner"))};
    RawClient stranger{bus_.connect(QStringLiteral("stranger"))};
    const QString server = owner.create(QStringLiteral("clsServer"));
    ASSERT_FALSE(server.isEmpty());
    // A library the owner created, whose path the stranger then tries to call.
    const QDBusMessage made = owner.call(server, kServerInterface, QStringLiteral("CreateNewLib"));
    const QString library = made.arguments().value(0).value<QDBusObjectPath>().path();
    ASSERT_TRUE(library.startsWith(QStringLiteral("/NewLib/"))) << made.errorMessage().toStdString();

    struct Call {
        QString path, interface, member;
        QVariantList args;
    };
    const QString file = folder_.binDir() + QStringLiteral("/language7.lib");
    // The order matters for the owner's pass: CreateDB comes before AddNew, Count and Save on the
    // same library, so those later calls work on the file CreateDB made.
    const Call calls[] = {
        {server, kServerInterface, QStringLiteral("getEnglishLib"), {}},
        {server, kServerInterface, QStringLiteral("CreateNewLib"), {}},
        {server, kServerInterface, QStringLiteral("AddFirstECMap"), {1, 1, QString()}},
        {server, kServerInterface, QStringLiteral("GetData"), {QStringLiteral("select * from CXA")}},
        {server, kServerInterface, QStringLiteral("PeerAddress"), {}},
        {library, kLibraryInterface, QStringLiteral("CreateDB"), {file, header(), 1}},
        {library, kLibraryInterface, QStringLiteral("AddNew"), {QStringLiteral("hello"), 1}},
        {library, kLibraryInterface, QStringLiteral("Count"), {}},
        {library, kLibraryInterface, QStringLiteral("Save"), {QStringLiteral("-")}},
    };
    for (const Call& c : calls) {
        const QDBusMessage r = stranger.call(c.path, c.interface, c.member, c.args);
        // Every call on another client's objects is refused with AccessDenied; the file check
        // after the loop shows the refused CreateDB created nothing.
        EXPECT_EQ(r.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied")) << c.member.toStdString();
    }
    EXPECT_FALSE(QFile::exists(file));
    for (const Call& c : calls) {
        const QDBusMessage r = owner.call(c.path, c.interface, c.member, c.args);
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << c.member.toStdString() << r.errorMessage().toStdString();
    }
    EXPECT_TRUE(QFile::exists(file));
    // The shared libraries answer everyone.
    EXPECT_EQ(stranger.call(QStringLiteral("/EnglishLib"), kLibraryInterface, QStringLiteral("Count")).type(),
              QDBusMessage::ReplyMessage);
}

// Installed for everyone, the map database is read-only to a learner: a raised weight goes into
// their own copy, which the next server opens, and the installed file stays as it was.
TEST(ServerInstalledReadOnly, WeightsGoIntoTheUsersOwnCopy) {
    app();
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    // XDG_DATA_HOME points the user's data location into a temporary folder, so the server's copy
    // of the map database lands at data/tarnlow/WordMapDB.mdb, the path checked below.
    ServerFolder folder({QStringLiteral("XDG_DATA_HOME=") + data});
    const QString installed = folder.wordDir() + QStringLiteral("/WordMapDB.mdb");
    // With no write bit for anyone, the server treats the installed file as not its to write and
    // uses the user's copy instead.
    ASSERT_TRUE(QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes(installed);
    PrivateBus bus({folder.services()});
    // Each call starts a client, optionally raises the dog/狗 weight, and reads the weight back;
    // -99 marks a client that could not be created.
    const auto weightOfDogAfter = [&](const QString& client, const char* instruction) {
        QString error;
        auto server = BusServer::create(bus.connect(client), error);
        EXPECT_TRUE(server) << error.toStdString();
        if (!server) return -99;
        const qint32 eid = server->getEnglishLib()->FindForFullMatch(QStringLiteral("dog"), false);
        const qint32 cid = server->getChineseLib()->FindForFullMatch(QStringLiteral("狗"), false);
        if (instruction) {
            QString text = QString::fromLatin1(instruction);
            server->AddFirstECMap(eid, cid, text);
        }
        clsEC_Map map(server->mapData());
        map.OpenDataBySql(QStringLiteral("select * from EC_Map where Eid=%1 and Cid=%2").arg(eid).arg(cid));
        return int(map.iState());
    };
    EXPECT_EQ(weightOfDogAfter(QStringLiteral("first"), "3"), 3);
    QDBusConnection probe = bus.connect(QStringLiteral("probe"));
    // The first client's server must be gone before the second client comes, or the second would
    // reach the same server and the database it already has open.
    ASSERT_TRUE(waitFor([&] { return !probe.interface()->isServiceRegistered(bus::kDictionaryService).value(); }));
    // A fresh server reads weight 3, so the raised weight was kept in the user's copy across
    // servers.
    EXPECT_EQ(weightOfDogAfter(QStringLiteral("second"), nullptr), 3);
    EXPECT_EQ(bytes(installed), before);
    EXPECT_TRUE(QFile::exists(data + QStringLiteral("/tarnlow/WordMapDB.mdb")));
    // Another dictionary installed over it: a new copy, without the old one's weights.
    ASSERT_TRUE(waitFor([&] { return !probe.interface()->isServiceRegistered(bus::kDictionaryService).value(); }));
    // The installed file is made writable to its owner only so buildSmallWord can rebuild the word
    // folder; it returns an empty string on success, and the file is made read-only again
    // afterwards.
    QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(buildSmallWord(folder.wordDir()), QString());
    ASSERT_TRUE(QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // The third client reads 0: the weights come from the newly installed dictionary, not from the
    // copy the earlier servers wrote.
    EXPECT_EQ(weightOfDogAfter(QStringLiteral("third"), nullptr), 0);
}

// The server's private connection answers the shared libraries and the rows, and nothing a
// client created: those stay on the bus, where their owner is known.
TEST_F(ServerBus, ThePrivateConnectionOffersTheSharedObjectsAlone) {
    RawClient owner{bus_.connect(QStringLiteral("owner"))};
    const QString server = owner.create(QStringLiteral("clsServer"));
    ASSERT_FALSE(server.isEmpty());
    const QString created =
        owner.call(server, kServerInterface, QStringLiteral("CreateNewLib")).arguments().value(0).value<QDBusObjectPath>().path();
    ASSERT_FALSE(created.isEmpty());
    const QString address = owner.call(server, kServerInterface, QStringLiteral("PeerAddress")).arguments().value(0).toString();
    ASSERT_FALSE(address.isEmpty());
    // A peer connection has no bus names, so the calls below go with an empty service and only by
    // object path.
    QDBusConnection peer = QDBusConnection::connectToPeer(address, QStringLiteral("test-peer"));
    ASSERT_TRUE(peer.isConnected());
    const auto call = [&](const QString& path, const QString& member, const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(QString(), path, kLibraryInterface, member);
        m.setArguments(args);
        return peer.call(m, QDBus::Block, 30'000);
    };
    // The shared English library answers on the private connection as it does on the bus.
    const QDBusMessage quay = call(QStringLiteral("/EnglishLib"), QStringLiteral("FindForFullMatch"), {QStringLiteral("quay"), false});
    EXPECT_GT(quay.arguments().value(0).toInt(), 0) << quay.errorMessage().toStdString();
    EXPECT_GT(call(QStringLiteral("/ChineseLib"), QStringLiteral("Count")).arguments().value(0).toInt(), 0);
    // The client's own library and its server object are not offered here; both calls come back as
    // errors.
    EXPECT_EQ(call(created, QStringLiteral("Count")).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(call(server, QStringLiteral("Count")).type(), QDBusMessage::ErrorMessage);

    // Calls a client may get wrong are answered with an error, and the server serves on.
    const QString english = folder_.wordDir() + QStringLiteral("/language1.lib");
    QFile served(english);
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    const QByteArray before = served.readAll();
    served.close();
    struct Wrong {
        QString member;
        QVariantList args;
        QString error;
    };
    // A missing argument, a string where a number is expected, strings where ids are expected, and
    // an unknown method: each gets the standard bus error for its kind.
    const Wrong wrong[] = {
        {QStringLiteral("FindForFullMatch"), {QStringLiteral("quay")}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("Value"), {QStringLiteral("1")}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("getValuesByFixid"), {QStringList{QStringLiteral("1")}}, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs")},
        {QStringLiteral("DropEverything"), {}, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
    };
    for (const Wrong& w : wrong)
        EXPECT_EQ(call(QStringLiteral("/EnglishLib"), w.member, w.args).errorName(), w.error) << w.member.toStdString();
    // The dictionary's own libraries are not written over from here either.
    const std::pair<QString, QVariantList> writes[] = {{QStringLiteral("CreateDB"), {english, header(), 1}},
                                                       {QStringLiteral("LoadData"), {english}}};
    for (const auto& [member, args] : writes) {
        // Both writes answer -1 with an error text as the second argument instead of touching the
        // served file.
        const QDBusMessage r = call(QStringLiteral("/EnglishLib"), member, args);
        EXPECT_EQ(r.arguments().value(0).toInt(), -1) << member.toStdString();
        EXPECT_FALSE(r.arguments().value(1).toString().isEmpty()) << member.toStdString();
    }
    // Save on the shared library answers 0, and the file compare after it shows it wrote nothing.
    EXPECT_EQ(call(QStringLiteral("/EnglishLib"), QStringLiteral("Save"), {english}).arguments().value(0).toInt(), 0);
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    EXPECT_EQ(served.readAll(), before);
    // A known id and a negative one: the known id's word comes back first, so one bad id does not
    // spoil the list.
    const QDBusMessage values = call(QStringLiteral("/EnglishLib"), QStringLiteral("getValuesByFixid"),
                                     {QVariant::fromValue(QList<int>{quay.arguments().value(0).toInt(), -5})});
    EXPECT_EQ(values.arguments().value(0).toStringList().value(0), QStringLiteral("quay")) << values.errorMessage().toStdString();
    QDBusConnection::disconnectFromPeer(QStringLiteral("test-peer"));
}

TEST(ServerIdle, AServerStartedByABareCallEndsWithNothingToServe) {
    app();
    // The idle timer is shortened from its default to 300 ms so the test does not wait long for
    // the server to quit.
    ServerFolder folder({QStringLiteral("QUENVAULT_IDLE_EXIT_MS=300")});
    PrivateBus bus({folder.services()});
    ASSERT_TRUE(bus.isUp());
    RawClient bare{bus.connect(QStringLiteral("bare"))};
    // A property-style call on a shared library starts the server without creating any object, so
    // nothing keeps it once the idle time passes.
    const QDBusMessage count = bare.call(QStringLiteral("/EnglishLib"), kLibraryInterface, QStringLiteral("Count"));
    EXPECT_GT(count.arguments().value(0).toInt(), 0) << count.errorMessage().toStdString();
    QDBusConnection probe = bus.connect(QStringLiteral("probe"));
    EXPECT_TRUE(waitFor([&] { return !probe.interface()->isServiceRegistered(bus::kDictionaryService).value(); }));
}

// The status window as it may be on a machine: absent, failing to start, or its name held by
// a process that never answers. The server starts it only where it can show, once, and never
// waits for it.
TEST(ServerWithoutStatusWindow, NeitherStartsItAgainNorWaitsForIt) {
    app();
    struct Case {
        const char* name;
        QStringList environment;
        int starts;
        bool squatter;
    };
    // No display and no platform: the window cannot show, so no start is allowed. Offscreen: it
    // can show, so one start at most, which fails. A name already owned: the bus does not start
    // anything, and each message sent to it is never read.
    const Case cases[] = {
        {"no display", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"}, 0, false},
        {"fails to start", {"QT_QPA_PLATFORM=offscreen"}, 1, false},
        {"name held, never answers", {"QT_QPA_PLATFORM=offscreen"}, 0, true},
    };
    for (const Case& c : cases) {
        // A status window of its own per case: a late start from the case before is not counted here.
        QTemporaryDir fake;
        const QString starts = fake.filePath(QStringLiteral("starts"));
        QFile script(fake.filePath(QStringLiteral("hubwarden")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The fake status window appends one line per start and exits with failure, so the log
        // counts every start the bus attempted for it.
        script.write(QStringLiteral("#!/bin/sh\necho start >> '%1'\nexit 1\n").arg(starts).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        QFile service(fake.filePath(QStringLiteral("org.tarnlow.Hubwarden.service")));
        ASSERT_TRUE(service.open(QIODevice::WriteOnly));
        // A service file that lets the private bus start the fake status window under its
        // well-known name.
        service.write(QStringLiteral("[D-BUS Service]\nName=org.tarnlow.Hubwarden\nExec=%1\n").arg(script.fileName()).toUtf8());
        service.close();
        ServerFolder folder(c.environment);
        // Both service folders are given to the bus, so it can start the dictionary server and the
        // fake status window.
        PrivateBus bus({folder.services(), fake.path()});
        ASSERT_TRUE(bus.isUp());
        QProcess squatter;
        if (c.squatter) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
            squatter.setProcessEnvironment(env);
            // dbus-test-tool holds the name and never reads, so anything sent to that name gets no
            // answer.
            squatter.start(QStringLiteral("dbus-test-tool"), {"black-hole", "--session", "--name=org.tarnlow.Hubwarden", "--no-read"});
            QDBusConnection probe = bus.connect(QStringLiteral("probe"));
            // The squatter must own the name before the server object exists, or the server might
            // meet the fake service instead.
            ASSERT_TRUE(waitFor([&] { return probe.interface()->isServiceRegistered(QStringLiteral("org.tarnlow.Hubwarden")).value(); }));
        }
        RawClient client{bus.connect(QStringLiteral("client"))};
        const QString server = client.create(QStringLiteral("clsServer"));
        ASSERT_FALSE(server.isEmpty()) << c.name;
        // Each call is answered well within the bus's time; one that waited for the status
        // window would not be.
        for (int round = 0; round < 3; ++round) {
            for (const char* member : {"ShowServer", "ChangShowHide", "HideServer"}) {
                QDBusMessage m = QDBusMessage::createMethodCall(bus::kDictionaryService, server, kServerInterface, QLatin1String(member));
                const QDBusMessage r = client.bus.call(m, QDBus::Block, 5'000);
                EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << c.name << " " << member << " " << r.errorMessage().toStdString();
            }
            QDBusMessage m = QDBusMessage::createMethodCall(bus::kDictionaryService, QStringLiteral("/EnglishLib"), kLibraryInterface,
                                                            QStringLiteral("FindForFullMatch"));
            m.setArguments({QStringLiteral("dog"), false});
            // A lookup between rounds shows the library side is still served while the status
            // window is absent or stuck.
            EXPECT_GT(client.bus.call(m, QDBus::Block, 5'000).arguments().value(0).toInt(), 0) << c.name;
        }
        QFile log(starts);
        // One newline per start; a log that was never created means no start at all.
        const int started = log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
        // At most, not exactly: the bus starts the fake window in its own time, and a start still
        // on its way when the count is read is not seen.
        EXPECT_LE(started, c.starts) << c.name;
        if (c.squatter) {
            squatter.kill();
            squatter.waitForFinished(3'000);
        }
    }
}

// Start-up checks, each with its message; run directly, without a bus client.
TEST(ServerStartUp, MissingDataFilesEndTheServerWithTheirMessage) {
    app();
    struct Case {
        std::vector<const char*> remove;
        bool wordExe;
        const char* message;
        // When set, WordMapDB.mdb is replaced: "folder" makes a directory at its path, "sqlite" a
        // database without the expected tables, any other text becomes the file's bytes.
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
        // The setup script touches this file, so its appearance shows the server ran setup.bat.
        const QString marker = folder.binDir() + QStringLiteral("/unpacked");
        if (c.wordExe) {
            // A copy of the program named word.exe next to a setup.bat script sets up the case
            // where a missing database leads the server to run the setup script instead of only
            // reporting the file lost.
            QFile::copy(folder.program(), folder.binDir() + QStringLiteral("/word.exe"));
            QFile setup(folder.binDir() + QStringLiteral("/setup.bat"));
            ASSERT_TRUE(setup.open(QIODevice::WriteOnly));
            setup.write(QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
            setup.close();
            setup.setPermissions(setup.permissions() | QFileDevice::ExeOwner);
        }
        // A bus with no service folders: nothing gets started by it, and the server is run
        // directly as a process.
        PrivateBus bus({});
        QProcess server;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        server.setProcessEnvironment(env);
        // Started without a display the server has no message boxes, so its start-up message goes
        // to stderr, where the check below looks for it.
        server.start(folder.program(), {});
        ASSERT_TRUE(server.waitForFinished(20'000));
        // Each failed check ends the server with exit code 1 before it takes its name.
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
    // Set in this process so it is inherited by the bus and so by the status window the bus
    // starts, which then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");  // for the status window the bus starts
    ServerFolder folder;
    // The second folder holds the service file for the real status window, so the bus can start it
    // when the server connects.
    PrivateBus bus({folder.services(), QStringLiteral("hubwarden")});
    ASSERT_TRUE(bus.isUp());
    QDBusConnection connection = bus.connect(QStringLiteral("client"));
    QString error;
    auto server = BusServer::create(connection, error);
    ASSERT_TRUE(server) << error.toStdString();
    auto english = server->getEnglishLib();
    const auto found = statusWindow(connection);
    ASSERT_TRUE(found);
    QDBusInterface& status = *found;
    // The window is shown once the server connects to it, before the client asks for anything.
    EXPECT_TRUE(status.property("Visible").toBool());

    // Busy ticks arrive gathered; the window's own idle tick may reset them in between.
    EXPECT_TRUE(waitFor([&] {
        // A lookup on every poll keeps busy ticks coming, so a flush falls between polls even when
        // the window's own idle tick cleared the previous one.
        english->FindForFullMatch(QStringLiteral("dog"), false);
        // The colour checked is the one the server sends with its busy ticks.
        return status.property("TimerVal").toInt() > 0 && status.property("Color").toInt() == 0x80FF00;
    }));
    // The server does not wait for the status window: its requests arrive soon after.
    server->HideServer();
    EXPECT_TRUE(waitFor([&] { return !status.property("Visible").toBool(); }));
    // The toggle flips the now hidden window back to visible.
    server->ChangShowHide();
    EXPECT_TRUE(waitFor([&] { return status.property("Visible").toBool(); }));
}

}  // namespace
