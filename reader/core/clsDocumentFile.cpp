// clsDocument: the document file and the XML export.
#include "reader/core/clsDocument.h"

#include "common/FileWrite.h"
#include "common/Gb18030.h"
#include "common/MessageBox.h"
#include "common/TextRules.h"
#include "reader/core/PaddedReader.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace {

// File layout: a 2316-byte header starting ".QDW", 41 little-endian qint32 bounds, 8-byte reserved
// A rows, a 28-byte start marker, the raw rows of the serial, Chinese, story and English tables,
// the values, reserved B entries, and a 28-byte end marker. Bounds 1, 2, 3, 5, 6, 7 and 8 hold the
// last row index of each of these parts, so a table holds bound + 1 rows.
constexpr int kHeaderSize = 2316;
constexpr int kBoundCount = 41;
constexpr int kMarkerSize = 28;
constexpr int kSerialSize = sizeof(doc::SerialRow), kChineseSize = sizeof(doc::ChineseRow),
              kStorySize = sizeof(doc::StoryRow), kEnglishSize = sizeof(doc::EnglishRow), kReservedASize = 8;
constexpr int kReservedBFixed = 56;
constexpr int kValueMinSize = 6;  // id and a dimension count

// Twenty bytes of text, one value byte and a seven-byte tag make the 28 bytes that kMarkerSize
// reads back.
QByteArray marker(const char* text, char value, const char* tag) {
    QByteArray m(text, 20);
    m.append(value);
    m.append(tag, 7);
    return m;
}
const QByteArray& startMarker() {
    static const QByteArray m = marker("1234567890ASDFGHJKL-", 1, "[START]");
    return m;
}
const QByteArray& endMarker() {
    static const QByteArray m = marker("QWERTYUIOPZXCVBNM<>?", 2, "[-END-]");
    return m;
}

// Rows go out as the structs' raw memory, row 0 included, so the file layout is the in-memory row
// layout; readRows reverses this.
template <class Row>
QByteArrayView rowBytes(const std::vector<Row>& rows) {
    return {reinterpret_cast<const char*>(rows.data()), qsizetype(rows.size() * sizeof(Row))};
}

// Straight into the table's rows; past the end of the file they stay zero.
template <class Row>
void readRows(QFile& file, std::vector<Row>& rows) {
    file.read(reinterpret_cast<char*>(rows.data()), qint64(rows.size() * sizeof(Row)));
}

// The file declares gb2312: characters outside it (IPA, and the Chinese characters GBK added)
// become character references, so that every XML parser reads the file.
void appendXmlText(QByteArray& out, QStringView text) {
    // Tab, newline and carriage return become numeric references so that attribute parsing keeps
    // them as written.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (c == u'\t' || c == u'\n' || c == u'\r') out += "&#" + QByteArray::number(int(c)) + ';';
            else if (c >= 0x20 || c == 0) out += char(c);
            // other control characters cannot appear in XML at all, not even as references
            continue;
        }
        // A surrogate pair is taken as one character, so a reference to it carries the full code
        // point, such as &#128512; for U+1F600 rather than two halves.
        const qsizetype len = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView ch = text.mid(i, len);
        const QByteArray b = common::toCodePage(ch);
        if (b.size() == 2 && common::inGb2312(c)) out += b;
        else out += "&#" + QByteArray::number(len == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : char32_t(c)) + ';';
        i += len - 1;
    }
}

// A lone space becomes empty and NULs are removed. The ampersand is replaced first so the entities
// added afterwards are not escaped again.
QString escapeXmlText(const QString& text) {
    if (text == u" ") return {};
    QString s = text;
    s.remove(QChar(0));
    s = common::trimSpaces(s);
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'\'', QStringLiteral("&apos;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    return common::trimSpaces(s);
}

}  // namespace

// The bounds array holds the table counts, with entry 0, entry 4 and every entry from 7 on left at
// 0. A bound of 0 for reserved A matches the single 8-byte row in `head`. A bound of 0 for
// reserved B matches the one 58-byte entry in `tail`: 56 fixed bytes and a zero quint16 flag, so
// no payload follows. The && chain stops at the first failed put.
bool clsDocument::writeQdw(const std::function<bool(QByteArrayView)>& put) const {
    QByteArray head(kHeaderSize + kBoundCount * 4 + kReservedASize, '\0');
    std::memcpy(head.data(), ".QDW", 4);
    const qint32 bounds[kBoundCount] = {0, Count(), ChineseCount(), qint32(t_.story.size()) - 1, 0, thisEnglishCount(),
                                        qint32(t_.values.size()) - 1};
    qToLittleEndian<qint32>(bounds, kBoundCount, head.data() + kHeaderSize);
    head += startMarker();
    const QByteArray tail = QByteArray(kReservedBFixed + 2, '\0') + endMarker();
    return put(head) && put(rowBytes(t_.serial)) && put(rowBytes(t_.chinese)) && put(rowBytes(t_.story)) &&
           put(rowBytes(t_.english)) && put(t_.values.bytes()) && put(tail);
}

