/*
 * Resolves the translator's folders: the value of an environment variable when set, otherwise a
 * folder under the user's standard config or cache location, and the folder of the binary holding
 * this code. Every result passes through folder(), so it ends in a slash.
 */
#include "SystemFolders.h"

#include "common/TextRules.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <dlfcn.h>

extern char** environ;

namespace systemfolders {

namespace {

// The environment is read entry by entry so that the name matches without regard to case,
// as it does where these variables come from.
QString fromEnvironment(QStringView name) {
    // The first entry whose name matches wins: for SystemRoot, "systemroot=/x" matches, and the
    // part after '=' goes through common::trimSpaces.
    for (char** entry = environ; entry && *entry; ++entry) {
        const QString text = QString::fromLocal8Bit(*entry);
        if (text.size() > name.size() && text[name.size()] == u'=' &&
            QStringView(text).left(name.size()).compare(name, Qt::CaseInsensitive) == 0)
            return common::trimSpaces(QStringView(text).mid(name.size() + 1));
    }
    return {};
}

QString folder(QString path) {
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

QString configFolder(QStringView leaf) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tarnlow/") + leaf.toString();
}

}  // namespace

QString systemRoot() {
    const QString set = fromEnvironment(u"SystemRoot");
    // A variable whose value comes back empty counts as unset.
    return folder(set.isEmpty() ? configFolder(u"systemroot") : set);
}

QString commonProgramFiles() {
    const QString set = fromEnvironment(u"CommonProgramFiles");
    return folder(set.isEmpty() ? configFolder(u"commonfiles") : set);
}

QString traceFolder() {
    return folder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/tarnlow"));
}

QString libraryFolder() {
    Dl_info info{};
    // dladdr on this function's own address finds the file it was loaded from; when that fails the
    // current directory stands in.
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) && info.dli_fname)
        return folder(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath());
    return folder(QDir::currentPath());
}

}  // namespace systemfolders
