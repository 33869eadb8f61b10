/*
 * Keeps a library header as a fixed array of 621 bytes and reads and writes each field in place at
 * a fixed offset. Text fields go through the code page: zero bytes are dropped on reading, and on
 * writing the text is cut at a character boundary and padded with spaces. Numbers go through the
 * le helpers as 16- or 32-bit values. LoadData copies the bytes from a library image, setBytes
 * copies them from a buffer of exactly that length, and SaveData appends them, so bytes that no
 * accessor touches pass through unchanged.
 */
#include "clsVersion.h"

#include "LeBytes.h"
#include "LibraryImage.h"
#include "common/Gb18030.h"
#include "common/TextRules.h"

#include <cstring>

namespace {
// Each field starts where the one before it ends (oKey 30 + wKey 15 = oBuffCount 45; 45 + 4 = 49;
// 57 + 2 = 59). Bytes 612 to 619, after the 20-byte tag, are read by no accessor. oEnd is the last
// byte of the 621.
enum Offset {
    oSpecial = 0, oName = 10, oKey = 30, oBuffCount = 45, oFieldCount = 49, oIndexCount = 53,
    oVersion = 57, oMiniVersion = 59, oMaxVersion = 61, oPublicSpecial = 63, oUseState = 591,
    oTag = 592, oEnd = 620,
};
enum Width { wSpecial = 10, wName = 20, wKey = 15, wPublicSpecial = 528, wTag = 20 };
}  // namespace

// bytes_{} zeroes the array first, so sKey and every count read as empty or 0 until they are set.
clsVersion::clsVersion() {
    setSpecial(QStringLiteral("ChineseVer"));
    setsName(QStringLiteral("LanguageLibrary"));
    setText(oTag, wTag, QStringLiteral("ForMyLoveGirl"));
    bytes_[oEnd] = 255;
}

// Decodes the whole field width and then removes NUL characters. Padding spaces stay in the
// result; toXMl trims them.
QString clsVersion::text(int offset, int width) const {
    QString s = common::fromCodePage({reinterpret_cast<const char*>(bytes_.data() + offset), std::size_t(width)});
    s.remove(QChar(0));
    return s;
}

// Cut to the field at a character boundary, then pad with spaces.
void clsVersion::setText(int offset, int width, const QString& v) {
    QByteArray b = common::toCodePage(v);
    // keep grows by whole character lengths and stops before a character that would cross the
    // width, so a multi-byte character is never split. If each character takes two bytes, six
    // bytes of text in a 5-byte field keep 4, and the last byte is padded.
    std::size_t keep = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData());
    while (keep < std::size_t(b.size())) {
        std::size_t n = common::gbCharLength(p + keep, b.size() - keep);
        if (keep + n > std::size_t(width)) break;
        keep += n;
    }
    // A text longer than the field is cut without notice; the remaining width is filled with
    // spaces, not zeros.
    std::memcpy(bytes_.data() + offset, b.constData(), keep);
    std::memset(bytes_.data() + offset + keep, ' ', width - keep);
}

QString clsVersion::Special() const { return text(oSpecial, wSpecial); }
void clsVersion::setSpecial(const QString& v) { setText(oSpecial, wSpecial, v); }
QString clsVersion::sName() const { return text(oName, wName); }
void clsVersion::setsName(const QString& v) { setText(oName, wName, v); }
QString clsVersion::sKey() const { return text(oKey, wKey); }
void clsVersion::setsKey(const QString& v) { setText(oKey, wKey, v); }
QString clsVersion::PublicSpecial() const { return text(oPublicSpecial, wPublicSpecial); }
void clsVersion::setPublicSpecial(const QString& v) { setText(oPublicSpecial, wPublicSpecial, v); }

int32_t clsVersion::lBuffCount() const { return le::get32(&bytes_[oBuffCount]); }
void clsVersion::setlBuffCount(int32_t v) { le::put32(&bytes_[oBuffCount], v); }
int32_t clsVersion::lFieldCount() const { return le::get32(&bytes_[oFieldCount]); }
void clsVersion::setlFieldCount(int32_t v) { le::put32(&bytes_[oFieldCount], v); }
int32_t clsVersion::IndexCount() const { return le::get32(&bytes_[oIndexCount]); }
void clsVersion::setIndexCount(int32_t v) { le::put32(&bytes_[oIndexCount], v); }
int16_t clsVersion::iVersion() const { return le::get16(&bytes_[oVersion]); }
void clsVersion::setiVersion(int16_t v) { le::put16(&bytes_[oVersion], v); }
int16_t clsVersion::iMiniVersion() const { return le::get16(&bytes_[oMiniVersion]); }
void clsVersion::setiMiniVersion(int16_t v) { le::put16(&bytes_[oMiniVersion], v); }
int16_t clsVersion::iMaxVersion() const { return le::get16(&bytes_[oMaxVersion]); }
void clsVersion::setiMaxVersion(int16_t v) { le::put16(&bytes_[oMaxVersion], v); }
uint8_t clsVersion::UseState() const { return bytes_[oUseState]; }
void clsVersion::setUseState(uint8_t v) { bytes_[oUseState] = v; }

// image.at gives null when the 621 bytes are not in the file; nothing is copied then, so the
// header keeps its earlier bytes.
int clsVersion::LoadData(const LibraryImage& image, int64_t pos) {
    const uint8_t* p = image.at(pos, Size);
    if (!p) return -1;
    std::memcpy(bytes_.data(), p, Size);
    return 1;
}

void clsVersion::SaveData(QByteArray& out) const {
    out.append(reinterpret_cast<const char*>(bytes_.data()), Size);
}

// A wrong length is refused before any byte is copied, so a failed call leaves the header as it
// was.
bool clsVersion::setBytes(QByteArrayView bytes) {
    if (bytes.size() != Size) return false;
    std::memcpy(bytes_.data(), bytes.data(), Size);
    return true;
}

// Texts are trimmed and the version is written as max.version.mini, so 1, 2 and 3 show as "1.2.3".
// sKey and UseState do not appear, and the "for" element is always empty.
QString clsVersion::toXMl() const {
    auto el = [](const char* name, const QString& v) {
        return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), v);
    };
    return QStringLiteral("<data>") + el("special", common::trimSpaces(Special())) + el("sname", common::trimSpaces(sName())) +
           el("buffcount", QString::number(lBuffCount())) + el("fieldcount", QString::number(lFieldCount())) +
           el("indexcount", QString::number(IndexCount())) +
           el("version", QStringLiteral("%1.%2.%3").arg(iMaxVersion()).arg(iVersion()).arg(iMiniVersion())) +
           el("publicspecial", common::trimSpaces(PublicSpecial())) + el("for", {}) + QStringLiteral("</data>");
}
