/*
 * Turns a page of words and punctuation into blocks of three text rows: English, the transcription
 * between slashes, and the first meaning. Lines break at a width counted in terminal columns.
 * render builds up one Lines triple at a time and pads its three rows to the same width before
 * each new cell, so every word starts in the same column on all three rows. A triple is written
 * out when the next word would pass the width, when a newline mark arrives, and once more at the
 * end.
 */
#include "reader/app/InterlinearPage.h"

#include <QStringList>

namespace interlinear {

namespace {

// A code point inside any of these ranges takes two terminal columns, and any other takes one.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

struct Lines {
    QString english, pron, meaning;
    // Pads each row up to the widest of the three, so the next cell starts in one column on all
    // rows. For example, with "cat" (3), "/kat/" (5) and a meaning of width 2, English gets 2
    // spaces and the meaning gets 3.
    void pad() {
        const int w = std::max({displayWidth(english), displayWidth(pron), displayWidth(meaning)});
        english += QString(w - displayWidth(english), u' ');
        pron += QString(w - displayWidth(pron), u' ');
        meaning += QString(w - displayWidth(meaning), u' ');
    }
    // Only English and meaning are tested, after trimming, so a triple that holds nothing but
    // padding or a lone transcription is never written out.
    bool empty() const { return english.trimmed().isEmpty() && meaning.trimmed().isEmpty(); }
};

}  // namespace

int displayWidth(QStringView text) {
    int w = 0;
    for (char32_t c : text.toUcs4()) w += isWide(c) ? 2 : 1;
    return w;
}

QString render(const PageCollection& page, int width) {
    QStringList out;
    Lines line;
    // Strips the trailing spaces left by pad, then writes the three rows and one blank separator
    // row. The triple is reset even when nothing was written.
    auto flush = [&] {
        if (!line.empty()) {
            for (QString* row : {&line.english, &line.pron, &line.meaning}) {
                while (row->endsWith(u' ')) row->chop(1);
                out << *row;
            }
            out << QString();
        }
        line = Lines();
    };
    for (const PageItem& item : page) {
        if (auto w = std::get_if<std::shared_ptr<clsStoryWord>>(&item)) {
            clsStoryWord& o = **w;
            const QString english = o.English();
            const QString pron = o.Word() && !o.Word()->sAbc.isEmpty() ? u'/' + o.Word()->sAbc + u'/' : QString();
            const QString meaning = o.bHideChinese || o.bUseEnglish ? QString() : o.FirstChinese(true);
            const int cell = std::max({displayWidth(english), displayWidth(pron), displayWidth(meaning)});
            // Only the English row's current width is tested. With width 100, 95 columns used and
            // an 8-column cell, 103 > 100, so the word starts a new line. A word wider than the
            // limit still goes alone on an empty line.
            if (displayWidth(line.english) + cell > width) flush();
            line.pad();
            line.english += english;
            line.pron += pron;
            line.meaning += meaning;
        } else if (auto p = std::get_if<std::shared_ptr<clsPunctuation>>(&item)) {
            const QString mark = (*p)->toString();
            // A newline ends the line, "\r" is dropped and a tab becomes one space. Other marks go
            // on the English row only, and the rows under them catch up with spaces at the next
            // pad.
            if (mark == u"\n") {
                flush();
            } else if (mark != u"\r") {
                line.pad();
                line.english += mark == u"\t" ? QStringLiteral(" ") : mark;
            }
        }
    }
    // Writes the last pending line. Because each block ends with an empty row, the joined text
    // ends with a newline.
    flush();
    return out.join(u'\n');
}

}  // namespace interlinear
