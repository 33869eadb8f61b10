#pragma once
// One cell of a sentence row: a word occurrence or a punctuation mark, where it was placed.
#include "reader/core/clsPunctuation.h"
#include "reader/core/clsStoryWord.h"

#include <memory>
#include <variant>

struct clsNovelWord {
    qint32 left = 0;   // twips inside the row's drawing area
    qint16 Width = 0;  // the cell's width: its widest line (word, meaning, transcription), +30 included
    qint16 textWidth = 0;  // the English word's or the mark's own width: where a following mark goes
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
