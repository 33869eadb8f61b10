/*
 * Lays the system library out as one zero-filled buffer, then saves it through QSaveFile.
 */
#include "SystemLibraryWriter.h"

#include "OrvoLayout.h"

#include <QSaveFile>

bool SystemLibraryWriter::layout(const Paths& paths, QByteArray& bytes, QString& error) {
    // Paths, flag, user table header, and user record 0 (which holds no user).
    bytes = QByteArray(syslib::kPathsRecord + syslib::kHeaderRecord + syslib::kUserRecord, '\0');
    for (int i = 0; i < syslib::kPathCount; ++i) {
        // Path i starts at i × 150, so the eighth ends at 1200, where the flag goes.
        if (!orvo::writeText(bytes.data() + i * syslib::kPathWidth, syslib::kPathWidth, paths[i])) {
            error = QStringLiteral("path longer than %1 bytes: %2").arg(syslib::kPathWidth).arg(paths[i]);
            return false;
        }
    }
    qToLittleEndian<qint16>(-1, bytes.data() + syslib::kFlagOffset);
    char* header = bytes.data() + syslib::kPathsRecord;
    orvo::writeText(header, 20, QStringLiteral("Wispen users"));
    // Header fields sit at 0, 20 and 24 from the header's start; the count stays 0.
    orvo::writeInt(header + syslib::kUserCountOffset, 0);
    orvo::writeText(header + syslib::kUserCountOffset + 4, 100, QStringLiteral("made by trainerbuild"));
    return true;
}

bool SystemLibraryWriter::write(const QString& file, const Paths& paths, QString& error) {
    QByteArray bytes;
    if (!layout(paths, bytes, error)) return false;
    QSaveFile out(file);
    // When open or write fails, commit() is never reached, so any file already at that path is
    // left as it was.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit()) return true;
    error = file + QStringLiteral(": ") + out.errorString();
    return false;
}
