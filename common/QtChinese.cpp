/*
 * Loads Qt's own zh_CN translation from the Qt installation's translations folder and installs it,
 * with the application as the translator's parent.
 */
#include "common/QtChinese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace common {

bool installQtChinese(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator))
        return true;
    // A translator that failed to load or install would otherwise stay parented to the app,
    // unused.
    delete translator;
    return false;
}

}  // namespace common
