#include "Phonetic.h"

#include <algorithm>

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace {

// "əbli; ibli", "blɑ:st, blæstik", "dai'estrəs/-truəl", "lɪvd (for v.)": the first one.
QString firstAlternative(const QString& s) {
    static const QRegularExpression separator(QStringLiteral(";|, |,(?=-)|(?<=\\S)/|\\s\\("));
    qsizetype start = 0;
    // Leading blanks, slashes, and a comma that is no stress mark (one before a blank).
    while (start < s.size() && (s[start].isSpace() || s[start] == u'/' || s[start] == u';' ||
                                (s[start] == u',' && start + 1 < s.size() && s[start + 1].isSpace())))
        ++start;
    QString first = s.mid(start);
    const qsizetype at = first.contains(u';') || first.contains(u',') || first.contains(u'/') || first.contains(u'(')
                             ? first.indexOf(separator)
                             : -1;
    if (at > 0) first.truncate(at);
    return first;
}

bool isVowel(QChar c) { return QStringView(u"aeiouəɛɪʊɔɑæʌɜɝɚɒ").contains(c); }

// Vowel runs: "ai" and "auə" are one nucleus each.
int syllables(QStringView ipa) {
    int count = 0;
    bool inVowel = false;
    for (QChar c : ipa) {
        if (c == u'ː') continue;
        const bool vowel = isVowel(c);
        if (vowel && !inVowel) ++count;
        inVowel = vowel;
    }
    return count;
}

// The American list's vowels and r in the source's British notation: "bird" ˈbɝd -> bəːd,
// "car" ˈkɑɹ -> kɑː, "near" ˈnɪɹ -> niə, "see" ˈsi -> siː.
QString fromAmerican(QString ipa) {
    // Before a vowel the r is heard: "generously" ˈdʒɛnɝəsli -> ˈdʒenərəsli.
    static const QRegularExpression spokenR(QStringLiteral("[ɝɚ](?=[aeiouəɛɪʊɔɑæʌɜɒ])"));
    ipa.replace(spokenR, QStringLiteral("ər"));
    static const QRegularExpression stressedR(QStringLiteral("([ˈˌ][^aeiouəɛɪʊɔɑæʌɜɝɚɒ]*)ɝ"));
    ipa.replace(stressedR, QStringLiteral("\\1əː"));
    ipa.replace(u'ɝ', u'ə').replace(u'ɚ', u'ə');
    // Its i and u are the long vowels (the short ones are ɪ and ʊ), but for a closing i out of
    // the stress ("city", not "see" or "agree"); and so is an ɔ that no r follows.
    const qsizetype stress = std::max(ipa.lastIndexOf(u'ˈ'), qsizetype(0));
    const bool shortEnd = ipa.endsWith(u'i') && syllables(QStringView(ipa).sliced(stress)) > 1;
    if (shortEnd) ipa.chop(1);
    static const QRegularExpression longVowel(QStringLiteral("(i(?!ː)|u(?!ː)|ɔ(?![ːɪɹ]))"));
    ipa.replace(longVowel, QStringLiteral("\\1ː"));
    if (shortEnd) ipa += u'i';
    // A vowel before r takes the British long vowel or diphthong; the r stays only where a
    // vowel follows it ("story" ˈstɔɹi -> ˈstɔːri, "car" -> kɑː).
    static const QRegularExpression rhotic(QStringLiteral("(aɪ|aʊ|ɑ|ɔ|ɛ|ɪ|ʊ|ə)?ɹ"));
    static const QHash<QString, QString> british = {
        {QStringLiteral("aɪ"), QStringLiteral("aiə")}, {QStringLiteral("aʊ"), QStringLiteral("auə")},
        {QStringLiteral("ɑ"), QStringLiteral("ɑː")},   {QStringLiteral("ɔ"), QStringLiteral("ɔː")},
        {QStringLiteral("ɛ"), QStringLiteral("ɛə")},   {QStringLiteral("ɪ"), QStringLiteral("iə")},
        {QStringLiteral("ʊ"), QStringLiteral("uə")},   {QStringLiteral("ə"), QStringLiteral("ə")}};
    QString out;
    qsizetype done = 0;
    for (auto it = rhotic.globalMatch(ipa); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype end = m.capturedEnd();
        const bool vowelFollows = end < ipa.size() && isVowel(ipa[end]);
        out += QStringView(ipa).sliced(done, m.capturedStart() - done);
        out += british.value(m.captured(1), m.captured(1));
        if (vowelFollows) out += u'r';
        done = end;
    }
    out += QStringView(ipa).sliced(done);
    ipa = out;
    static const QRegularExpression shortE(QStringLiteral("ɛ(?!ə)"));
    ipa.replace(shortE, QStringLiteral("e"));
    return ipa;
}

}  // namespace

QString toSourceNotation(QString ipa) {
    const struct {
        const char16_t* ipa;
        const char16_t* source;
    } vowels[] = {{u"aɪ", u"ai"}, {u"eɪ", u"ei"}, {u"ɔɪ", u"ɔi"}, {u"aʊ", u"au"},
                  {u"oʊ", u"əu"}, {u"əʊ", u"əu"}, {u"ɪ", u"i"},   {u"ʊ", u"u"}};
    for (const auto& v : vowels) ipa.replace(QString::fromUtf16(v.ipa), QString::fromUtf16(v.source));
    if (syllables(ipa) <= 1) ipa.remove(u'ˈ').remove(u'ˌ');
    return ipa;
}

QString normalisePhonetic(const QString& ecdict) {
    QString s = firstAlternative(ecdict);
    static const QRegularExpression backslashes(QStringLiteral("\\\\+"));
    if (s.contains(u'\\')) s.replace(backslashes, QStringLiteral("ɜ"));
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'\'': out += u'ˈ'; break;
        case u',':
        case u'.': out += u'ˌ'; break;
        case u':': out += u'ː'; break;
        case u'^':
        case u'g': out += u'ɡ'; break;
        case u'/': break;
        case 0x04D9: out += u'ə'; break;  // Cyrillic schwa
        case 0x0454: out += u'ɛ'; break;  // Cyrillic ie
        case 0x03B5: out += u'ɛ'; break;  // Greek epsilon
        case 0x00A0: out += u' '; break;
        default: out += c; break;
        }
    }
    // Long o is one vowel, whichever letter the source took; a mark never stands twice.
    out.replace(QStringLiteral("ɒː"), QStringLiteral("ɔː"));
    static const QRegularExpression doubled(QStringLiteral("([ːˈˌ])\\1+|[ˈˌ]+(?=[ˈˌ])"));
    out.replace(doubled, QStringLiteral("\\1"));
    out = out.trimmed();
    while (out.endsWith(u'ˈ') || out.endsWith(u'ˌ') || out.endsWith(u'-')) out.chop(1);
    return toSourceNotation(out.trimmed());
}

QHash<QString, QString> loadIpaDict(const QString& path) {
    QHash<QString, QString> ipa;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ipa;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        const qsizetype tab = line.indexOf(u'\t');
        if (tab <= 0) continue;
        QString first = line.mid(tab + 1).section(QStringLiteral(", "), 0, 0);
        first.remove(u'/');
        first.replace(u'ɫ', u'l');
        first = toSourceNotation(fromAmerican(first.trimmed()));
        if (!first.isEmpty()) ipa.insert(line.left(tab).toLower(), first);
    }
    return ipa;
}
