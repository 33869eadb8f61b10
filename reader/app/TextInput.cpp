#include "reader/app/TextInput.h"

#include "common/Gb18030.h"
#include "common/TextRules.h"

#include <QFile>
#include <QStringDecoder>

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

}  // namespace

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

std::optional<QString> decode(const QByteArray& bytes) {
    std::optional<QString> text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        if (bytes.size() % 2 != 0) return std::nullopt;  // cut inside a character
        text = strictly(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE, QByteArrayView(bytes).sliced(2));
        if (text && text->contains(QChar(0))) text.reset();
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = strictly(QStringDecoder::Utf8, QByteArrayView(bytes).sliced(3));
    } else {
        text = strictly(QStringDecoder::Utf8, bytes);
        if (!text) text = asGb18030(bytes);
    }
    if (!text) return std::nullopt;
    return normalise(*text);
}

bool readText(const QString& path, QString& text, QString& error, qint64 maxBytes, Problem* problem) {
    const auto fail = [&](Problem p, const QString& why) {
        if (problem) *problem = p;
        error = why;
        return false;
    };
    if (problem) *problem = Problem::None;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(Problem::Unreadable, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    if (file.size() > maxBytes)
        return fail(Problem::TooLarge, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes));
    const QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(Problem::Unreadable, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    if (bytes.size() > maxBytes)  // grew while we looked
        return fail(Problem::TooLarge, QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes));
    const bool marked = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    if (!marked && common::looksBinary(bytes))
        return fail(Problem::NotText,
                    QStringLiteral("%1 is not a text file; tarnlow reads UTF-8, UTF-16 or GB18030 text").arg(path));
    std::optional<QString> decoded = decode(bytes);
    if (!decoded)
        return fail(Problem::UnknownEncoding,
                    QStringLiteral("%1 is in an encoding tarnlow cannot tell; save it as UTF-8").arg(path));
    text = std::move(*decoded);
    return true;
}

}  // namespace textinput
