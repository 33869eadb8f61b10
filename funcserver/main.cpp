// hubwarden: the dictionary server's status window, served on the session bus as
// "org.tarnlow.Hubwarden". Started by bus activation or by the user; ends on "Exit" or when
// its bus goes away.
#include "common/QtChinese.h"
#include "common/widgets/WidgetMessagePresenter.h"
#include "funcserver/ObjectFactory.h"
#include "funcserver/StatusWindow.h"
#include "funcserver/clsManger.h"
#include "funcserver/clsServerManger.h"
#include "FactoryAdaptor.h"
#include "clsMangerAdaptor.h"
#include "clsServerMangerAdaptor.h"

#include <QApplication>
#include <QDBusConnection>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHubwarden, "tarnlow.hubwarden")

namespace {

const QString busName = QStringLiteral("org.tarnlow.Hubwarden");

bool hasDisplay() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    common::installQtChinese(app);
    QApplication::setApplicationName(QStringLiteral("hubwarden"));
    QApplication::setApplicationDisplayName(QStringLiteral("Hubwarden"));
    QApplication::setApplicationVersion(QStringLiteral(HUBWARDEN_VERSION));
    // Hiding the window must not end the server.
    QApplication::setQuitOnLastWindowClosed(false);

    common::WidgetMessagePresenter boxes;
    if (hasDisplay()) common::setMessagePresenter(&boxes);

    StatusWindow window;
    QObject::connect(&window, &StatusWindow::exitConfirmed, &app, &QCoreApplication::quit);

    ObjectFactory factory;
    clsManger managers;
    clsServerManger status(window);
    new FactoryAdaptor(&factory);
    new clsMangerAdaptor(&managers);
    new clsServerMangerAdaptor(&status);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCCritical(lcHubwarden) << "no session bus:" << bus.lastError().message();
        return 1;
    }
    // A service started by the bus would otherwise outlive it.
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                QStringLiteral("Disconnected"), &app, SLOT(quit()));
    if (!bus.registerObject(QStringLiteral("/"), &factory) || !bus.registerObject(clsManger::path, &managers) ||
        !bus.registerObject(clsServerManger::path, &status)) {
        qCCritical(lcHubwarden) << "cannot register the objects:" << bus.lastError().message();
        return 1;
    }
    // A second copy would show a second window that nobody drives.
    if (!bus.registerService(busName)) {
        qCCritical(lcHubwarden) << busName << "is already served:" << bus.lastError().message();
        return 1;
    }
    // Calls wait for the event loop, so every caller finds the window already shown.
    window.show();
    return app.exec();
}
