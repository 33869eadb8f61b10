#pragma once
#include <QtGlobal>

// One record of an index file: a word-meaning link.
struct cWordIndex {
    qint32 lIndex = 0;
    qint32 lEIndex = 0;
    qint32 lCindex = 0;
};
