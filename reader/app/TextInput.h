#pragma once
// Reading a text file for a new document: UTF-8 (with or without a byte-order mark) or
// GB18030, line ends made carriage return plus line feed as a text box would give them.
// A curly apostrophe between letters becomes the straight one, so that "don’t" stays one word.
#include <QString>

namespace textinput {

constexpr qint64 kMaxBytes = 64ll * 1024 * 1024;

// The file's text; false with `error` set when it cannot be read, is too large or is not text.
bool readText(const QString& path, QString& text, QString& error);
QString decode(const QByteArray& bytes);

}  // namespace textinput