// Runs two passes: the first only sums part sizes so the buffer is allocated once, and the second
// appends the parts.
QByteArray clsDocument::toQdw() const {
    qsizetype size = 0;
    writeQdw([&size](QByteArrayView part) { return (size += part.size(), true); });
    QByteArray out;
    out.reserve(size);
    writeQdw([&out](QByteArrayView part) { return (out.append(part), true); });
    return out;
}

// The dirty and new-file flags are cleared only after the whole file has been written.
bool clsDocument::SaveToFile(const QString& path) {
    QString error;
    // Straight from the tables to the file: a whole book is not copied into one buffer first.
    const auto write = [this](QIODevice& out) {
        return writeQdw([&out](QByteArrayView part) { return common::writeAll(out, part); });
    };
    if (!common::writeFile(path, write, error)) {
        common::showMessage(QStringLiteral("文件保存失败: ") + path + u'\n' + error, common::MsgIcon::Exclamation);
        return false;
    }
    IsDerty = false;
    IsNewFile = false;
    return true;
}

bool clsDocument::LoadFileFromQDW(const QString& path) {
    QFile file(path);
    // A missing or empty file returns false without a message.
    if (!file.exists() || file.size() == 0) return false;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        common::showMessage(QStringLiteral("文件读取失败: ") + path + u'\n' + file.errorString(), common::MsgIcon::Exclamation);
        return false;
    }
    const QByteArray head = file.read(kHeaderSize + kBoundCount * 4);
    doc::PaddedReader in(head);
    if (!in.block(kHeaderSize).startsWith(".QDW")) {
        common::showMessage(QStringLiteral("文件类型错误."));
        sQDWFileName = path;
        return false;
    }
    qint32 bounds[kBoundCount];
    for (qint32& b : bounds) b = in.get<qint32>();
    // A bound the whole file could not hold is damage, not data: refuse it before allocating.
    const struct { int entry, rowSize; } sizes[] = {{1, kSerialSize}, {2, kChineseSize}, {3, kStorySize},
                                                    {5, kEnglishSize}, {6, kValueMinSize}, {7, kReservedASize},
                                                    {8, kReservedBFixed + 2}};
    // Each bound implies bound + 1 rows. For example, a bound of 9 with 40-byte rows needs 400
    // bytes, and a larger file-size need rejects the file. Values vary in size, so kValueMinSize
    // sets their lower limit.
    for (const auto& t : sizes) {
        const qint64 b = bounds[t.entry];
        if (b < 0 || (b + 1) * t.rowSize > file.size()) {
            common::showMessage(QStringLiteral("文件已损坏,表的大小超出了文件长度,没有读入任何内容."),
                                common::MsgIcon::Exclamation);
            return false;
        }
    }
    // The tables are reset only after every bound has passed, so a rejected file leaves the
    // current document intact.
    t_ = doc::Tables();
    t_.serial.resize(size_t(bounds[1]) + 1);
    t_.chinese.resize(size_t(bounds[2]) + 1);
    t_.story.resize(size_t(bounds[3]) + 1);
    t_.english.resize(size_t(bounds[5]) + 1);
    // Skips the reserved A rows, bounds[7] + 1 of them, to reach the start marker.
    file.seek(kHeaderSize + kBoundCount * 4 + qint64(bounds[7] + 1) * kReservedASize);

    status(QStringLiteral("正在读取文件内容..."));
    bool ended = false;
    if (file.read(kMarkerSize) == startMarker()) {
        readRows(file, t_.serial);
        readRows(file, t_.chinese);
        readRows(file, t_.story);
        readRows(file, t_.english);
        // A damaged count is clamped into 0 to kMaxMeanings so that map reads stay inside the
        // array.
        for (doc::EnglishRow& r : t_.english) r.map[0] = std::clamp(r.map[0], 0, doc::kMaxMeanings);
        const QByteArray rest = file.readAll();
        doc::PaddedReader tail(rest);
        // The values' reader returns the bytes it consumed. Each reserved B entry is then skipped
        // as 56 fixed bytes and a quint16 flag; a flag of 1 adds a quint32 length, that many bytes
        // and 4 more, so a length of 10 skips 14 bytes.
        tail.skip(t_.values.read(rest, bounds[6]));
        for (qint32 i = 0; i <= bounds[8]; ++i) {
            tail.skip(kReservedBFixed);
            if (tail.get<quint16>() == 1) tail.skip(qsizetype(tail.get<quint32>()) + 4);
        }
        ended = tail.block(kMarkerSize) == endMarker();
    } else {
        t_.values.clear(bounds[6]);
        ended = file.read(kMarkerSize) == endMarker();
    }
    // A missing end marker still returns true, and loadedWhole() reports the cut.
    loadedWhole_ = ended;
    if (!ended)
        common::showMessage(
            QStringLiteral("丢失了文件结束信息,但是并不影响数据.请使用保存文件功能,以使文件完整."));
    status(QStringLiteral("正在重建索引内容..."));
    // Indexes of the previous content are dropped so that the next use rebuilds them from the
    // loaded tables.
    dropIndexes();
    IsNewFile = false;
    IsDerty = false;
    status(QStringLiteral("文件读入完毕."));
    sQDWFileName = path;
    return true;
}

