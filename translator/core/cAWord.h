#pragma once
#include <QString>
#include <QtGlobal>

// A word with one of its meanings, as the word lookup returns it.
struct cAWord {
    qint32 lIndex = 0;
    qint32 lEIndex = 0;
    qint32 lCindex = 0;
    QString sEnglish;
    QString sABC;
    QString sChinese;
};
