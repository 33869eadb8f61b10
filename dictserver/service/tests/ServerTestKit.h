#pragma once
// What the server's tests share: the application, waiting, and a client's raw view of the server.
#include "dictserver/interface/BusServer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <memory>

// One application for the whole test program.
inline QCoreApplication* app() {
    static int argc = 1;
    static char name[] = "server_bus_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return &a;
}

// Waits (generously: a process has to start or end) until `done` holds.
inline bool waitFor(const std::function<bool()>& done, int ms = 10'000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return true;
}

// The status window's status object as a client reaches it, once the window the server started
// is on the bus; nothing when it never came or does not answer.
inline std::unique_ptr<QDBusInterface> statusWindow(QDBusConnection& connection) {
    const QString hubwarden = QStringLiteral("org.tarnlow.Hubwarden");
    if (!waitFor([&] { return connection.interface()->isServiceRegistered(hubwarden).value(); })) return nullptr;
    QDBusInterface owner(hubwarden, QStringLiteral("/"), QStringLiteral("org.tarnlow.Factory"), connection);
    QDBusReply<QDBusObjectPath> mangerPath = owner.call(QStringLiteral("CreateObject"), QStringLiteral("clsManger"));
    if (!mangerPath.isValid()) return nullptr;
    QDBusInterface manger(hubwarden, mangerPath.value().path(), QStringLiteral("org.tarnlow.Hubwarden.clsManger"), connection);
    QDBusReply<QDBusObjectPath> statusPath = manger.call(QStringLiteral("getDictionaryManger"));
    if (!statusPath.isValid()) return nullptr;
    return std::make_unique<QDBusInterface>(hubwarden, statusPath.value().path(),
                                            QStringLiteral("org.tarnlow.Hubwarden.clsServerManger"), connection);
}

// A client's raw view of the server, as busctl or a script would call it.
struct RawClient {
    QDBusConnection bus;
    QDBusMessage call(const QString& path, const QString& interface, const QString& member, const QVariantList& args = {}) {
        QDBusMessage m = QDBusMessage::createMethodCall(bus::kDictionaryService, path, interface, member);
        m.setArguments(args);
        return bus.call(m, QDBus::Block, 30'000);
    }
    QString create(const QString& className) {
        const QDBusMessage r = call(QStringLiteral("/"), QStringLiteral("org.tarnlow.Factory"), QStringLiteral("CreateObject"), {className});
        return r.type() == QDBusMessage::ReplyMessage ? r.arguments().value(0).value<QDBusObjectPath>().path() : QString();
    }
};
inline const QString kServerInterface = QStringLiteral("org.tarnlow.RIZEVIDIVAZOZIDIZO.clsServer");
inline const QString kLibraryInterface = QStringLiteral("org.tarnlow.RIZEVIDIVAZOZIDIZO.clsOrvoWordLibrary");

