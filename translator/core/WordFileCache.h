#pragma once
// The trainer's word files as last read, shared by every translator in the process: each
// request makes a new translator, and reading the 12 MB again would cost more than the
// translation of a small page.
#include <QByteArray>
#include <QString>
#include <optional>

class WordFileCache {
public:
    // The file's whole records of `recordSize` bytes (a cut last one is left out), as reading it
    // now gives; nothing when it cannot be opened. Kept bytes are returned only while the file's
    // identity, size, modification and change times stay those seen when they were read.
    static std::optional<QByteArray> readRecords(const QString& path, int recordSize);
};
