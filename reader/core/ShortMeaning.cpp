/*
 * Shortens a meaning by its display width. One pass over the text tracks bracket depth and width.
 * It notes the last sense separator reached within the cap, the end of the first sense, and the
 * last cut point within the cap outside brackets. The result is chosen from these in that order.
 */
#include "reader/core/ShortMeaning.h"

namespace meaning {

namespace {

const QString opening = QStringLiteral("(（[【《<〈");
const QString closing = QStringLiteral(")）]】》>〉");
const QString senseSeparators = QStringLiteral(",，;；、");
const QString ellipsis = QStringLiteral("…");

// Code points from U+2E80 up count as wide. Each half of a surrogate pair lies in that range, so a
// character beyond the BMP counts 2.
double widthOf(QChar c) { return c.unicode() >= 0x2e80 ? 1 : 0.5; }

QString withEllipsis(QStringView kept) { return kept.trimmed().toString() + ellipsis; }

}  // namespace

double widthInCharacters(QStringView text) {
    double sum = 0;
    for (QChar c : text) sum += widthOf(c);
    return sum;
}

QString shortened(const QString& text, double cap) {
    if (widthInCharacters(text) <= cap) return text;
    int depth = 0;
    double width = 0;
    qsizetype fitting = -1;      // end of the last whole sense within the cap
    qsizetype firstSense = -1;   // end of the first sense
    qsizetype outsideCut = 0;    // last place within the cap outside every bracket
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (depth == 0 && senseSeparators.contains(c)) {
            if (firstSense < 0) firstSense = i;
            if (width <= cap) fitting = i;
        }
        // At an opening bracket the cut point stays before the bracket.
        if (depth == 0 && width + widthOf(c) <= cap) outsideCut = i + (opening.contains(c) ? 0 : 1);
        if (opening.contains(c)) ++depth;
        else if (closing.contains(c) && depth > 0) --depth;
        width += widthOf(c);
    }
    // A separator at index 0 gives fitting 0, which counts as none. Example with cap 4: "码头, 停泊处"
    // is 6 wide, and its comma at 2 is reached at width 2, giving "码头…".
    if (fitting > 0) return withEllipsis(QStringView(text).left(fitting));
    if (firstSense < 0) firstSense = text.size();
    const QStringView first = QStringView(text).left(firstSense);
    if (widthInCharacters(first) <= 2 * cap)
        return firstSense == text.size() ? text : withEllipsis(first);
    // No cut point outside brackets fit, for instance in a text that opens with a bracket, so the
    // whole first sense is kept.
    if (outsideCut == 0) return withEllipsis(first);
    return withEllipsis(QStringView(text).left(outsideCut));
}

}  // namespace meaning
