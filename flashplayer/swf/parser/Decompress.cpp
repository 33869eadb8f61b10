/*
 * Unpacks zlib and LZMA data into byte arrays. inflateCapped grows its output from an estimate
 * toward a hard cap and treats any byte past the cap as an error, so small input cannot expand
 * without bound. lzmaDecode rewrites the movie's LZMA header into the layout liblzma's alone
 * decoder reads, then decodes into a buffer of the declared size. Both report failure by returning
 * an empty array and setting *error.
 */
#include "Decompress.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>

namespace swf {

QByteArray inflateCapped(const char* data, qsizetype size, qint64 cap, QString* error) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        *error = QStringLiteral("zlib could not start");
        return {};
    }
    QByteArray out;
    // The first buffer is four times the input, at least 4096 bytes and never more than the cap.
    out.resize(qsizetype(std::min<qint64>(cap, std::max<qint64>(size * 4, 4096))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    z.avail_in = uInt(size);
    qint64 produced = 0;
    int rc = Z_OK;
    while (true) {
        if (produced == out.size()) {
            if (out.size() >= cap) {
                // Full: the stream must end here.
                uint8_t probe;
                z.next_out = &probe;
                z.avail_out = 1;
                rc = inflate(&z, Z_NO_FLUSH);
                if (rc == Z_STREAM_END && z.avail_out == 1) break;
                *error = QStringLiteral("compressed data inflates beyond the stated size");
                inflateEnd(&z);
                return {};
            }
            // When the buffer is full below the cap, it doubles, stopping at the cap.
            out.resize(qsizetype(std::min<qint64>(cap, out.size() * 2)));
        }
        z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        z.avail_out = uInt(out.size() - produced);
        rc = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - z.avail_out;
        if (rc == Z_STREAM_END) break;
        if (rc == Z_OK) continue;
        // Z_BUF_ERROR with no input left means the data was cut short. Any other code uses zlib's
        // own message.
        if (rc == Z_BUF_ERROR && z.avail_in == 0) {
            *error = QStringLiteral("compressed data ends early");
        } else {
            *error = QStringLiteral("compressed data is damaged (%1)").arg(QString::fromLatin1(z.msg ? z.msg : "zlib"));
        }
        inflateEnd(&z);
        return {};
    }
    inflateEnd(&z);
    out.resize(qsizetype(produced));
    return out;
}

QByteArray lzmaDecode(const QByteArray& file, qint64 outSize, QString* error) {
    // "ZWS" ver len32 compressedLen32 props5 data: rebuilt into the classic .lzma header.
    if (file.size() < 17) {
        *error = QStringLiteral("LZMA header is cut short");
        return {};
    }
    QByteArray alone = file.mid(12, 5);
    // The five property bytes from offset 12 are followed by the uncompressed size as 8
    // little-endian bytes, then the data from offset 17.
    for (int i = 0; i < 8; ++i) alone.append(char((uint64_t(outSize) >> (8 * i)) & 0xff));
    alone.append(file.constData() + 17, file.size() - 17);
    lzma_stream s = LZMA_STREAM_INIT;
    // The decoder may use at most 128 MiB.
    if (lzma_alone_decoder(&s, 128u << 20) != LZMA_OK) {
        *error = QStringLiteral("LZMA decoder could not start");
        return {};
    }
    QByteArray out(qsizetype(outSize), Qt::Uninitialized);
    s.next_in = reinterpret_cast<const uint8_t*>(alone.constData());
    s.avail_in = size_t(alone.size());
    s.next_out = reinterpret_cast<uint8_t*>(out.data());
    s.avail_out = size_t(out.size());
    lzma_ret rc = LZMA_OK;
    while (rc == LZMA_OK && s.avail_out > 0 && s.avail_in > 0) rc = lzma_code(&s, LZMA_FINISH);
    // The loop stops on error, stream end, a full output or spent input. Output filled to outSize
    // counts as success even before the end marker is seen.
    const qint64 produced = qint64(out.size()) - qint64(s.avail_out);
    lzma_end(&s);
    if (rc == LZMA_MEMLIMIT_ERROR) {
        *error = QStringLiteral("LZMA data asks for too much memory");
        return {};
    }
    if ((rc != LZMA_OK && rc != LZMA_STREAM_END) || produced < outSize) {
        *error = produced < outSize && (rc == LZMA_OK || rc == LZMA_BUF_ERROR)
                     ? QStringLiteral("LZMA data ends early")
                     : QStringLiteral("LZMA data is damaged");
        return {};
    }
    return out;
}

}  // namespace swf
