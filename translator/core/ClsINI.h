#pragma once
#include <QString>

// Reads one value of an INI file: section and key names without regard to letter case, the
// value being the text after the first equals sign, spaces trimmed, at most 126 characters.
class ClsINI {
public:
    // Empty when the file, the section or the key is missing.
    QString VBReadIni(const QString& section, const QString& Key, const QString& File) const;
};
