/*
 * Converts a page's non-word character to and from a single integer. ansiCode packs the
 * character's code-page bytes, and toString picks a byte count from the value's range and converts
 * back.
 */
#include "reader/core/clsPunctuation.h"

#include "common/Gb18030.h"
#include "common/MessageBox.h"

void clsPunctuation::InitPunctuation(std::optional<qint32> code, bool isStatementEnd) {
    if (!code) {
        common::showMessage(QStringLiteral("Undefine Punctuation Char."));
        return;
    }
    asc_ = *code;
    end_ = isStatementEnd;
}

qint32 clsPunctuation::ansiCode(QStringView character) {
    const QByteArray b = common::toCodePage(character);
    if (b.isEmpty()) return 0;
    if (b.size() == 1) return quint8(b[0]);
    // A lead byte of 0x80 or above makes the value negative, which toString's middle range
    // recognises.
    if (b.size() == 2) return qint16(quint16(quint8(b[0]) << 8 | quint8(b[1])));
    quint32 v = 0;
    for (int i = 0; i < 4 && i < b.size(); ++i) v = v << 8 | quint8(b[i]);
    return qint32(v);
}

QString clsPunctuation::toString() const {
    char bytes[4];
    int n;
    // Values 0..255 are read as one byte, -32768..-1 as two bytes, and anything else as four
    // bytes.
    if (asc_ >= 0 && asc_ < 0x100) {
        bytes[0] = char(asc_);
        n = 1;
    } else if (asc_ >= -0x8000 && asc_ < 0) {
        bytes[0] = char((asc_ >> 8) & 0xFF);
        bytes[1] = char(asc_ & 0xFF);
        n = 2;
    } else {
        for (int i = 0; i < 4; ++i) bytes[i] = char((quint32(asc_) >> (24 - 8 * i)) & 0xFF);
        n = 4;
    }
    return common::fromCodePage(std::string_view(bytes, size_t(n)));
}
