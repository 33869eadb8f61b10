#include "LibraryImage.h"

#include "ContentHash.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Library positions are 32-bit: a larger file cannot be a word library.
static constexpr int64_t kMaxLibrarySize = INT32_MAX;

bool LibraryImage::read(const QString& path, QString& error) {
    const auto failed = [&](const QString& why) {
        error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    const auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    // Opening a FIFO for reading waits for a writer; without blocking it returns at once.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failed(systemError());
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failed(systemError());
    if (!S_ISREG(st.st_mode)) return failed(QStringLiteral("not a regular file"));
    if (st.st_size > kMaxLibrarySize) return failed(QStringLiteral("file too large for a word library"));
    const int64_t size = st.st_size;
    auto pages = std::make_shared<const ZeroedPages>(std::size_t(size) + 1);
    auto* data = static_cast<uint8_t*>(pages->data());
    int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(systemError());
        if (n == 0) break;  // cut while being read: what was there is all there is
        done += n;
    }
    pages_ = std::move(pages);
    data_ = data;
    size_ = done;
    checksum_ = contentHash(data_, std::size_t(size_), uint64_t(size_));
    return true;
}

uint8_t* LibraryImage::at(int64_t pos, int64_t len) const {
    if (pos < 1 || len < 0 || pos - 1 > size_ - len) return nullptr;
    return data_ + (pos - 1);
}
