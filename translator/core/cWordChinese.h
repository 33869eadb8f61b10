#pragma once
#include <QString>
#include <QtGlobal>

// One record of the meaning file; id 0 and an empty text when a lookup finds nothing.
struct cWordChinese {
    qint32 lIndex = 0;
    QString sChinese;
};
