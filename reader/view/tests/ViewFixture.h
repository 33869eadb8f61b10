#pragma once
// Word occurrences and marks made by hand, and a look at what a drawing holds.
#include "reader/core/clsPunctuation.h"
#include "reader/core/clsStoryWord.h"
#include "reader/core/clsWord.h"

#include <QImage>
#include <memory>

inline std::shared_ptr<clsStoryWord> storyWord(const QString& text, const QString& abc = QStringLiteral("kæt"),
                                               const QString& chinese = QStringLiteral("猫")) {
    auto word = std::make_shared<clsWord>();
    word->InitData(1, text);
    word->sAbc = abc;
    word->AddMap(7, chinese, QStringLiteral("n."), 1, true, false);
    auto occurrence = std::make_shared<clsStoryWord>();
    occurrence->Init(1, text, word);
    return occurrence;
}

inline std::shared_ptr<clsPunctuation> mark(char16_t character) {
    auto p = std::make_shared<clsPunctuation>();
    p->InitPunctuation(clsPunctuation::ansiCode(QString(QChar(character))), character == u'.');
    return p;
}

// The first and last pixel rows (in pixels) within [top, bottom) that hold any pixel for
// which `ink` is true; -1 when none does.
template <typename Ink>
std::pair<int, int> inkRows(const QImage& image, int top, int bottom, Ink ink) {
    int first = -1, last = -1;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(QColor(image.pixel(x, y)))) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

inline bool anyInk(QColor c) { return c.lightness() < 200; }
inline bool blueInk(QColor c) { return c.blue() > 150 && c.red() < 120 && c.green() < 120; }
