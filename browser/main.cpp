// quenscope: the dictionary browser.
#include "browser/BrowserSettings.h"
#include "browser/Quenscope.h"
#include "common/QtChinese.h"
#include "common/widgets/WidgetMessagePresenter.h"
#include "shared/fonts/PhoneticFont.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    common::installQtChinese(app);
    QApplication::setApplicationName(QStringLiteral("quenscope"));
    const QString folder = QApplication::applicationDirPath();
    phoneticfont::load(folder);
    // Messages raised while the program runs are shown through this presenter.
    common::WidgetMessagePresenter presenter;
    common::setMessagePresenter(&presenter);
    Quenscope program(folder, Quenscope::defaultServer(folder));
    // Main's return value becomes the process exit code.
    const int code = program.Main(BrowserSettings::defaultPath());
    // Unhooked before the locals are destroyed, so no pointer to the presenter outlives it.
    common::setMessagePresenter(nullptr);
    return code;
}
