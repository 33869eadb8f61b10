#pragma once
#include <QString>

// Writes the trainer's INI file, which names its system library file.
class TrainerIniWriter {
public:
    // False with `error` when the path is longer than the 126 characters an INI value can
    // return, or when the file cannot be written (through a new file and a rename).
    static bool write(const QString& iniFile, const QString& systemLibrary, QString& error);
};
