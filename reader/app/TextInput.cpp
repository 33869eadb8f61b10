#include "reader/app/TextInput.h"

#include "common/Gb18030.h"
#include "common/TextRules.h"

#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace textinput {

namespace {

std::optional<QString> strictly(QStringDecoder::Encoding encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// GB18030 decodes almost any byte sequence, so a text in a Western code page ("don\x92t")
// would come out as rare ideographs. Real Chinese text is mostly GB2312 characters.
std::optional<QString> asGb18030(const QByteArray& bytes) {
    QString text = common::fromCodePage(std::string_view(bytes.constData(), size_t(bytes.size())));
    static const QByteArray replacement = common::toCodePage(QString(QChar(0xFFFD)));
    if (text.count(QChar(0xFFFD)) != bytes.count(replacement)) return std::nullopt;
    qsizetype usual = 0, rare = 0;
    for (const QChar c : std::as_const(text)) {
        if (c.unicode() < 0x80) continue;
        ++(common::inGb2312(c.unicode()) ? usual : rare);
    }
    if (rare > usual) return std::nullopt;
    return text;
}

// A byte that is not UTF-8 in a text that otherwise is: a Western code page's character, most
// likely, so Windows-1252 (which is Latin-1 from 0xA0 on); its five unassigned bytes cannot be told.
QChar mendedByte(uchar byte) {
    static constexpr char16_t k80to9F[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    return QChar(byte >= 0x80 && byte <= 0x9F ? k80to9F[byte - 0x80] : char16_t(byte));
}

// The length of the well-formed UTF-8 sequence at the start of `bytes`, 0 when there is none
// (no overlong forms, surrogates or code points past U+10FFFF).
int utf8SequenceLength(QByteArrayView bytes) {
    const auto at = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0; };
    const uchar lead = at(0);
    const int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0) return 0;
    const uchar low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const uchar high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (at(1) < low || at(1) > high) return 0;
    for (int i = 2; i < length; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return length;
}

// UTF-8 with a few bytes that are not: read with those bytes mended, when the text shows
// itself UTF-8 by at least four good sequences for every bad byte. A text in GB18030 has few
// pairs that happen to be UTF-8, and a Western code page none.
std::optional<QString> asMendedUtf8(QByteArrayView bytes, qsizetype& mended) {
    QString text;
    qsizetype good = 0, bad = 0, runStart = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar c = uchar(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (const int length = utf8SequenceLength(bytes.sliced(i))) {
            ++good;
            i += length;
            continue;
        }
        text += QString::fromUtf8(bytes.sliced(runStart, i - runStart));
        text += mendedByte(c);
        ++bad;
        runStart = ++i;
    }
    if (bad == 0 || good < 4 * bad) return std::nullopt;
    text += QString::fromUtf8(bytes.sliced(runStart));
    mended = bad;
    return text;
}

// Latin text in UTF-16 without a byte-order mark puts a zero byte in nearly every other place,
// always on the same side of its code units; the side tells the byte order. Text in other
// scripts has few zero bytes and is left to the other encodings.
std::optional<QStringDecoder::Encoding> unmarkedUtf16(QByteArrayView bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return std::nullopt;
    qsizetype high = 0, low = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0) ++(i % 2 ? low : high);
    const qsizetype units = bytes.size() / 2, most = std::max(high, low), least = std::min(high, low);
    if (most * 4 < units || least * 4 > most) return std::nullopt;
    return low > high ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE;
}

FileKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Device;
}

QString named(FileKind kind) {
    switch (kind) {
    case FileKind::LinkLoop: return QStringLiteral("a loop of symbolic links");
    case FileKind::Folder: return QStringLiteral("a folder");
    case FileKind::Pipe: return QStringLiteral("a named pipe");
    case FileKind::Device: return QStringLiteral("a device");
    case FileKind::Socket: return QStringLiteral("a socket");
    case FileKind::Regular: case FileKind::Missing: case FileKind::Unreadable: break;
    }
    return {};
}

}  // namespace

