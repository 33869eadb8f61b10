/*
 * Cuts a text into word and separator tokens, builds a word's cache key from its code-page bytes,
 * picks the first Chinese meaning out of a meaning text and lists the candidate stems of an
 * English token. CutWords tokenizes once into a single buffer with end offsets. SplitWords only
 * copies those pieces out, so both always agree on where tokens end. The functions share nothing
 * beyond the constant separator tables.
 */
#include "WordRules.h"

#include "common/Gb18030.h"
#include "common/TextRules.h"

#include <QtEndian>
#include <array>
#include <charconv>
#include <iterator>

namespace wordrules {

const QString kSeparators = QStringLiteral("!:;?,.. `!@#$%^&*()-+=|\\}]{[></'\"\r\n");

namespace {

// Lookup table built once from kSeparators and indexed by code unit; CutWords reads it only for
// units below 128.
const std::array<bool, 128> kIsSeparator = [] {
    std::array<bool, 128> table{};
    for (QChar c : kSeparators) table[c.unicode()] = true;
    return table;
}();

bool isWordChar(char16_t l) { return (l >= u'a' && l <= u'z') || (l >= u'0' && l <= u'9') || l == u'\''; }

constexpr QStringView kStopMarks = u"：；，‘？！。";

}  // namespace

Words CutWords(QStringView text) {
    Words words;
    words.text.resize(text.size());
    QChar* out = words.text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t l = common::lowerUnit(c.unicode());
        if (isWordChar(l)) {
            out[i] = c;
        } else if (l >= 128 || !kIsSeparator[l]) {
            out[i] = QChar(l);
        } else {
            // A separator first closes the word before it, if any unit came since the last end,
            // then ends a one-unit token of its own. For "Hi, you" the comma at 2 pushes 2 then 3,
            // the space at 3 pushes only 4, and the final check pushes 7, giving "Hi", ",", " ",
            // "you".
            if (i > (words.ends.empty() ? 0 : words.ends.back())) words.ends.push_back(i);
            out[i] = QChar(l);
            words.ends.push_back(i + 1);
        }
    }
    // Closes a trailing word; an empty text or one ending on a separator adds nothing, so the ends
    // rise strictly and no token is empty.
    if (text.size() > (words.ends.empty() ? 0 : words.ends.back())) words.ends.push_back(text.size());
    return words;
}

QStringList SplitWords(QStringView text) {
    const Words words = CutWords(text);
    QStringList tokens;
    tokens.reserve(words.size());
    for (qsizetype i = 0; i < words.size(); ++i) tokens << words[i].toString();
    return tokens;
}

QString MakeWordKey(QStringView word) {
    // The digits go straight into the key: a string per character cost more than the lookup.
    QString key = QStringLiteral("_");
    key.reserve(1 + word.size() * 3);
    const auto appendNumber = [&key](int value) {
        char digits[12];
        const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        key += QLatin1StringView(digits, end);
    };
    for (qsizetype i = 0; i < word.size(); ++i) {
        const char16_t u = word[i].unicode();
        if (u < 0x80) {
            appendNumber(u);
            continue;
        }
        // A high surrogate followed by another unit is converted together with it, and i skips the
        // second unit; a high surrogate at the very end is converted alone.
        const qsizetype width = QChar::isHighSurrogate(u) && i + 1 < word.size() ? 2 : 1;
        const QByteArray bytes = common::toCodePage(word.mid(i, width));
        i += width - 1;
        // Example: "a" gives "_97"; a character whose two code-page bytes are B0 A1 gives the
        // signed value 0xB0A1 - 0x10000 = -20319. Any other byte count keeps only the first byte,
        // or 0 when the conversion yields none.
        if (bytes.size() == 2) appendNumber(qFromBigEndian<qint16>(bytes.constData()));
        else if (bytes.size() == 4) appendNumber(qFromBigEndian<qint32>(bytes.constData()));
        else appendNumber(static_cast<unsigned char>(bytes.isEmpty() ? 0 : bytes[0]));
    }
    return key;
}

QString GetFirstMeaning(QStringView meaning) {
    QString result;
    for (QChar c : meaning) {
        const bool stop = kStopMarks.contains(c);
        // ASCII and stop marks are skipped, except that the first one sets a space that the final
        // trim removes. Example: "n.书，本" gives " ", then " 书", and the full-width comma ends the
        // run with "书".
        if (c.unicode() >= 0x80 && !stop) {
            result += c;
        } else if (result.isEmpty()) {
            result = QStringLiteral(" ");
        } else if (stop && !common::trimSpaces(result).isEmpty()) {
            break;
        }
    }
    return common::trimSpaces(result);
}

QStringList stemCascade(QStringView token) {
    const QString t = common::lowerCase(token);
    const qsizetype n = t.size();
    auto cut = [&](qsizetype k) { return t.left(n - k); };
    QStringList stems{t};
    // Candidates are appended in this fixed order and may repeat. Example: "studies" gives
    // studies, studie, studi, stud, study; "don't" adds "don" through the apostrophe rule.
    if (n > 2 && t.endsWith(u's')) stems << cut(1);
    if (const qsizetype apostrophe = t.indexOf(u'\'', 1); apostrophe > 0) stems << t.left(apostrophe);
    if (n > 3 && t.endsWith(u"es")) stems << cut(2);
    if (n > 3 && t.endsWith(u"ly")) stems << cut(2);
    if (n > 5 && t.endsWith(u"ment")) stems << cut(4);
    if (n > 5 && t.endsWith(u"ily")) stems << cut(3) << cut(3) + u'y';
    if (n > 5 && t.endsWith(u"ies")) stems << cut(3) << cut(3) + u'y';
    if (n > 5 && t.endsWith(u"ing")) stems << cut(3) << cut(3) + u'e';
    if (n > 3 && t.endsWith(u"ed")) stems << cut(2) << cut(2) + u'e';
    // A doubled letter before "ed" is dropped as well: "stopped" adds "stop" besides "stopp" and
    // "stoppe".
    if (n > 5 && t.endsWith(u"ed") && t[n - 3] == t[n - 4] && t[n - 3].isLetter()) stems << cut(3);
    if (n > 5 && t.endsWith(u"ied")) stems << cut(3) + u'y';
    return stems;
}

}  // namespace wordrules
