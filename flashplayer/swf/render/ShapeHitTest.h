#pragma once
// Hit-testing of shapes for the mouse: the filled areas and the strokes at their width.
#include "Input.h"

#include <QPainterPath>

#include <map>

namespace swf {

class ShapeHitTest : public ShapeHits {
public:
    bool contains(const Character& shape, uint16_t ratio, double x, double y) override;

private:
    const QPainterPath& area(const Character& shape, uint16_t id, uint16_t ratio);
    std::map<std::pair<uint16_t, uint16_t>, QPainterPath> areas_;  // by id and ratio
};

}  // namespace swf
