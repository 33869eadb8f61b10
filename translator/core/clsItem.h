#pragma once
#include "wordclass/WordUse.h"

#include <QString>
#include <array>

// One entry of the translator's word cache.
struct clsItem {
    QString sChinese;  // full meaning text found, empty if none
    QString sCh;       // short meaning shown in the page
    QString sEnglish;  // the token in lower case
    QString sKey;      // cache key
    // The word's second meaning, shown where only its class fits the token's use in the
    // sentence ("his will": 意志, where "it will rain" shows 将); the classes of both.
    QString sChSecond;
    std::array<wordclass::WordUse, 2> uses{};

    // Whether a token tagged `tag` shows the second meaning.
    bool secondFits(QByteArrayView tag) const {
        return !sChSecond.isEmpty() && !tag.isEmpty() && wordclass::fittingMeaning(tag, {uses[0], uses[1]}, 0) == 2;
    }
};
