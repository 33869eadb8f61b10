/*
 * Writes a new word library at `path` with values[n - 1] at FixID n, then saves it and judges
 * success by the saved file's size. An insert the library reports as already existing only raises
 * `refused`; any other non-OK insert stops the write with an error naming the value.
 */
#include "WordLibraryWriter.h"

#include "dictserver/engine/clsOrvoWordLibrary.h"

#include <QFileInfo>

WordLibraryResult writeWordLibrary(const std::vector<QString>& values, const QString& path, int libraryType) {
    WordLibraryResult result;
    clsOrvoWordLibrary lib;
    clsVersion version;
    if (lib.CreateDB(path, version, libraryType, result.error) != 1) {
        if (result.error.isEmpty()) result.error = QStringLiteral("%1: cannot create the library").arg(path);
        return result;
    }
    // FixIDs follow the vector's positions: values[0] gets 1, so a second run over the same vector
    // gives each value the same FixID.
    for (std::size_t i = 0; i < values.size(); ++i) {
        switch (lib.AddNew(values[i], static_cast<int32_t>(i + 1))) {
        case enInsertOK: break;
        case enInsertExist: ++result.refused; break;
        default:
            result.error = QStringLiteral("%1: the library refused \"%2\"").arg(path, values[i]);
            return result;
        }
    }
    lib.Save(QStringLiteral("-"));
    // Save reports trouble only on screen; the file exists once it was written whole.
    result.ok = QFileInfo(path).size() > 0;
    if (!result.ok) result.error = QStringLiteral("%1: the library could not be saved").arg(path);
    return result;
}