// Writes one Main section per table, in file order, with row 0 left out. The serial rows' e
// attribute is the dictionary id reached through their English row, and 0 when that row is
// invalid.
QByteArray clsDocument::toXml() const {
    QByteArray out = "<?xml version='1.0' encoding='gb2312'?><data>";
    auto attr = [&out](const char* open, const QString& text) {
        out += open;
        appendXmlText(out, escapeXmlText(text));
    };
    auto num = [&out](const char* open, qint64 v) {
        out += open;
        out += QByteArray::number(v);
    };
    out += "<Main Type='DocumentSerial'>";
    for (qint32 i = 1; i <= Count(); ++i) {
        const doc::SerialRow& r = t_.serial[size_t(i)];
        num("<i d='", r.id);
        num("'  e='", validEnglish(r.english) ? t_.english[size_t(r.english)].dictEnglish : 0);
        num("' s='", r.english);
        num("' t='", r.enType);
        attr("' v='", getValue(r.value));
        out += "'/>";
    }
    out += "</Main><Main Type='ChineseDocument'>";
    for (qint32 i = 1; i <= ChineseCount(); ++i) {
        const doc::ChineseRow& r = t_.chinese[size_t(i)];
        num("<i d='", r.self);
        num("' c='", r.chid);
        out += "' e='";
        out += r.bUserDefine ? "True" : "False";
        attr("' s='", getValue(r.cx));
        attr("' v='", getValue(r.chinese));
        out += "'/>";
    }
    out += "</Main><Main Type='StoryWord'>";
    for (size_t i = 1; i < t_.story.size(); ++i) {
        const doc::StoryRow& r = t_.story[i];
        num("<i d='", r.id);
        num("' c='", r.bHideChinese ? 1 : 0);
        num("' e='", r.bUseEnglish ? 1 : 0);
        num("' s='", r.token);
        num("' v='", r.iUserDefine);
        out += "'/>";
    }
    out += "</Main><Main Type='thisEnglishArr'>";
    for (qint32 i = 1; i <= thisEnglishCount(); ++i) {
        const doc::EnglishRow& r = t_.english[size_t(i)];
        num("<i d='", r.id);
        num("' c='", r.firstChinese);
        num("' e='", r.dictEnglish);
        num("' s='", r.abc);
        attr("' v='", getValue(r.value));
        out += "' x='";
        // Writes each mapped Chinese row with a leading underscore, for example "_7_9_4", and
        // nothing for a word without meanings.
        for (int m = 1; m <= r.map[0]; ++m) num("_", r.map[size_t(m)]);
        out += "'/>";
    }
    out += "</Main><Main Type='thisValue'>";
    for (size_t i = 1; i < t_.values.size(); ++i) {
        num("<i d='", t_.values.id(qint32(i)));
        attr("' v='", t_.values.text(qint32(i)));
        out += "' />";
    }
    out += "</Main></data>";
    return out;
}

bool clsDocument::SaveToXML(const QString& path) {
    // An empty path returns false without a message. Unlike SaveToFile, the whole XML text is
    // built in memory before writing.
    if (path.isEmpty()) return false;
    QString error;
    if (!common::writeFile(path, toXml(), error)) {
        common::showMessage(QStringLiteral("文件保存失败: ") + path + u'\n' + error, common::MsgIcon::Exclamation);
        return false;
    }
    return true;
}
