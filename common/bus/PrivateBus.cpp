/*
 * Starts a dbus-daemon for tests from a generated config in a temporary folder. The daemon listens
 * on a socket in that folder, activates services only from the listed folders, and lets everyone
 * own, send and eavesdrop. The address the daemon prints is the sign that the bus is up. Named
 * connections are tracked so the destructor can close them before stopping the daemon.
 */
#include "common/bus/PrivateBus.h"

#include <QFile>

#ifndef DBUS_SERVICES_DIR
#error "DBUS_SERVICES_DIR names the build tree's service files"
#endif

PrivateBus::PrivateBus(const QStringList& services, const QString& cacheHome) {
    QString dirs;
    for (const QString& s : services) {
        // A relative name is read as a build target's folder under DBUS_SERVICES_DIR.
        const QString dir = s.startsWith(u'/') ? s : QStringLiteral(DBUS_SERVICES_DIR "/") + s;
        dirs += QStringLiteral("  <servicedir>%1</servicedir>\n").arg(dir.toHtmlEscaped());
    }
    const QString config = QStringLiteral(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n  <type>session</type>\n  <listen>unix:dir=%1</listen>\n%2"
        "  <policy context=\"default\">\n    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n")
        .arg(dir_.path(), dirs);
    QFile file(dir_.filePath(QStringLiteral("bus.conf")));
    // Each early return leaves `address_` empty, so `isUp()` reports false.
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) return;
    file.close();
    // What activated services write to stderr shows in the test's own log.
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Without a cache folder given, services cache inside the bus's temporary folder.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome.isEmpty() ? dir_.filePath(QStringLiteral("cache")) : cacheHome);
    daemon_.setProcessEnvironment(environment);
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + file.fileName(), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(5000)) return;
    // Waits up to 50 × 100 ms for `--print-address` to print its line.
    for (int i = 0; i < 50 && !daemon_.canReadLine(); ++i) daemon_.waitForReadyRead(100);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus() {
    // Connections are closed before the daemon goes, so none is left pointing at a dead bus.
    for (const QString& name : connections_) QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    // A polite stop gets 3 s; after that the daemon is killed and reaped.
    if (!daemon_.waitForFinished(3000)) daemon_.kill();
    daemon_.waitForFinished(1000);
}

QDBusConnection PrivateBus::connect(const QString& name) {
    // The name is remembered so the destructor can disconnect it.
    connections_ << name;
    return QDBusConnection::connectToBus(address_, name);
}
