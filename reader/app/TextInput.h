#pragma once
// Reading a text file for a new document: UTF-8 (with or without a byte-order mark), UTF-16
// with a byte-order mark, or GB18030; line ends made carriage return plus line feed as a text
// box would give them. A curly apostrophe between letters becomes the straight one, so that
// "don’t" stays one word. Bytes that fit none of the encodings are refused, never guessed at.
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace textinput {

constexpr qint64 kMaxBytes = 64ll * 1024 * 1024;

enum class Problem { None, Unreadable, TooLarge, NotText, UnknownEncoding };

// The file's text; false with `error` set (and `problem`, when given) when it cannot be read,
// is larger than `maxBytes`, is not text or is in an encoding that cannot be told.
bool readText(const QString& path, QString& text, QString& error, qint64 maxBytes = kMaxBytes,
              Problem* problem = nullptr);
// The bytes' text, normalised; nothing when they are not in one of the encodings above.
std::optional<QString> decode(const QByteArray& bytes);
// Line ends and curly apostrophes as above, for text that comes from elsewhere (the clipboard).
QString normalise(QStringView text);

}  // namespace textinput
