// Clients that do not play by the rules, and a server that stops answering: nobody waits for
// ever, and an honest client is served all the same.
#include "ServerFolder.h"
#include "ServerTestKit.h"
#include "common/MessageBox.h"
#include "common/bus/PrivateBus.h"
#include "dictserver/engine/clsEC_Map.h"
#include "dictserver/interface/PeerConnection.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <dbus/dbus.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kRowsInterface[] = "org.tarnlow.RIZEVIDIVAZOZIDIZO.Rows";

pid_t serverPid(PrivateBus& bus) {
    return pid_t(bus.connect(QStringLiteral("probe")).interface()->servicePid(bus::kDictionaryService).value());
}

QString peerAddress(PrivateBus& bus) {
    RawClient client{bus.connect(QStringLiteral("address"))};
    const QString server = client.create(QStringLiteral("clsServer"));
    return client.call(server, kServerInterface, QStringLiteral("PeerAddress")).arguments().value(0).toString();
}

// The socket behind a private connection's address.
sockaddr_un socketOf(const QString& address, socklen_t& length) {
    sockaddr_un where {};
    where.sun_family = AF_UNIX;
    DBusAddressEntry** entries = nullptr;
    int count = 0;
    DBusError error;
    dbus_error_init(&error);
    if (!dbus_parse_address(address.toUtf8().constData(), &entries, &count, &error) || count < 1) {
        dbus_error_free(&error);
        ADD_FAILURE() << "no address";
        return where;
    }
    const char* path = dbus_address_entry_get_value(entries[0], "path");
    const char* abstract = dbus_address_entry_get_value(entries[0], "abstract");
    const char* name = path ? path : abstract;
    const std::size_t at = path ? 0 : 1;  // an abstract name starts after a zero byte
    std::memcpy(where.sun_path + at, name, std::strlen(name));
    length = socklen_t(offsetof(sockaddr_un, sun_path) + at + std::strlen(name) + (path ? 1 : 0));
    dbus_address_entries_free(entries);
    return where;
}

// CPU time the process has used, in clock ticks.
long cpuTicks(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.value(11).toLong() + fields.value(12).toLong();  // utime, stime
}

int openDescriptors(pid_t pid) { return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::System).size()); }

// The server stops answering mid-session: each call waits its time once, the server is then
// lost, said once, and every later call answers at once with nothing.
TEST(StuckServer, TheWaitIsBoundedAndTheServerLostOnce) {
    app();
    ServerFolder folder;
    PrivateBus bus({folder.services()});
    ASSERT_TRUE(bus.isUp());
    QString error;
    constexpr int kTimeoutMs = 500;
    auto server = BusServer::create(bus.connect(QStringLiteral("reader")), error, kTimeoutMs);
    ASSERT_TRUE(server) << error.toStdString();
    auto english = server->getEnglishLib();
    ASSERT_GT(english->Count(), 0);
    const pid_t pid = serverPid(bus);
    ASSERT_GT(pid, 0);
    common::RecordingPresenter messages;
    ::kill(pid, SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(english->FindForFullMatch(QStringLiteral("dog"), false), 0);
    EXPECT_LT(clock.elapsed(), kTimeoutMs + 1'000);
    EXPECT_TRUE(server->lost());
    clock.restart();
    EXPECT_EQ(english->Count(), 0);
    EXPECT_EQ(server->mapData().GetData(QStringLiteral("select * from CXA")), nullptr);
    EXPECT_EQ(server->getChineseLib(), nullptr);
    server->ShowServer();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("RIZEVIDIVAZOZIDIZO Server Error.Please Restart.")});
    ::kill(pid, SIGKILL);
}

