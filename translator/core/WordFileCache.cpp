#include "WordFileCache.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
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

std::optional<WordRecords> held(std::optional<QByteArray> bytes) {
    if (!bytes) return std::nullopt;
    auto kept = std::make_shared<const QByteArray>(std::move(*bytes));
    return WordRecords{{kept, kept->constData()}, kept->size()};
}

std::optional<WordRecords> readFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return held(file.readAll());
}

std::optional<WordRecords> mapped(int fd, off_t size) {
    void* at = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) return std::nullopt;
    const auto unmap = [size](const char* p) { ::munmap(const_cast<char*>(p), size_t(size)); };
    return WordRecords{std::shared_ptr<const char>(static_cast<const char*>(at), unmap), qsizetype(size)};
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
        if (const auto kept = entries.constFind(path); kept != entries.cend() && kept->stamp == stamp)
            return kept->records;
    }
    timespec readStart{};
    clock_gettime(CLOCK_REALTIME, &readStart);
    const bool keep = settled(stamp.modified, readStart);
    std::optional<WordRecords> records = keep && stamp.size > 0 ? mapped(fd.get(), stamp.size) : std::nullopt;
    if (!records) {
        QFile file;
        records = file.open(fd.get(), QIODevice::ReadOnly) ? held(file.readAll()) : std::nullopt;
    }
    const QMutexLocker lock(&mutex);
    if (records && keep) entries.insert(path, {stamp, *records});
    else entries.remove(path);
    return records;
}

}  // namespace

std::optional<WordRecords> WordFileCache::readRecords(const QString& path, int recordSize) {
    std::optional<WordRecords> records = readWhole(path);
    if (records) records->length = records->length / recordSize * recordSize;
    return records;
}
