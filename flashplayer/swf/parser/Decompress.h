#pragma once
// Unpacks the compressed bodies of a movie (zlib, LZMA) with a cap on what they may grow into.
#include <QByteArray>
#include <QString>

namespace swf {

// Inflates at most `cap` bytes; more output than that, or a broken stream, is an error.
QByteArray inflateCapped(const char* data, qsizetype size, qint64 cap, QString* error);
// A "ZWS" file's body of `outSize` bytes.
QByteArray lzmaDecode(const QByteArray& file, qint64 outSize, QString* error);

}  // namespace swf
