/*
 * Decodes record rows in RowsBlobWriter's layout, then optionally moves them through a sealed
 * memory file. A blob starts with a QDataStream header (magic, column names, cell count), followed
 * by raw cells, each a tag byte and its payload. rowsFromBlob checks the header, reads that many
 * cells through a bounds-checked Reader, and builds a clsRecordset from the columns and the flat
 * cells. rowsFile writes a blob into a new memory file and seals it. rowsFromFile accepts only
 * such a sealed file, maps it read-only and decodes it with rowsFromBlob.
 */
#include "dictserver/interface/RowsBlob.h"

#include <QDataStream>
#include <QIODevice>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The layout is RowsBlobWriter's.
namespace {

using Tag = RowsBlobWriter::Tag;
using enum RowsBlobWriter::Tag;
constexpr quint32 kMagic = RowsBlobWriter::kMagic;

// A cursor over borrowed bytes. take and takeView refuse any read past the end.
class Reader {
public:
    explicit Reader(QByteArrayView data) : data_(data) {}
    bool take(void* into, qsizetype n) {
        // Written as a subtraction so that pos_ + n cannot overflow, e.g. with a size of 10 and
        // pos_ at 8, reading 4 fails because 8 > 6.
        if (n < 0 || pos_ > data_.size() - n) return false;
        std::memcpy(into, data_.data() + pos_, std::size_t(n));
        pos_ += n;
        return true;
    }
    // The view points into the blob without a copy and is only valid while the blob is.
    bool takeView(qsizetype n, QByteArrayView& view) {
        if (n < 0 || pos_ > data_.size() - n) return false;
        view = data_.sliced(pos_, n);
        pos_ += n;
        return true;
    }
    qsizetype pos() const { return pos_; }
    void skip(qsizetype n) { pos_ += n; }
    qsizetype left() const { return data_.size() - pos_; }

private:
    QByteArrayView data_;
    qsizetype pos_ = 0;
};

// Integer and Real take 8 bytes, copied with memcpy so alignment does not matter. Text takes n
// UTF-16 units, two bytes each (n = 3 reads 6 bytes). Bytes takes n bytes, and an unknown tag
// fails.
bool readCell(Reader& in, QVariant& cell) {
    char tag = 0;
    if (!in.take(&tag, 1)) return false;
    switch (tag) {
    case Null: cell = QVariant(); return true;
    case Integer: {
        qint64 v;
        if (!in.take(&v, 8)) return false;
        cell = QVariant(qlonglong(v));
        return true;
    }
    case Real: {
        double v;
        if (!in.take(&v, 8)) return false;
        cell = QVariant(v);
        return true;
    }
    case Text:
    case Bytes: {
        quint32 n;
        QByteArrayView bytes;
        // The length is widened to qsizetype before doubling, so a large quint32 cannot wrap.
        if (!in.take(&n, 4) || !in.takeView(qsizetype(n) * (tag == Text ? 2 : 1), bytes)) return false;
        if (tag == Bytes) cell = QVariant(bytes.toByteArray());
        else cell = QVariant(QString(reinterpret_cast<const QChar*>(bytes.data()), qsizetype(n)));
        return true;
    }
    default: return false;
    }
}

}  // namespace

std::unique_ptr<clsRecordset> rowsFromBlob(const QByteArray& blob) {
    if (blob.isEmpty()) return nullptr;
    QDataStream header(blob);
    // The stream version has to be the one the header was written with, since the encoding of the
    // QStringList depends on it.
    header.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    QStringList columns;
    quint64 count = 0;
    header >> magic >> columns >> count;
    // Every cell takes at least its tag byte: a larger count is a damaged message.
    if (header.status() != QDataStream::Ok || magic != kMagic) return nullptr;
    Reader in(blob);
    // Cells start right where the header's QDataStream stopped reading.
    in.skip(header.device()->pos());
    if (count > quint64(in.left())) return nullptr;
    std::vector<QVariant> cells(count);
    for (QVariant& v : cells)
        if (!readCell(in, v)) return nullptr;
    return std::make_unique<clsRecordset>(std::move(columns), std::move(cells));
}

QDBusUnixFileDescriptor rowsFile(const QByteArray& blob) {
    // Sealing has to be allowed when the file is made, or it cannot be sealed later; close-on-exec
    // keeps it out of child processes.
    const int fd = ::memfd_create("tarnlow-rows", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) return {};
    QDBusUnixFileDescriptor file;
    // From here the descriptor is owned by `file`, so every early return closes it.
    file.giveFileDescriptor(fd);
    for (qsizetype done = 0; done < blob.size();) {
        const ssize_t n = ::write(fd, blob.constData() + done, std::size_t(blob.size() - done));
        // Short writes loop until everything is written; an interrupted write is retried, and any
        // other error or a zero return gives up.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        done += n;
    }
    // F_SEAL_SEAL keeps the receiver from removing the other seals that rowsFromFile requires.
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) return {};
    return file;
}

std::unique_ptr<clsRecordset> rowsFromFile(const QDBusUnixFileDescriptor& file) {
    const int fd = file.fileDescriptor();
    struct stat st {};
    // Only a file that can no longer shrink can be mapped without the risk of a fault.
    const int seals = fd >= 0 ? ::fcntl(fd, F_GET_SEALS) : -1;
    // Both the shrink seal and the write seal have to be present, and the size has to be positive
    // and fit a qsizetype.
    if (seals < 0 || (seals & (F_SEAL_SHRINK | F_SEAL_WRITE)) != (F_SEAL_SHRINK | F_SEAL_WRITE) || ::fstat(fd, &st) != 0 ||
        st.st_size <= 0 || st.st_size > std::numeric_limits<qsizetype>::max())
        return nullptr;
    void* p = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) return nullptr;
    // fromRawData does not copy, but decoding copies every cell and column, so the mapping can go
    // right after.
    std::unique_ptr<clsRecordset> rows = rowsFromBlob(QByteArray::fromRawData(static_cast<const char*>(p), qsizetype(st.st_size)));
    ::munmap(p, std::size_t(st.st_size));
    return rows;
}