FileKind openRegular(const QString& path, QFile& file, QString& systemError) {
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a named pipe waits until something writes to it.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        const int error = errno;
        systemError = QString::fromLocal8Bit(std::strerror(error));
        if (error == ENOENT || error == ENOTDIR) return FileKind::Missing;
        if (error == ELOOP) return FileKind::LinkLoop;
        // A socket cannot be opened at all; say what it is rather than why.
        if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) return kindOf(st.st_mode);
        return FileKind::Unreadable;
    }
    if (::fstat(fd, &st) != 0) {
        systemError = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return FileKind::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return kindOf(st.st_mode);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        systemError = file.errorString();
        ::close(fd);
        return FileKind::Unreadable;
    }
    return FileKind::Regular;
}

Markup markupOf(QByteArrayView bytes) {
    if (bytes.startsWith("{\\rtf")) return Markup::Rtf;
    QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 1024));
    if (head.startsWith("\xEF\xBB\xBF")) head = head.sliced(3);
    const QByteArray start = head.trimmed().toByteArray().toLower();
    if (start.startsWith("<!doctype html") || start.startsWith("<html")) return Markup::Html;
    // An XML declaration may come before an XHTML page's first element.
    if (start.startsWith("<?xml") && start.contains("<html")) return Markup::Html;
    return Markup::None;
}

QString normalise(QStringView text) {
    // Every line end becomes CR LF, whichever convention the text used.
    QString out;
    out.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\r\n");
        } else if (c == QChar(0x2019) && i > 0 && text[i - 1].isLetter() && i + 1 < text.size() && text[i + 1].isLetter()) {
            out += u'\'';
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<QString> decode(const QByteArray& bytes, qsizetype* mended) {
    std::optional<QString> text;
    qsizetype mendedBytes = 0;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        if (bytes.size() % 2 != 0) return std::nullopt;  // cut inside a character
        text = strictly(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QByteArrayView(bytes).sliced(2));
        if (text && text->contains(QChar(0))) text.reset();
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = strictly(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(3));
    } else if (const auto order = unmarkedUtf16(bytes)) {
        text = strictly(*order, bytes);
        if (text && common::looksBinary(text->toUtf8())) text.reset();  // zeros of binary data
    } else {
        text = strictly(QStringDecoder::Utf8, bytes);
        if (!text) text = asMendedUtf8(bytes, mendedBytes);
        if (!text) text = asGb18030(bytes);
    }
    if (!text) return std::nullopt;
    if (mended) *mended = mendedBytes;
    return normalise(*text);
}

bool readText(const QString& path, QString& text, QString& error, qint64 maxBytes, Problem* problem,
              qsizetype* mended) {
    const auto fail = [&](Problem p, const QString& why) {
        if (problem) *problem = p;
        error = why;
        return false;
    };
    if (problem) *problem = Problem::None;
    QFile file;
    QString systemError;
    switch (const FileKind kind = openRegular(path, file, systemError)) {
    case FileKind::Regular: break;
    case FileKind::Missing:
    case FileKind::Unreadable:
        return fail(Problem::Unreadable, QStringLiteral("cannot read %1: %2").arg(path, systemError));
    default:
        return fail(Problem::NotAFile,
                    QStringLiteral("%1 is %2, not a file; tarnlow reads text from files only").arg(path, named(kind)));
    }
    if (file.size() > maxBytes)
        return fail(Problem::TooLarge, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes));
    const QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(Problem::Unreadable, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    if (bytes.size() > maxBytes)  // grew while we looked
        return fail(Problem::TooLarge, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes));
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || unmarkedUtf16(bytes);
    if (!utf16 && common::looksBinary(bytes))
        return fail(Problem::NotText,
                    QStringLiteral("%1 is not a text file; tarnlow reads UTF-8, UTF-16 or GB18030 text").arg(path));
    if (const Markup markup = markupOf(bytes); markup != Markup::None)
        return fail(Problem::Markup, QStringLiteral("%1 is %2 markup, not plain text; the new-document wizard "
                                                    "converts it, or save it as plain text")
                                         .arg(path, markup == Markup::Rtf ? QStringLiteral("RTF") : QStringLiteral("HTML")));
    std::optional<QString> decoded = decode(bytes, mended);
    if (!decoded)
        return fail(Problem::UnknownEncoding,
                    QStringLiteral("%1 is in an encoding tarnlow cannot tell; save it as UTF-8").arg(path));
    text = std::move(*decoded);
    return true;
}

}  // namespace textinput
