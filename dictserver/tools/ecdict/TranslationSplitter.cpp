/*
 * Splits an ECDICT translation field into MeaningLine records. splitTranslation cuts the text at
 * the two-character "\n" sequence. For each line it takes off an opening form note and up to two
 * leading class or field labels, then splits the rest into senses with splitMeanings. Grammar
 * notes, whether opening or bracketed at a sense's end, are moved onto lines of their own placed
 * after the senses. baseFormOf decides whether a line only names another word's form, and
 * takeTrailingNote reuses it so that only real form notes are cut off.
 */
#include "TranslationSplitter.h"

#include "common/Gb18030.h"

#include <QRegularExpression>

namespace {

// Spellings that ECDICT uses for the same class.
struct Alias {
    const char* written;
    int aid;
};
// Aids come from wordClasses(): "a." counts as adj. (5), "ad." as adv. (6) and "interj." as int.
// (10).
constexpr Alias kAliases[] = {{"a.", 5}, {"ad.", 6}, {"interj.", 10}};

// Returns the Aid for a token that includes its dot, searching the table first and the aliases
// second; 0 means no class.
int classOf(QStringView token) {
    for (const WordClass& c : wordClasses())
        if (token == QLatin1String(c.eng)) return c.aid;
    for (const Alias& a : kAliases)
        if (token == QLatin1String(a.written)) return a.aid;
    return 0;
}

// Both sets hold half-width and full-width brackets, so one depth count covers mixed pairs.
bool isOpening(QChar c) { return QStringView(u"([{（【《〈<「『").contains(c); }
bool isClosing(QChar c) { return QStringView(u")]}）】》〉>」』").contains(c); }
bool isSeparator(QChar c) { return c == u'；' || c == u'，' || c == u',' || c == u';'; }

QStringView trimmed(QStringView s) { return s.trimmed(); }

// Takes "vt." or "[医]" off the front of `rest` when it is there.
bool takeClass(QStringView& rest, int& aid) {
    const qsizetype dot = rest.indexOf(u'.');
    // The dot must sit at index 1 to 7, so a class is at most eight characters with its dot; "vt.
    // 放弃" gives dot 2 and the token "vt.". In "e.g. 例如" the token "e." is no class and the line is
    // left as it is.
    if (dot <= 0 || dot > 7) return false;
    const int found = classOf(rest.left(dot + 1));
    if (!found) return false;
    aid = found;
    rest = trimmed(rest.mid(dot + 1));
    return true;
}

bool takeField(QStringView& rest, QString& field) {
    if (!rest.startsWith(u'[')) return false;
    const qsizetype close = rest.indexOf(u']');
    // A label is "[" plus one to eleven characters plus "]": "[计]" closes at 2, while "[]" (close
    // at 1) and long bracketed text are not labels.
    if (close <= 1 || close > 12) return false;
    field = rest.left(close + 1).toString();
    rest = trimmed(rest.mid(close + 1));
    return true;
}

QStringList splitMeanings(QStringView rest) {
    QStringList out;
    // depth counts open brackets; a separator only splits at depth 0, and a stray closing bracket
    // at depth 0 is ignored rather than making depth negative.
    int depth = 0;
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        const QStringView piece = trimmed(rest.mid(start, end - start));
        // Empty pieces, such as the one between "，" and "," in "苹果(树, 果实)，, 苹果公司；", are dropped;
        // each kept piece is cut to kMaxValueBytes.
        if (!piece.isEmpty()) out << cutToBytes(piece.toString(), kMaxValueBytes);
    };
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        if (isOpening(c)) ++depth;
        else if (isClosing(c) && depth > 0) --depth;
        else if (depth == 0 && isSeparator(c)) {
            flush(i);
            start = i + 1;
        }
    }
    // The text after the last separator is flushed here; after a trailing separator this piece is
    // empty and dropped.
    flush(rest.size());
    return out;
}

// "be的现在式第三人称", "make的过去式和过去分词", "cat的复数", "good的比较级".
QString baseFormOf(QStringView rest) {
    // Cheap checks before the regex: the text must start with an ASCII letter and contain 的, so
    // "是, be的过去式" (starting with 是) yields no base form.
    if (rest.isEmpty() || rest[0].unicode() > 0x7f || !rest[0].isLetter() || !rest.contains(u'的')) return {};
    // The word may hold apostrophes and hyphens; after 的 no Latin letter may follow, and one of
    // the listed grammar words must appear, so "DOS的命令" gives nothing.
    static const QRegularExpression pointer(
        QStringLiteral("^([A-Za-z][A-Za-z'-]*)的[^A-Za-z]*(式|分词|复数|级|人称|单数|变形)[^A-Za-z]*$"));
    const QRegularExpressionMatch m = pointer.match(rest.toString());
    return m.hasMatch() ? m.captured(1) : QString();
}

// "(eigenvalue 的复数) n. 特征值": the note that opens the line, as "eigenvalue的复数". It
// follows the line's own senses rather than standing first among them.
QString takeFormNote(QStringView& rest) {
    // The lazy capture keeps the space before 的 out of the word: "(eigenvalue 的复数) n." gives
    // "eigenvalue" and "的复数", and everything after the closing bracket and its spaces stays in
    // rest for the class to be read.
    static const QRegularExpression note(QStringLiteral("^\\(\\s*([A-Za-z][A-Za-z' -]*?)\\s*(的[^()]*)\\)\\s*"));
    if (!rest.startsWith(u'(')) return {};
    const QRegularExpressionMatch m = note.match(rest.toString());
    if (!m.hasMatch()) return {};
    rest = rest.mid(m.capturedLength());
    return m.captured(1) + m.captured(2).trimmed();
}

