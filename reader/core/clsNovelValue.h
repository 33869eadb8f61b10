#pragma once
// The program-wide display settings that the page view reads.
#include <QString>

struct clsNovelValue {
    bool bHideCX = true;
    qint16 iEnglishFontSize = 9;
    bool bHideChinese = false;
    bool bHidePron = false;
    qint16 iWordSpearWidth = 50;  // twips after each word
    QString sChineseFontName = QStringLiteral("Arial");
    qint16 sChineseFontSize = 9;
    QString sEnglishFontName = QStringLiteral("Arial");
    qint16 sEnglishFontSize = 8;
    bool bRefshonChange = false;
    qint16 enEnglishStyle = 0;  // 0 as written, 1 upper case, 2 lower case
};