// Idle sockets flood the private connection of a server with few descriptors: it keeps
// accepting (and closing what it has no room for), closes connections that never say who they
// are, lets one user only so many, and an honest client is answered within a second.
TEST(DescriptorFlood, AnHonestClientIsServedAndIdleConnectionsAreClosed) {
    app();
    ServerFolder folder({QStringLiteral("QUENVAULT_PEER_AUTH_MS=300"), QStringLiteral("prlimit"), QStringLiteral("--nofile=100:200")});
    PrivateBus bus({folder.services()});
    ASSERT_TRUE(bus.isUp());
    const QString address = peerAddress(bus);
    ASSERT_FALSE(address.isEmpty());
    const pid_t pid = serverPid(bus);
    QFile limits(QStringLiteral("/proc/%1/limits").arg(pid));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(limits.readAll()).contains(QRegularExpression(QStringLiteral("Max open files +200 +200"))))
        << "the soft limit is raised to the hard one";

    const int descriptors = openDescriptors(pid);
    socklen_t length = 0;
    const sockaddr_un where = socketOf(address, length);
    std::vector<int> idle;
    for (int i = 0; i < 300; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), length) == 0) idle.push_back(fd);
        else ::close(fd);
    }
    EXPECT_GT(idle.size(), 100u);
    const long cpuBefore = cpuTicks(pid);
    QElapsedTimer clock;
    clock.start();

    const auto honestLookup = [&](const QString& name) {
        QElapsedTimer took;
        took.start();
        QString error;
        auto honest = BusServer::create(bus.connect(name), error, 2'000);
        EXPECT_TRUE(honest) << error.toStdString();
        if (!honest) return;
        EXPECT_GT(honest->getEnglishLib()->FindForFullMatch(QStringLiteral("dog"), false), 0) << name.toStdString();
        clsEC_Map map(honest->mapData());
        EXPECT_TRUE(map.OpenDataBySql(QStringLiteral("select * from EC_Map"))) << name.toStdString();
        EXPECT_LT(took.elapsed(), 1'000) << name.toStdString();
        EXPECT_FALSE(honest->lost());
    };
    honestLookup(QStringLiteral("honest"));

    // The idle ones are closed once their time to say who they are has passed.
    EXPECT_TRUE(waitFor([&] { return openDescriptors(pid) <= descriptors + 2; }, 3'000)) << openDescriptors(pid);
    const long cpuUsed = cpuTicks(pid) - cpuBefore;
    EXPECT_LT(cpuUsed * 1000 / sysconf(_SC_CLK_TCK), clock.elapsed() / 2) << "the server spins";

    // Connections that say who they are and then idle: one user has only so many.
    std::vector<std::unique_ptr<PeerConnection>> held;
    for (int i = 0; i < 40; ++i) {
        auto peer = PeerConnection::open(address, 2'000);
        QString errorName;
        if (peer && peer->call(QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"), {}, 2'000, errorName))
            held.push_back(std::move(peer));
    }
    EXPECT_LE(held.size(), 32u);
    EXPECT_GE(held.size(), 16u);
    honestLookup(QStringLiteral("honest-again"));
    for (int fd : idle) ::close(fd);
}

// A client sends many queries on its private connection and never reads the answers: it gets
// no more than its share written out to it, each waiting answer is served once it reads,
// and another client is served meanwhile.
TEST(UnreadAnswers, AClientThatDoesNotReadIsHeldAndOthersAreServed) {
    app();
    ServerFolder folder;
    PrivateBus bus({folder.services()});
    ASSERT_TRUE(bus.isUp());
    const QString address = peerAddress(bus);
    const pid_t pid = serverPid(bus);
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* greedy = dbus_connection_open_private(address.toUtf8().constData(), &error);
    ASSERT_NE(greedy, nullptr);
    dbus_connection_set_exit_on_disconnect(greedy, false);
    constexpr int kQueries = 40;
    for (int i = 0; i < kQueries; ++i) {
        DBusMessage* m = dbus_message_new_method_call(nullptr, "/rows", kRowsInterface, "GetData");
        const char* sql = "select zeroblob(1000000)";
        dbus_message_append_args(m, DBUS_TYPE_STRING, &sql, DBUS_TYPE_INVALID);
        dbus_connection_send(greedy, m, nullptr);
        dbus_message_unref(m);
    }
    dbus_connection_flush(greedy);

    QString clientError;
    auto honest = BusServer::create(bus.connect(QStringLiteral("honest")), clientError, 2'000);
    ASSERT_TRUE(honest) << clientError.toStdString();
    QElapsedTimer clock;
    clock.start();
    clsEC_Map map(honest->mapData());
    EXPECT_TRUE(map.OpenDataBySql(QStringLiteral("select * from EC_Map")));
    EXPECT_GT(honest->getEnglishLib()->FindForFullMatch(QStringLiteral("dog"), false), 0);
    EXPECT_LT(clock.elapsed(), 1'000);
    QThread::msleep(300);

    // What was written out to the greedy client while it did not read, the server held still.
    const auto readAnswers = [&](int waitMs) {
        int answers = 0;
        QElapsedTimer t;
        t.start();
        do {
            dbus_connection_read_write(greedy, 20);
            while (DBusMessage* m = dbus_connection_pop_message(greedy)) {
                EXPECT_EQ(dbus_message_get_type(m), DBUS_MESSAGE_TYPE_METHOD_RETURN) << dbus_message_get_error_name(m);
                ++answers;
                dbus_message_unref(m);
            }
        } while (t.elapsed() < waitMs);
        return answers;
    };
    ::kill(pid, SIGSTOP);
    const int written = readAnswers(200);
    ::kill(pid, SIGCONT);
    EXPECT_GE(written, 1);
    EXPECT_LE(written, 17) << "answers written out to a client that does not read";
    // Reading, it has the rest.
    int rest = 0;
    EXPECT_TRUE(waitFor([&] { return (rest += readAnswers(50)) + written == kQueries; }, 5'000)) << written + rest;
    dbus_connection_close(greedy);
    dbus_connection_unref(greedy);
}

// Calls that would hold the server for everyone: a list too long for one call is refused (a
// client of ours sends it in parts), and a burst of slow queries on one connection runs off the
// server's loop, one at a time, while the other clients' calls are answered.
TEST(GreedyCalls, LongListsAreRefusedAndABurstDoesNotHoldTheOthers) {
    app();
    ServerFolder folder;
    PrivateBus bus({folder.services()});
    ASSERT_TRUE(bus.isUp());
    const QString address = peerAddress(bus);
    QString error;
    auto honest = BusServer::create(bus.connect(QStringLiteral("honest")), error, 10'000);
    ASSERT_TRUE(honest) << error.toStdString();
    auto english = honest->getEnglishLib();
    const qint32 dog = english->FindForFullMatch(QStringLiteral("dog"), false);
    ASSERT_GT(dog, 0);

    auto raw = PeerConnection::open(address, 2'000);
    ASSERT_TRUE(raw);
    QString errorName;
    EXPECT_FALSE(raw->call(QStringLiteral("/EnglishLib"), QString::fromLatin1(bus::kLibraryInterface), QStringLiteral("getValuesByFixid"),
                           {QVariant::fromValue(QList<int>(bus::kMaxBatch + 1, dog))}, 5'000, errorName));
    EXPECT_EQ(errorName, QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"));
    QList<qint32> ids(2 * bus::kMaxBatch + 5, 0);
    ids.last() = dog;
    ids[bus::kMaxBatch] = dog;
    const QStringList values = english->getValuesByFixid(ids);
    ASSERT_EQ(values.size(), ids.size());
    EXPECT_EQ(values.last(), QStringLiteral("dog"));
    EXPECT_EQ(values[bus::kMaxBatch], QStringLiteral("dog"));
    EXPECT_FALSE(honest->lost());

    // A burst of queries that take a while each: the honest lookup waits for none of them.
    const char* slow = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x < 1000000) SELECT count(*) FROM c";
    DBusError dbusError;
    dbus_error_init(&dbusError);
    DBusConnection* burst = dbus_connection_open_private(address.toUtf8().constData(), &dbusError);
    ASSERT_NE(burst, nullptr);
    dbus_connection_set_exit_on_disconnect(burst, false);
    constexpr int kBurst = 12;
    for (int i = 0; i < kBurst; ++i) {
        DBusMessage* m = dbus_message_new_method_call(nullptr, "/rows", kRowsInterface, "GetData");
        dbus_message_append_args(m, DBUS_TYPE_STRING, &slow, DBUS_TYPE_INVALID);
        dbus_connection_send(burst, m, nullptr);
        dbus_message_unref(m);
    }
    dbus_connection_flush(burst);
    QThread::msleep(50);
    // What has arrived so far: a few reads without waiting, never a wait for more.
    const auto answered = [burst] {
        int n = 0;
        for (int pass = 0; pass < 3; ++pass) {
            dbus_connection_read_write(burst, 0);
            while (DBusMessage* m = dbus_connection_pop_message(burst)) {
                ++n;
                dbus_message_unref(m);
            }
        }
        return n;
    };
    // On the loop, the lookup waited for several of them (for all, when one connection was
    // drained first); now at most the query under way may end meanwhile.
    const int beforeAsking = answered();
    EXPECT_EQ(english->FindForFullMatch(QStringLiteral("dog"), false), dog);
    const int whileWaiting = answered();
    EXPECT_LE(beforeAsking + whileWaiting, 1) << beforeAsking << " of the burst answered before the honest lookup was asked, "
                                              << whileWaiting << " while it waited";
    // The burst itself is still served, in order.
    int rest = 0;
    for (int waited = 0; rest + beforeAsking + whileWaiting < kBurst && waited < 600; ++waited) {
        dbus_connection_read_write(burst, 100);
        while (DBusMessage* m = dbus_connection_pop_message(burst)) {
            rest += dbus_message_get_type(m) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
            dbus_message_unref(m);
        }
    }
    EXPECT_EQ(rest + beforeAsking + whileWaiting, kBurst);
    dbus_connection_close(burst);
    dbus_connection_unref(burst);
}

}  // namespace
