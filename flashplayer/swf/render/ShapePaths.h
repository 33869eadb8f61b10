#pragma once
// Shape records as painter paths in twips: one closed path per fill style, one open path per
// line style. Morph shapes are interpolated at a ratio first.
#include "SwfTypes.h"

#include <QPainterPath>

#include <vector>

namespace swf {

struct FilledPath {
    QPainterPath path;
    FillStyle fill;  // interpolated for morph shapes
};

struct StrokedPath {
    QPainterPath path;
    LineStyle line;
    double width = 0;  // twips, interpolated
};

struct ShapePaths {
    std::vector<FilledPath> fills;
    std::vector<StrokedPath> lines;

    // `ratio` 0..1 picks between a morph shape's two ends; plain shapes ignore it.
    static ShapePaths build(const Shape& shape, bool morph, double ratio, bool windingFill);
    // Glyph outlines: every edge of the glyph, filled with the non-zero rule.
    static QPainterPath glyph(const std::vector<ShapeRecord>& records);
    QPainterPath outline() const;  // union of the filled areas, for masks
};

FillStyle interpolate(const FillStyle& f, double t);

}  // namespace swf
