#pragma once
// The browsers' native-messaging framing on a pair of file descriptors: each message is a
// 32-bit length in the machine's byte order followed by that many bytes of UTF-8 JSON.
#include <QByteArray>
#include <QString>
#include <optional>

class NativeMessaging {
public:
    // Neither side may send more in one message (the browsers refuse a larger reply).
    static constexpr qsizetype kMaxMessage = 1024 * 1024;

    NativeMessaging(int in, int out) : in_(in), out_(out) {}

    // The next message; nullopt at the end of the input (error empty) or on a broken or
    // oversized frame (error says which).
    std::optional<QByteArray> read(QString& error);
    bool write(const QByteArray& message, QString& error);

private:
    bool readFully(char* into, qsizetype size, bool& ended);
    int in_, out_;
};
