#pragma once
// The pictures and icons that libtamsin carries. They are drawn from SVG when asked for, so
// they need a QGuiApplication (fonts) like any other drawing.
#include "resources/TamsinExport.h"

#include <QIcon>
#include <QImage>
#include <QString>

namespace Tamsin {

// Bitmap resource `iNumber` (1000: a 1200 × 40 banner; 1001 and 1002: 800 × 150 pictures) as a
// 24-bit picture. Any other number gives a null image and says why in `error`.
TAMSIN_EXPORT QImage bitmap(int iNumber, QString* error = nullptr);

// Icon `iNumber`, 1 to 16 (resource groups 101 to 116), drawn on a 32 × 32 grid; a null icon
// for any other number. 1 open, 2 save, 3 print, 4 previous page, 5 next page, 6 speak,
// 7 dictionary, 8 settings, 9 new document, 10 search, 11 font, 12 word list,
// 13 translate page, 14 play, 15 stop, 16 help.
TAMSIN_EXPORT QIcon icon(int iNumber);

}  // namespace Tamsin
