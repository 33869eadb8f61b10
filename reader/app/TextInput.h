#pragma once
// Reading a text file for a new document: UTF-8 (with or without a byte-order mark), UTF-16
// with a byte-order mark or, without one, told by its zero bytes, or GB18030; line ends made
// carriage return plus line feed as a text box would give them. A curly apostrophe between
// letters becomes the straight one, so that "don’t" stays one word. UTF-8 with a few bytes that
// are not is read with those bytes as Windows-1252, and says how many; GB18030 is taken only
// when the whole text reads as Chinese in it. Bytes that fit none of the encodings are refused,
// never guessed at; so is markup (RTF, HTML), which is not English text.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>
#include <optional>

namespace textinput {

constexpr qint64 kMaxBytes = 64ll * 1024 * 1024;

enum class Problem { None, Unreadable, NotAFile, TooLarge, NotText, Markup, UnknownEncoding };

// What stands at a path. Only a regular file is read: a named pipe would wait for a writer and a
// device such as /dev/zero never ends.
enum class FileKind { Regular, Missing, Unreadable, LinkLoop, Folder, Pipe, Device, Socket };
// Opens `path` into `file` when it is a regular file, without waiting on a pipe; otherwise says
// what is there (`systemError`: the system's reason when it could not be opened at all).
FileKind openRegular(const QString& path, QFile& file, QString& systemError);

enum class Markup { None, Rtf, Html };
// Told by the first bytes, as a converter would tell them.
Markup markupOf(QByteArrayView bytes);

// The file's text; false with `error` set (and `problem`, when given) when it cannot be read,
// is larger than `maxBytes`, is not text or is in an encoding that cannot be told. `mended`
// receives the number of bytes that were not UTF-8 in a text read as UTF-8.
bool readText(const QString& path, QString& text, QString& error, qint64 maxBytes = kMaxBytes,
              Problem* problem = nullptr, qsizetype* mended = nullptr);
// The bytes' text, normalised; nothing when they are not in one of the encodings above.
std::optional<QString> decode(const QByteArray& bytes, qsizetype* mended = nullptr);
// Line ends and curly apostrophes as above, for text that comes from elsewhere (the clipboard).
QString normalise(QStringView text);

}  // namespace textinput
