/*
 * Reads and writes length-prefixed frames on raw descriptors using plain read and write calls, and
 * retries whenever a signal interrupts a call. read first takes the four length bytes and checks
 * them against kMaxMessage, then fills a buffer of exactly that size. write checks the same limit,
 * builds one frame of prefix plus body, and keeps writing until all of it is out.
 */
#include "NativeMessaging.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>

bool NativeMessaging::readFully(char* into, qsizetype size, bool& ended) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t n = ::read(in_, into + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // ended is set only when the very first read finds end of input. A stream that stops
            // part-way, or an error, leaves it false, so the caller reports a frame that was cut
            // short.
            ended = n == 0 && done == 0;
            return false;
        }
        done += n;
    }
    return true;
}

std::optional<QByteArray> NativeMessaging::read(QString& error) {
    error.clear();
    uint32_t length = 0;
    bool ended = false;
    if (!readFully(reinterpret_cast<char*>(&length), sizeof length, ended)) {
        if (!ended) error = QStringLiteral("the message's length was cut short");
        return std::nullopt;
    }
    // The length is checked before allocating, so a bad prefix cannot make the host reserve up to
    // 4 GiB.
    if (length > kMaxMessage) {
        error = QStringLiteral("a message of %1 bytes is over the limit of %2").arg(length).arg(kMaxMessage);
        return std::nullopt;
    }
    QByteArray message(qsizetype(length), Qt::Uninitialized);
    if (!readFully(message.data(), message.size(), ended)) {
        error = QStringLiteral("the message was cut short");
        return std::nullopt;
    }
    return message;
}

bool NativeMessaging::write(const QByteArray& message, QString& error) {
    if (message.size() > kMaxMessage) {
        error = QStringLiteral("a reply of %1 bytes is over the limit").arg(message.size());
        return false;
    }
    const uint32_t length = uint32_t(message.size());
    // The prefix is the integer's own bytes, so it goes out in the machine's byte order, as the
    // framing expects.
    QByteArray frame(reinterpret_cast<const char*>(&length), sizeof length);
    frame += message;
    qsizetype done = 0;
    while (done < frame.size()) {
        const ssize_t n = ::write(out_, frame.constData() + done, size_t(frame.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        done += n;
    }
    return true;
}
