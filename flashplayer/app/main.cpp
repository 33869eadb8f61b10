// flickmoor: plays the Flash lesson files of a folder one after another.
#include "Flickmoor.h"
#include "common/QtChinese.h"
#include "common/widgets/WidgetMessagePresenter.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    common::installQtChinese(app);
    QApplication::setApplicationName(QStringLiteral("flickmoor"));
    QApplication::setApplicationDisplayName(QStringLiteral("Flickmoor"));
    // The presenter is installed before the window is made, so any message box the window raises
    // goes through it.
    common::WidgetMessagePresenter boxes;
    common::setMessagePresenter(&boxes);
    Flickmoor window(QCoreApplication::applicationDirPath());
    // An optional first argument, decoded in the local 8-bit encoding, is the folder whose files
    // are listed.
    if (argc > 1) window.setFolder(QString::fromLocal8Bit(argv[1]));
    window.show();
    return app.exec();
}
