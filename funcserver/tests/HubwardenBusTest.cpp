// The real hubwarden, started by activation on a private bus.
#include "common/bus/PrivateBus.h"
#include "funcserver/StatusTicker.h"

#include "FactoryProxy.h"
#include "clsMangerProxy.h"
#include "clsServerMangerProxy.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Must be the same name main registers. Every proxy below addresses it, so the first call on it
// makes the private bus start hubwarden.
const QString service = QStringLiteral("org.tarnlow.Hubwarden");

class HubwardenBus : public ::testing::Test {
protected:
    // The member initialisers below build a fresh private bus for every test. A bus that is not up
    // fails here, before any call can hang on it.
    void SetUp() override { ASSERT_TRUE(bus->isUp()); }

    // Activates hubwarden and returns the path of its status object.
    QString statusPath(QDBusConnection connection) {
        OrgTarnlowFactoryInterface factory(service, QStringLiteral("/"), connection);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void. A failed reply is still reported, and the test goes on with an empty path.
        const QDBusReply<QDBusObjectPath> created = factory.CreateObject(QStringLiteral("clsManger"));
        EXPECT_TRUE(created.isValid()) << created.error().message().toStdString();
        OrgTarnlowHubwardenClsMangerInterface manager(service, created.value().path(), connection);
        const QDBusReply<QDBusObjectPath> status = manager.getDictionaryManger();
        EXPECT_TRUE(status.isValid()) << status.error().message().toStdString();
        return status.value().path();
    }

    // The window's idle tick may reset the counter and the lamp between two calls. An attempt
    // is disturbed only when it spans two ticks, so a few attempts are plenty.
    static bool holdsInOneOf(int attempts, const std::function<bool()>& attempt) {
        // Returns at the first attempt that holds. It is false only if every attempt failed, for
        // example when each one spans two ticks.
        for (int i = 0; i < attempts; ++i)
            if (attempt()) return true;
        return false;
    }

    // Waits for a call that returns no value, so the void slots can be checked for bus errors. It
    // returns the outcome, so it also works inside EXPECT_TRUE and the retried attempts.
    static bool answered(QDBusPendingReply<> reply) {
        reply.waitForFinished();
        EXPECT_FALSE(reply.isError()) << reply.error().message().toStdString();
        return !reply.isError();
    }

    // A pointer rather than a plain member, so the last test can destroy the bus partway through
    // with reset().
    std::unique_ptr<PrivateBus> bus = std::make_unique<PrivateBus>(QStringList{QStringLiteral("hubwarden")});
    // Declared after bus, so it is initialised after it and connects to a bus that already exists.
    QDBusConnection client = bus->connect(QStringLiteral("client"));
};

TEST_F(HubwardenBus, ActivationHandsEveryCallerTheSameStatusObject) {
    OrgTarnlowFactoryInterface factory(service, QStringLiteral("/"), client);
    const QDBusReply<QDBusObjectPath> created = factory.CreateObject(QStringLiteral("clsManger"));
    ASSERT_TRUE(created.isValid()) << created.error().message().toStdString();
    // Checked only after CreateObject, because that call is what started the service.
    EXPECT_TRUE(client.interface()->isServiceRegistered(service).value());

    OrgTarnlowHubwardenClsMangerInterface manager(service, created.value().path(), client);
    const QDBusReply<QDBusObjectPath> first = manager.getDictionaryManger();
    const QDBusReply<QDBusObjectPath> second = manager.getDictionaryManger();
    ASSERT_TRUE(first.isValid());
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(first.value().path(), second.value().path());
    // A separate connection gets the same path, which shows the status object is shared by every
    // caller and not made per client.
    EXPECT_EQ(statusPath(bus->connect(QStringLiteral("second client"))), first.value().path());
}

