#pragma once
// One cell of a sentence row: a word occurrence or a punctuation mark, where it was placed.
#include "reader/core/clsPunctuation.h"
#include "reader/core/clsStoryWord.h"

#include <memory>
#include <variant>

struct clsNovelWord {
    qint32 left = 0;   // twips inside the row's drawing area
    qint16 Width = 0;  // measured width of the English text or the mark, +30 included
    std::variant<std::shared_ptr<clsStoryWord>, std::shared_ptr<clsPunctuation>> Word;
    bool bIsWord = false;

    clsStoryWord* storyWord() const {
        const auto* w = std::get_if<std::shared_ptr<clsStoryWord>>(&Word);
        return w ? w->get() : nullptr;
    }
    clsPunctuation* punctuation() const {
        const auto* p = std::get_if<std::shared_ptr<clsPunctuation>>(&Word);
        return p ? p->get() : nullptr;
    }
};
