#include "LibraryImage.h"

#include <QFile>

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
    // Uninitialised on purpose: every byte is overwritten by the read.
    std::shared_ptr<uint8_t[]> data(new uint8_t[std::size_t(size > 0 ? size : 1)]);
    int64_t done = 0;
    while (done < size) {
        qint64 n = file.read(reinterpret_cast<char*>(data.get()) + done, size - done);
        if (n <= 0) {
            error = n < 0 ? file.errorString() : QStringLiteral("%1: file shrank while reading").arg(path);
            return false;
        }
        done += n;
    }
    data_ = std::move(data);
    size_ = size;
    return true;
}

uint8_t* LibraryImage::at(int64_t pos, int64_t len) const {
    if (pos < 1 || len < 0 || pos - 1 > size_ - len) return nullptr;
    return data_.get() + (pos - 1);
}
