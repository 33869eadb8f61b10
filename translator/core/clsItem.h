#pragma once
#include <QString>

// One entry of the translator's word cache.
struct clsItem {
    QString sChinese;  // full meaning text found, empty if none
    QString sCh;       // short meaning shown in the page
    QString sEnglish;  // the token in lower case
    QString sKey;      // cache key
};
