#pragma once
// Bitmap filters and blend modes. An object with either is drawn alone onto a layer of device
// pixels; the layer is filtered, then laid onto what is below it in the object's blend mode.
#include "SwfTypes.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace swf {

class Effects {
public:
    // Whether an object in this blend mode needs a layer of its own.
    static bool needsLayer(uint8_t blendMode);
    // `scale`: device pixels per stage pixel (filter sizes are given in stage pixels).
    static void applyFilters(QImage& layer, const std::vector<Filter>& filters, double scale);
    // Lays `layer` (device pixels, identity transform) onto the painter's device. Alpha and erase
    // act on a layer below them (`onLayer`); on the stage itself they draw as normal.
    static void composite(QPainter& p, const QImage& layer, uint8_t blendMode, bool onLayer);
};

}  // namespace swf