TEST_F(HubwardenBus, CreatingAnUnknownClassFails) {
    OrgTarnlowFactoryInterface factory(service, QStringLiteral("/"), client);
    // "clsServer" is not a class the factory makes, so the call fails with InvalidArgs and no
    // object is created.
    const QDBusReply<QDBusObjectPath> created = factory.CreateObject(QStringLiteral("clsServer"));
    EXPECT_FALSE(created.isValid());
    EXPECT_EQ(created.error().type(), QDBusError::InvalidArgs);
}

TEST_F(HubwardenBus, CounterAndLampTakeWhatTheServerSends) {
    OrgTarnlowHubwardenClsServerMangerInterface status(service, statusPath(client), client);
    EXPECT_TRUE(holdsInOneOf(5, [&] {
        status.setTimerVal(41);
        EXPECT_FALSE(status.lastError().isValid()) << status.lastError().message().toStdString();
        return status.timerVal() == 41;
    }));
    EXPECT_TRUE(holdsInOneOf(5, [&] {
        status.setTimerVal(41);
        // Worked example: 41 + 1000 must read back as 1041, all within one tick.
        answered(status.AddTimerVal(1000));
        return status.timerVal() == 1041;
    }));
    const RgbValue unusual = rgbValue(1, 2, 3);
    EXPECT_TRUE(holdsInOneOf(5, [&] {
        // A filled colour lasts only until the next tick, so the read-back can miss it; hence the
        // retries.
        answered(status.FillLight(unusual));
        return status.color() == unusual;
    }));
}

TEST_F(HubwardenBus, ShowHideAndVersionFollowTheServer) {
    OrgTarnlowHubwardenClsServerMangerInterface status(service, statusPath(client), client);
    // main shows the window before it enters the event loop, so the first call already finds it
    // visible.
    EXPECT_TRUE(status.visible()) << "shown at start-up";
    EXPECT_TRUE(answered(status.Hide()));
    EXPECT_FALSE(status.visible());
    EXPECT_TRUE(answered(status.Show()));
    EXPECT_TRUE(status.visible());
    // The version cannot be read back over the bus, so only that the call is accepted is checked
    // here. StatusWindowTest checks what it does to the menu.
    EXPECT_TRUE(answered(status.SetDictVerison(QStringLiteral("Version:1.0.170"))));
}

TEST_F(HubwardenBus, ASecondCopyLeavesTheFirstServing) {
    // Activates the first copy, so that it holds the name before its pid is read.
    statusPath(client);
    const QDBusReply<uint> first = client.interface()->servicePid(service);
    ASSERT_TRUE(first.isValid());

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
    second.setProcessEnvironment(env);
    // Pointed at the same private bus, the second copy finds the name taken, prints "already
    // served" and exits with code 1.
    second.start(QStringLiteral(HUBWARDEN_PROGRAM), QStringList{});
    ASSERT_TRUE(second.waitForFinished(20000));
    const QString complaint = QString::fromUtf8(second.readAllStandardError());
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(complaint.contains(QStringLiteral("already served"))) << complaint.toStdString();
    // The name still belongs to the first process.
    EXPECT_EQ(client.interface()->servicePid(service).value(), first.value());
}

bool processRunning(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    // An ended process that nobody has reaped yet is a zombie: state Z after the name.
    const QByteArray line = stat.readAll();
    // A stat line reads "pid (name) state ...". Searching for the last ')' copes with a name that
    // contains brackets, and +2 skips the ") " to reach the state letter.
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

TEST_F(HubwardenBus, EndsWhenItsBusGoesAway) {
    statusPath(client);
    const QDBusReply<uint> pid = client.interface()->servicePid(service);
    ASSERT_TRUE(pid.isValid());
    ASSERT_TRUE(processRunning(pid.value()));
    // Destroying the private bus disconnects hubwarden. main connects that Disconnected signal to
    // quit.
    bus.reset();
    const QDeadlineTimer generous(20000);
    while (processRunning(pid.value()) && !generous.hasExpired()) QThread::msleep(50);
    EXPECT_FALSE(processRunning(pid.value()));
}

}  // namespace
