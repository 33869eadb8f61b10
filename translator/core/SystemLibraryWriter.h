#pragma once
// Writes the trainer's system library file: the eight file paths, marked as set, and an empty
// user table.
#include "SystemLibraryLayout.h"

#include <QByteArray>
#include <QString>
#include <array>

class SystemLibraryWriter {
public:
    using Paths = std::array<QString, syslib::kPathCount>;  // in the order of syslib::Path

    // The file's bytes; false with `error` when a path does not fit its 150-byte field.
    static bool layout(const Paths& paths, QByteArray& bytes, QString& error);
    // Written through a new file and a rename.
    static bool write(const QString& file, const Paths& paths, QString& error);
};
