#include "reader/app/HardWrap.h"

#include <QList>
#include <algorithm>

namespace textinput {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// Lines of the text without their ends; a lone CR or LF ends a line too.
QList<QStringView> linesOf(QStringView text) {
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.append(text.sliced(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    lines.append(text.sliced(start));
    return lines;
}

bool blank(QStringView line) { return line.trimmed().isEmpty(); }

// The width the text was wrapped at: what nearly every line stays within.
qsizetype wrapWidth(const QList<QStringView>& lines) {
    std::vector<qsizetype> lengths;
    for (QStringView line : lines)
        if (!blank(line)) lengths.push_back(line.trimmed().size());
    if (lengths.empty()) return 0;
    std::sort(lengths.begin(), lengths.end());
    return lengths[lengths.size() * 95 / 100];
}

// A wrapped line reaches most of the width; a heading, the last line of a paragraph or a line
// of verse ends short.
bool fullLine(QStringView line, qsizetype width) { return line.trimmed().size() * 10 >= width * 6; }

bool joinsNext(QStringView line, QStringView next, qsizetype width) {
    return !blank(line) && !blank(next) && !next.front().isSpace() && fullLine(line, width);
}

}  // namespace

bool isHardWrapped(QStringView text) {
    const QList<QStringView> lines = linesOf(text);
    const qsizetype width = wrapWidth(lines);
    // Wrapping narrower than this is verse or a list; wider, a line is a paragraph.
    if (width < 40 || width > 100) return false;
    qsizetype written = 0, full = 0, followed = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (blank(lines[i])) continue;
        ++written;
        if (fullLine(lines[i], width)) ++full;
        if (i + 1 < lines.size() && !blank(lines[i + 1])) ++followed;
    }
    return written >= 4 && full * 2 >= written && followed * 3 >= written;
}

QString reflowed(QStringView text) {
    if (!isHardWrapped(text)) return text.toString();
    const QList<QStringView> lines = linesOf(text);
    const qsizetype width = wrapWidth(lines);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool joined = i > 0 && joinsNext(lines[i - 1], lines[i], width);
        QStringView line = lines[i];
        if (joined) {
            while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
            // A word broken at its own hyphen ("waistcoat-" / "pocket") stays one word.
            const bool hyphen = out.size() >= 2 && out.back() == u'-' && out[out.size() - 2].isLetter();
            if (!hyphen) out += u' ';
            line = line.trimmed();
        } else if (i > 0) {
            out += kLineEnd;
        }
        out += line;
    }
    return out;
}

}  // namespace textinput
