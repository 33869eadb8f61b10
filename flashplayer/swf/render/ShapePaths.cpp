/*
 * Turns shape records into Qt paths in twips. build walks the records once, tracking the pen and
 * the current fill and line indices, and sorts each edge into per-style buckets of the style table
 * in force; for morph shapes, each edge and style is first interpolated at t. Fill buckets are
 * then chained end to start into closed contours by linkContours. Line buckets become open paths,
 * with a move wherever an edge does not continue the last one. glyph and outline produce simpler
 * paths for font glyphs and masks.
 */
#include "ShapePaths.h"

#include <QHash>

#include <cmath>

namespace swf {

namespace {

struct Edge {
    QPointF a, c, b;
    bool curved = false;
};

QPointF lerp(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

Rgba lerp(Rgba a, Rgba b, double t) {
    auto mix = [t](int x, int y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

Matrix lerp(const Matrix& a, const Matrix& b, double t) {
    // The difference is taken in double so two distant int32 values cannot overflow; results round
    // to nearest.
    auto mix = [t](int32_t x, int32_t y) { return int32_t(std::lround(x + (double(y) - x) * t)); };
    return {mix(a.scaleX, b.scaleX),         mix(a.scaleY, b.scaleY),         mix(a.rotateSkew0, b.rotateSkew0),
            mix(a.rotateSkew1, b.rotateSkew1), mix(a.translateX, b.translateX), mix(a.translateY, b.translateY)};
}

// Quantises a point to 1/8 twip and packs x into the high 32 bits and y into the low, so endpoints
// that differ only by rounding noise match; e.g. (1, -0.5) gives x 8 and y -4, stored as its
// 32-bit two's-complement pattern.
quint64 key(QPointF p) {
    const auto x = quint64(uint32_t(int32_t(std::lround(p.x() * 8))));
    const auto y = quint64(uint32_t(int32_t(std::lround(p.y() * 8))));
    return (x << 32) | y;
}

// Joins directed edges end to start into closed contours.
QPainterPath linkContours(const std::vector<Edge>& edges, bool winding) {
    QPainterPath path;
    path.setFillRule(winding ? Qt::WindingFill : Qt::OddEvenFill);
    QHash<quint64, std::vector<int>> byStart;
    // Each start position lists every edge beginning there, in index order.
    for (int i = 0; i < int(edges.size()); ++i) byStart[key(edges[size_t(i)].a)].push_back(i);
    std::vector<bool> used(edges.size(), false);
    for (size_t first = 0; first < edges.size(); ++first) {
        if (used[first]) continue;
        const QPointF start = edges[first].a;
        path.moveTo(start);
        size_t i = first;
        while (true) {
            used[i] = true;
            const Edge& e = edges[i];
            if (e.curved) path.quadTo(e.c, e.b);
            else path.lineTo(e.b);
            // The contour ends once it returns to where it started.
            if (key(e.b) == key(start)) break;
            const auto it = byStart.find(key(e.b));
            if (it == byStart.end()) break;
            auto& candidates = it.value();
            while (!candidates.empty() && used[size_t(candidates.back())]) candidates.pop_back();
            if (candidates.empty()) break;
            i = size_t(candidates.back());
            candidates.pop_back();
        }
        // Closed even when the chain broke off, so an open run still fills as a polygon.
        path.closeSubpath();
    }
    return path;
}

}  // namespace

FillStyle interpolate(const FillStyle& f, double t) {
    FillStyle out = f;
    out.color = lerp(f.color, f.morphColor, t);
    out.matrix = lerp(f.matrix, f.morphMatrix, t);
    for (GradientStop& s : out.gradient.stops) {
        // Example: ratio 0 with morph ratio 255 at t 0.5 gives lround(127.5) = 128.
        s.ratio = uint8_t(std::lround(s.ratio + (double(s.morphRatio) - s.ratio) * t));
        s.color = lerp(s.color, s.morphColor, t);
    }
    return out;
}

ShapePaths ShapePaths::build(const Shape& shape, bool morph, double t, bool windingFill) {
    ShapePaths out;
    // Each style table (the first and every new one) keeps its own edges.
    struct Group {
        const ShapeStyles* styles;
        std::vector<std::vector<Edge>> fillEdges;
        std::vector<std::vector<Edge>> lineEdges;
    };
    std::vector<Group> groups;
    auto startGroup = [&groups](const ShapeStyles& s) {
        groups.push_back({&s, std::vector<std::vector<Edge>>(s.fills.size()),
                          std::vector<std::vector<Edge>>(s.lines.size())});
    };
    startGroup(shape.styles);
    QPointF from, morphFrom;
    int fill0 = 0, fill1 = 0, line = 0;
    for (const ShapeRecord& r : shape.records) {
        if (r.kind == ShapeRecord::Kind::StyleChange) {
            if (r.newStyles) {
                startGroup(*r.newStyles);
                // A new style table restarts the indices at 0 (no style), since the old numbers
                // refer to the previous table.
                fill0 = fill1 = line = 0;
            }
            if (r.moveTo) {
                from = QPointF(r.moveTo->x, r.moveTo->y);
                // Without a separate morph move, the end shape moves to the same point.
                morphFrom = r.morphMoveTo ? QPointF(r.morphMoveTo->x, r.morphMoveTo->y) : from;
            }
            if (r.leftFill) fill0 = *r.leftFill;
            if (r.rightFill) fill1 = *r.rightFill;
            if (r.lineStyle) line = *r.lineStyle;
            continue;
        }
        const QPointF to = from + QPointF(r.delta.x, r.delta.y);
        const QPointF control = from + QPointF(r.control.x, r.control.y);
        Edge e{from, control, to, r.curved};
        QPointF morphTo = morphFrom;
        if (morph) {
            morphTo = morphFrom + QPointF(r.morphDelta.x, r.morphDelta.y);
            // A straight end of a curved start (or the reverse) curves through the midpoint.
            const QPointF startControl = r.curved ? control : (from + to) / 2;
            const QPointF endControl = r.morphCurved ? morphFrom + QPointF(r.morphControl.x, r.morphControl.y)
                                                     : (morphFrom + morphTo) / 2;
            e = Edge{lerp(from, morphFrom, t), lerp(startControl, endControl, t), lerp(to, morphTo, t),
                     r.curved || r.morphCurved};
        }
        Group& g = groups.back();
        // Style indices are 1-based, 0 means none, and out-of-range indices are skipped. The left
        // fill gets the edge reversed, so every edge of one fill runs with that fill on the same
        // side and the edges chain end to start.
        if (fill0 > 0 && size_t(fill0) <= g.fillEdges.size()) g.fillEdges[size_t(fill0 - 1)].push_back({e.b, e.c, e.a, e.curved});
        if (fill1 > 0 && size_t(fill1) <= g.fillEdges.size()) g.fillEdges[size_t(fill1 - 1)].push_back(e);
        if (line > 0 && size_t(line) <= g.lineEdges.size()) g.lineEdges[size_t(line - 1)].push_back(e);
        // Records are relative, so the start pen and the morph pen each advance to their own end
        // point.
        from = to;
        morphFrom = morphTo;
    }
    for (const Group& g : groups) {
        for (size_t i = 0; i < g.fillEdges.size(); ++i) {
            if (g.fillEdges[i].empty()) continue;
            const FillStyle& f = g.styles->fills[i];
            out.fills.push_back({linkContours(g.fillEdges[i], windingFill), morph ? interpolate(f, t) : f});
        }
        for (size_t i = 0; i < g.lineEdges.size(); ++i) {
            if (g.lineEdges[i].empty()) continue;
            QPainterPath p;
            // NaN never compares equal, so the first edge always starts with a move.
            QPointF pen(qQNaN(), qQNaN());
            for (const Edge& e : g.lineEdges[i]) {
                if (e.a != pen) p.moveTo(e.a);
                if (e.curved) p.quadTo(e.c, e.b);
                else p.lineTo(e.b);
                pen = e.b;
            }
            const LineStyle& l = g.styles->lines[i];
            // Plain shapes keep the stated width; a morph example: width 20 and morph width 60 at
            // t 0.25 give 30.
            StrokedPath s{p, l, l.width + (double(l.morphWidth) - l.width) * (morph ? t : 0.0)};
            if (morph) s.line.fill = interpolate(l.fill, t);
            out.lines.push_back(std::move(s));
        }
    }
    return out;
}

QPainterPath ShapePaths::glyph(const std::vector<ShapeRecord>& records) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    QPointF at;
    bool open = false;
    for (const ShapeRecord& r : records) {
        if (r.kind == ShapeRecord::Kind::StyleChange) {
            if (r.moveTo) {
                // Each move closes the previous contour and starts a new one; edges before any
                // move start at the origin.
                if (open) path.closeSubpath();
                at = QPointF(r.moveTo->x, r.moveTo->y);
                path.moveTo(at);
                open = true;
            }
            continue;
        }
        if (!open) {
            path.moveTo(at);
            open = true;
        }
        const QPointF to = at + QPointF(r.delta.x, r.delta.y);
        if (r.curved) path.quadTo(at + QPointF(r.control.x, r.control.y), to);
        else path.lineTo(to);
        at = to;
    }
    if (open) path.closeSubpath();
    return path;
}

QPainterPath ShapePaths::outline() const {
    QPainterPath all;
    all.setFillRule(Qt::WindingFill);
    // Line styles are left out; only filled areas count.
    for (const FilledPath& f : fills) all.addPath(f.path);
    return all;
}

}  // namespace swf
