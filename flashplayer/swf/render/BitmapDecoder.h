#pragma once
// A movie's bitmap as a premultiplied image; JPEG/PNG/GIF streams larger than the limit, or
// broken, give a null image and a message. A lossless bitmap's image shares the movie's pixels
// and must not outlive the movie.
#include "SwfTypes.h"

#include <QImage>
#include <QString>

namespace swf {

class BitmapDecoder {
public:
    static constexpr int kMaxSide = 8192;
    static constexpr qint64 kMaxBytes = 64ll << 20;
    static QImage decode(const DefineBitmap& bitmap, QString* error);
};

}  // namespace swf
