/*
 * Length-keeping text helpers: trimming drops only U+0020 at both ends, lower-casing maps each
 * UTF-16 unit through `lowerUnit`, and a byte scan tells binary data from text.
 */
#include "common/TextRules.h"

namespace common {

QString trimSpaces(QStringView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    return text.sliced(b, e - b).toString();
}

QString lowerCase(QStringView text) {
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) out[i] = QChar(lowerUnit(text[i].unicode()));
    return out;
}

bool looksBinary(QByteArrayView bytes) {
    qsizetype controls = 0;
    for (const char b : bytes) {
        const auto c = static_cast<unsigned char>(b);
        if (c == 0) return true;
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || c == 0x7F) ++controls;
    }
    // Example: 2 control bytes in 150 give 200 > 150, so the data is binary; 1 control byte in 150
    // is not.
    return controls * 100 > bytes.size();
}

}  // namespace common
