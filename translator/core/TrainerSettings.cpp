/*
 * Seeds a learner's system root with settings naming the installed word files, and leaves existing
 * settings alone.
 */
#include "TrainerSettings.h"

#include "SystemFolders.h"
#include "SystemLibraryWriter.h"
#include "TrainerIniWriter.h"

#include <QDir>
#include <QFileInfo>

namespace trainersettings {

QString installedWordFolder() { return systemfolders::libraryFolder() + QStringLiteral("Wispen/"); }

bool writeOnFirstUse(const QString& systemRoot, const QString& wordFolder, QString& error) {
    const QString ini = systemRoot + QStringLiteral("WordWispon.ini");
    // True here means nothing needed doing: no word folder, settings already present, or, below, a
    // missing word file.
    if (wordFolder.isEmpty() || QFileInfo::exists(ini)) return true;
    SystemLibraryWriter::Paths paths;
    // Only the first five paths are filled and checked; Lesson, LessonMap and UserLibrary stay
    // empty and are written as empty fields.
    for (int i = syslib::Chinese; i <= syslib::MeaningIndex; ++i) {
        paths[i] = QDir(wordFolder).absoluteFilePath(QLatin1String(syslib::kDefaultNames[i]));
        if (!QFileInfo(paths[i]).isFile()) return true;
    }
    // The system library goes first: an INI file is only ever written naming a whole one.
    const QString library = systemRoot + QStringLiteral("System.mdb");
    if (!QDir().mkpath(systemRoot + QStringLiteral("temp"))) {
        error = systemRoot + QStringLiteral(": cannot be created");
        return false;
    }
    // && leaves the INI unwritten when the library fails; if only the INI fails, the next call
    // finds no INI and writes both again.
    return SystemLibraryWriter::write(library, paths, error) && TrainerIniWriter::write(ini, library, error);
}

}  // namespace trainersettings
