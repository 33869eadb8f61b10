#include "WordFileCache.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <sys/stat.h>
#include <time.h>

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
    QByteArray data;
};

// A write within one clock tick of a read can leave the same stamp on new content, so a file
// modified that recently is read again until it has settled (a second covers coarse file times).
bool settled(const timespec& modified, const timespec& readStart) {
    return modified.tv_sec + 1 < readStart.tv_sec;
}

QMutex mutex;
QHash<QString, Entry> entries;

std::optional<QByteArray> readFile(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

// The whole file, kept or read now.
std::optional<QByteArray> readWhole(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        const QMutexLocker lock(&mutex);
        entries.remove(path);
        return readFile(path);
    }
    const Stamp stamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    {
        const QMutexLocker lock(&mutex);
        if (const auto kept = entries.constFind(path); kept != entries.cend() && kept->stamp == stamp) return kept->data;
    }
    timespec readStart{};
    clock_gettime(CLOCK_REALTIME, &readStart);
    std::optional<QByteArray> data = readFile(path);
    const QMutexLocker lock(&mutex);
    if (data && settled(stamp.modified, readStart)) entries.insert(path, {stamp, *data});
    else entries.remove(path);
    return data;
}

}  // namespace

std::optional<QByteArray> WordFileCache::readRecords(const QString& path, int recordSize) {
    std::optional<QByteArray> data = readWhole(path);
    if (data) data->truncate(data->size() / recordSize * recordSize);
    return data;
}
