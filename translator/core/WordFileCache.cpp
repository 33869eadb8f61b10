/*
 * Keeps each word file's bytes in a process-wide table keyed by path, guarded by one mutex, and
 * serves them again while the file's stat stamp is unchanged. readRecords calls readWhole, which
 * opens and stats the file: anything not regular is read through QFile and never kept; a regular
 * file with a matching stamp returns the kept bytes, otherwise it is copied or mapped as the
 * holding mode says. Fresh bytes are kept only once the file has settled, and every result is cut
 * to whole records.
 */
#include "WordFileCache.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <atomic>
#include <cerrno>
#include <new>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

struct Stamp {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified, changed;
};

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
bool operator==(const Stamp& a, const Stamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified &&
           a.changed == b.changed;
}

struct Entry {
    Stamp stamp;
    WordRecords records;
};

// A write within one clock tick of a read can leave the same stamp on new content, so a file
// modified that recently is read again until it has settled (a second covers coarse file times).
bool settled(const timespec& modified, const timespec& readStart) {
    // Modified in second 100, a read starting in second 101 is not kept, one starting in 102 is.
    return modified.tv_sec + 1 < readStart.tv_sec;
}

QMutex mutex;
QHash<QString, Entry> entries;

class Descriptor {
public:
    explicit Descriptor(const QString& path)
        : fd_(path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Anything but a regular file (a pipe, say) is read as it comes.
std::optional<WordRecords> readFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    auto kept = std::make_shared<const QByteArray>(file.readAll());
    // The record pointer shares ownership with the copied QByteArray, so the bytes live as long as
    // any copy of the records.
    return WordRecords{{kept, kept->constData()}, kept->size()};
}

std::atomic<WordFileCache::Holding> holding{WordFileCache::Holding::Read};

// The file's bytes as they are now; what a shorter read gives when the file shrinks meanwhile.
std::optional<WordRecords> readDescriptor(int fd, off_t size) {
    // One byte extra, so even a zero-size file gets a non-null buffer.
    std::shared_ptr<char[]> bytes(new (std::nothrow) char[std::size_t(size) + 1]);
    if (!bytes) return std::nullopt;
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, bytes.get() + done, std::size_t(size - done), done);
        // An interrupted read is retried; end of file stops the loop early, leaving `done` below
        // `size` when the file shrank after fstat.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += n;
    }
    return WordRecords{std::shared_ptr<const char>(bytes, bytes.get()), done};
}

std::optional<WordRecords> mapWhole(int fd, off_t size) {
    static const char none = 0;  // never a null record pointer
    // mmap rejects a zero length, so an empty file points at a static byte whose deleter does
    // nothing.
    if (size == 0) return WordRecords{std::shared_ptr<const char>(&none, [](const char*) {}), 0};
    void* p = ::mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return std::nullopt;
    const std::size_t length = std::size_t(size);
    return WordRecords{std::shared_ptr<const char>(static_cast<const char*>(p),
                                                   [length](const char* q) { ::munmap(const_cast<char*>(q), length); }),
                       qsizetype(size)};
}

// The whole file, kept or read now.
std::optional<WordRecords> readWhole(const QString& path) {
    const Descriptor fd(path);
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        const QMutexLocker lock(&mutex);
        entries.remove(path);
        return readFile(path);
    }
    const Stamp stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    {
        const QMutexLocker lock(&mutex);
        // A hit hands out the kept bytes whatever the holding mode is now; hold() affects only
        // files read after it.
        if (const auto kept = entries.constFind(path); kept != entries.cend() && kept->stamp == stamp)
            return kept->records;
    }
    // The lock is not held while reading, so two threads may read one file at once; the last to
    // insert is kept.
    timespec readStart{};
    clock_gettime(CLOCK_REALTIME, &readStart);
    std::optional<WordRecords> records = holding == WordFileCache::Holding::Mapped ? mapWhole(fd.get(), stamp.size)
                                                                                  : readDescriptor(fd.get(), stamp.size);
    const QMutexLocker lock(&mutex);
    // A failed or unsettled read also drops any older entry, so the next call reads the file
    // again.
    if (records && settled(stamp.modified, readStart)) entries.insert(path, {stamp, *records});
    else entries.remove(path);
    return records;
}

}  // namespace

void WordFileCache::hold(Holding how) { holding = how; }

std::optional<WordRecords> WordFileCache::readRecords(const QString& path, int recordSize) {
    std::optional<WordRecords> records = readWhole(path);
    // 1000 bytes with recordSize 64 keep 15 × 64 = 960.
    if (records) records->length = records->length / recordSize * recordSize;
    return records;
}
