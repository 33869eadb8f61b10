#include "LibraryImage.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mman.h>

// Library positions are 32-bit: a larger file cannot be a word library.
static constexpr int64_t kMaxLibrarySize = INT32_MAX;

bool LibraryImage::read(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const int64_t size = file.size();
    if (size > kMaxLibrarySize) {
        error = QStringLiteral("%1: file too large for a word library").arg(path);
        return false;
    }
    if (size == 0) {
        data_.reset(new uint8_t[1]);
        size_ = 0;
        return true;
    }
    // A private mapping, filled at once: the page cache's own pages, no copy; an edit in memory
    // stays in memory. Libraries are replaced by renaming a new file over them, which leaves the
    // mapped one intact.
    void* p = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_POPULATE, file.handle(), 0);
    if (p == MAP_FAILED) {
        error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    data_ = std::shared_ptr<uint8_t[]>(static_cast<uint8_t*>(p), [size](uint8_t* q) { munmap(q, size_t(size)); });
    size_ = size;
    return true;
}

uint8_t* LibraryImage::at(int64_t pos, int64_t len) const {
    if (pos < 1 || len < 0 || pos - 1 > size_ - len) return nullptr;
    return data_.get() + (pos - 1);
}
