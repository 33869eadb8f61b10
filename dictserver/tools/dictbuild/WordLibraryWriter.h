#pragma once
// Writes a word library through the library object: FixID n is values[n - 1].
#include <QString>
#include <vector>

struct WordLibraryResult {
    bool ok = false;
    qsizetype refused = 0;  // values the library would not take (taken as the same as another)
    QString error;
};

WordLibraryResult writeWordLibrary(const std::vector<QString>& values, const QString& path, int libraryType);