// "爬（ climb的过去式和过去分词 ）", "小时（hour的复数形式）": a sense that carries its grammar
// note in brackets. The note is cut off and returned ("climb的过去式和过去分词"), so that the
// sense reads alone under the word and the note goes with the other notes.
QString takeTrailingNote(QString& meaning) {
    // Group 1 is the sense up to its last non-space, and group 2 a bracketed tail that starts with
    // a Latin letter; full-width and half-width brackets may be mixed.
    static const QRegularExpression trailing(QStringLiteral("^(.*\\S)\\s*[（(]\\s*([A-Za-z][^（()）]*)\\s*[）)]$"));
    const QRegularExpressionMatch m = trailing.match(meaning);
    if (!m.hasMatch()) return {};
    QString note = m.captured(2).trimmed();
    // Spaces go, so "（ climb的过去式和过去分词 ）" gives "climb的过去式和过去分词".
    note.remove(u' ');
    // Only a tail that names a base form is cut: "高级电视研究中心（Centre for Advanced Television
    // Studies）" keeps its bracket, since "CentreforAdvancedTelevisionStudies" has no 的.
    if (baseFormOf(note).isEmpty()) return {};
    meaning = m.captured(1).trimmed();
    return note;
}

}  // namespace

const std::vector<WordClass>& wordClasses() {
    // Built once on first call; each entry's Aid equals its position plus one, which kAbbreviation
    // (13) relies on.
    static const std::vector<WordClass> classes = {
        {1, "n.", "名词", "noun"},
        {2, "v.", "动词", "verb"},
        {3, "vt.", "及物动词", "transitive verb"},
        {4, "vi.", "不及物动词", "intransitive verb"},
        {5, "adj.", "形容词", "adjective"},
        {6, "adv.", "副词", "adverb"},
        {7, "prep.", "介词", "preposition"},
        {8, "conj.", "连词", "conjunction"},
        {9, "pron.", "代词", "pronoun"},
        {10, "int.", "感叹词", "interjection"},
        {11, "num.", "数词", "numeral"},
        {12, "art.", "冠词", "article"},
        {13, "abbr.", "缩写", "abbreviation"},
        {14, "aux.", "助动词", "auxiliary verb"},
        {15, "pl.", "复数", "plural"},
    };
    return classes;
}

QString cutToBytes(const QString& text, int maxBytes) {
    // The first test takes four bytes per UTF-16 unit as the most any character costs, so up to 35
    // units pass without converting; the second test converts the whole text once.
    if (text.size() * 4 <= maxBytes || common::toCodePage(text).size() <= maxBytes) return text;
    qsizetype end = 0;
    int bytes = 0;
    while (end < text.size()) {
        // A surrogate pair is converted as one character so it is never halved; the loop stops
        // before the character that would pass maxBytes, e.g. 69 "长" (138 bytes) followed by "𝄞"
        // (4) stops at 142.
        const qsizetype width = text[end].isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        bytes += static_cast<int>(common::toCodePage(QStringView(text).mid(end, width)).size());
        if (bytes > maxBytes) break;
        end += width;
    }
    return text.left(end).trimmed();
}

std::vector<MeaningLine> splitTranslation(const QString& translation) {
    std::vector<MeaningLine> lines;
    QString all = translation;
    // The source writes line breaks as the two characters backslash and n, sometimes preceded by
    // backslash and r, so both are text here, not control characters.
    all.replace(QStringLiteral("\\r\\n"), QStringLiteral("\\n"));
    for (QStringView raw : QStringView(all).split(QStringLiteral("\\n"))) {
        QStringView rest = trimmed(raw);
        // The opening note is taken before the labels because it precedes them, as in "(sliders
        // 的复数) [电] 滑动器".
        const QString note = takeFormNote(rest);
        MeaningLine line;
        // Either order occurs: "art. [计] 累加器" and "[计] n. 程序".
        for (int i = 0; i < 2; ++i)
            if (!takeClass(rest, line.wordClass)) takeField(rest, line.field);
        line.meanings = splitMeanings(rest);
        // baseForm is read from the whole remaining text, not from the single senses.
        line.baseForm = baseFormOf(rest);
        QStringList notes;
        // Trailing notes are sought only on lines that are not already base-form pointers; a note
        // repeated by several senses is kept once.
        if (line.baseForm.isEmpty())
            for (QString& meaning : line.meanings) {
                const QString trailing = takeTrailingNote(meaning);
                if (!trailing.isEmpty() && !notes.contains(trailing)) notes << trailing;
            }
        // The opening note goes after any trailing notes.
        if (!note.isEmpty()) notes << note;
        // A line whose senses all came out empty is dropped, but its notes still become lines.
        if (!line.meanings.isEmpty()) lines.push_back(std::move(line));
        // Each note becomes its own line with no class or field, placed after the line it came
        // from and carrying the note's own base form.
        for (const QString& n : notes) lines.push_back({0, {}, {n}, baseFormOf(n)});
    }
    return lines;
}
