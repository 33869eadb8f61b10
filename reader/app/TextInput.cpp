#include "reader/app/TextInput.h"

#include "common/Gb18030.h"
#include "common/TextRules.h"

#include <QFile>
#include <QStringDecoder>

namespace textinput {

QString decode(const QByteArray& bytes) {
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) text = common::fromCodePage(std::string_view(bytes.constData(), size_t(bytes.size())));
    }
    // Every line end becomes CR LF, whichever convention the file used.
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

bool readText(const QString& path, QString& text, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() > kMaxBytes) {
        error = QStringLiteral("%1 is larger than %2 MiB").arg(path).arg(kMaxBytes / 1024 / 1024);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (common::looksBinary(bytes)) {
        error = QStringLiteral("%1 is not a text file; tarnlow reads UTF-8 or GB18030 text").arg(path);
        return false;
    }
    text = decode(bytes);
    return true;
}

}  // namespace textinput
