#pragma once
// The trainer's word files as last seen, shared by every translator in the process: each
// request makes a new translator, and reading the 12 MB again would cost more than the
// translation of a small page.
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

// A word file's whole records; `bytes` keeps them alive.
struct WordRecords {
    std::shared_ptr<const char> bytes;
    qsizetype length = 0;
    const char* constData() const { return bytes.get(); }
    qsizetype size() const { return length; }
};

class WordFileCache {
public:
    // How the files are held. Read: copied into memory, so that a file cut in place by another
    // program cannot fault a long-running process. Mapped: a one-shot translation then pays only
    // for the pages its bisections touch, and lives too briefly for a file to change under it.
    enum class Holding { Read, Mapped };
    static void hold(Holding how);  // for the whole process; Read unless told

    // The file's whole records of `recordSize` bytes (a cut last one is left out), as reading it
    // now gives; nothing when it cannot be opened. Kept bytes are returned only while the file's
    // identity, size, modification and change times stay those seen when they were read.
    static std::optional<WordRecords> readRecords(const QString& path, int recordSize);
};
