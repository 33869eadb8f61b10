#pragma once
#include <QString>
#include <QtGlobal>

// One record of the word file as a search result.
struct cWordEnglish {
    qint32 lEIndex = 0;
    QString sEnglish;
    QString sABC;
};
