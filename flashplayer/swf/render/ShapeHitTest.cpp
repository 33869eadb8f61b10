/*
 * Answers whether a point in a shape's own twip coordinates lands on it, for plain and morph
 * shapes. contains picks the cache key, using ratio 0 for plain shapes so all ratios share one
 * entry. area builds the filled outline plus each stroke widened into a region, merges them under
 * the non-zero rule, and keeps the result by id and ratio.
 */
#include "ShapeHitTest.h"

#include "ShapePaths.h"

#include <QPainterPathStroker>

#include <algorithm>

namespace swf {

const QPainterPath& ShapeHitTest::area(const Character& shape, uint16_t id, uint16_t ratio) {
    const auto key = std::make_pair(id, ratio);
    if (const auto it = areas_.find(key); it != areas_.end()) return it->second;
    // The whole cache is dropped once it passes 512 entries, since each distinct morph ratio adds
    // one.
    if (areas_.size() > 512) areas_.clear();  // morphs at many ratios
    ShapePaths paths;
    if (const auto* s = std::get_if<std::shared_ptr<const DefineShape>>(&shape))
        paths = ShapePaths::build((*s)->shape, false, 0, (*s)->usesFillWinding);
    else if (const auto* m = std::get_if<std::shared_ptr<const DefineMorphShape>>(&shape))
        paths = ShapePaths::build((*m)->shape, true, ratio / 65535.0, false);
    QPainterPath all = paths.outline();
    all.setFillRule(Qt::WindingFill);
    for (const StrokedPath& line : paths.lines) {
        QPainterPathStroker stroker;
        // Widths are in twips; the floor of 20 keeps thin or zero-width lines clickable.
        stroker.setWidth(std::max(20.0, line.width));  // hairlines still take a pixel
        all.addPath(stroker.createStroke(line.path));
    }
    return areas_.emplace(key, std::move(all)).first->second;
}

bool ShapeHitTest::contains(const Character& shape, uint16_t ratio, double x, double y) {
    if (const auto* s = std::get_if<std::shared_ptr<const DefineShape>>(&shape))
        return area(shape, (*s)->id, 0).contains(QPointF(x, y));
    if (const auto* m = std::get_if<std::shared_ptr<const DefineMorphShape>>(&shape))
        return area(shape, (*m)->id, ratio).contains(QPointF(x, y));
    // Characters other than the two shape kinds never hit.
    return false;
}

}  // namespace swf
