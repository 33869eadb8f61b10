#pragma once
// A private session bus for tests: its own dbus-daemon, whose activation finds only the
// services named, stopped when the object goes. Nothing of the user's session is touched.
#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class PrivateBus {
public:
    // `services`: what the bus may activate: targets of the build (e.g. "quenvault") or
    // absolute folders holding service files. `cacheHome`: the cache folder of the services it
    // starts (XDG_CACHE_HOME); by default one of the bus's own, so the user's stays untouched.
    explicit PrivateBus(const QStringList& services, const QString& cacheHome = {});
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isUp() const { return !address_.isEmpty(); }
    QString address() const { return address_; }
    // A new connection of this process to the bus, under its own name.
    QDBusConnection connect(const QString& name);

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
    QStringList connections_;
};
