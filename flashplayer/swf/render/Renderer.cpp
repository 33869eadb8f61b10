/*
 * Draws a movie's display tree with QPainter. `render` fits the stage into the target rectangle
 * and builds the base transform. `drawClip` then walks each clip's display list, opening mask
 * clips and passing each object either to `drawObject` or, when it has filters or a blend mode
 * that needs a layer, to `drawOnLayer`. `drawObject` picks the drawing by character type, and
 * sprites recurse back into `drawClip`. Colour transforms travel down as `Cx`, composed at each
 * level, while shape, morph, glyph and bitmap results are cached in the renderer between frames.
 * `render` has to start each frame, because it resets the draw budget and sets `stageScale_`,
 * which strokes and filters read.
 */
#include "Renderer.h"

#include "BitmapDecoder.h"
#include "Effects.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <functional>

namespace swf {

namespace {

// Used only for warnings from bitmap decoding.
Q_LOGGING_CATEGORY(lcRender, "flashplayer.swf.render")

// The movie's font by name when the system has it, else fonts that cover Latin and Chinese.
QFont systemFont(const DefineFont* font, double height) {
    // A null font or an empty name falls back to DejaVu Sans.
    QFont f(font && !font->name.isEmpty() ? font->name : QStringLiteral("DejaVu Sans"));
    // The chosen family stays first; the other families serve glyphs it lacks.
    f.setFamilies({f.family(), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    // The height is truncated to an integer pixel size of at least 1, so 0.4 becomes 1 and 239.9
    // becomes 239.
    f.setPixelSize(std::max(1, int(height)));
    if (font) {
        f.setBold(font->bold);
        f.setItalic(font->italic);
    }
    return f;
}

// Gradient stops as Flash places them: a ratio below the one before it is raised to it, and stops
// at one ratio make a hard edge (Qt would keep only the last). Linear-RGB gradients mix in linear
// light, which Qt cannot: their stretches are split so that Qt's sRGB mixing follows that curve.
QGradientStops gradientStops(const Gradient& g, const std::function<QColor(const Rgba&)>& colorOf) {
    // Gap that keeps stops at one ratio apart: two stops at ratio 128 land at 128/255 and 128/255
    // + 1e-6, so the colour jumps there.
    constexpr double kHardEdge = 1e-6;
    constexpr int kLinearSteps = 16;
    auto toLinear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    auto toSrgb = [](double c) { return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055; };
    QGradientStops out;
    auto add = [&out](double at, const QColor& c) {
        // A stop at or before the previous one is pushed just past it, which keeps positions
        // strictly rising.
        if (!out.isEmpty() && at <= out.back().first) {
            at = out.back().first + kHardEdge;
            if (at > 1) {  // a hard edge at the very end: the earlier colour steps back instead
                at = 1;
                out.back().first = std::max(0.0, 1 - kHardEdge);
            }
        }
        out.append({at, c});
    };
    double last = 0;
    QColor previous;
    for (const GradientStop& s : g.stops) {
        // A ratio lower than the previous stop's is raised to it: 200 after 220 is placed at
        // 220/255.
        const double at = std::max(last, s.ratio / 255.0);
        const QColor c = colorOf(s.color);
        // Linear-RGB gradients (interpolation 1) get 15 extra stops at k = 1/16 … 15/16 between
        // two distinct positions. Halfway from 0 to 1, linear 0.5 becomes sRGB about 0.735 rather
        // than 0.5. Alpha is mixed straight, not through the curve.
        if (g.interpolation == 1 && !out.isEmpty() && at > last) {
            for (int i = 1; i < kLinearSteps; ++i) {
                const double k = double(i) / kLinearSteps;
                auto mix = [&](double a, double b) { return toSrgb(toLinear(a) + (toLinear(b) - toLinear(a)) * k); };
                add(last + (at - last) * k, QColor::fromRgbF(float(mix(previous.redF(), c.redF())),
                                                              float(mix(previous.greenF(), c.greenF())),
                                                              float(mix(previous.blueF(), c.blueF())),
                                                              float(previous.alphaF() + (c.alphaF() - previous.alphaF()) * k)));
            }
        }
        add(at, c);
        last = at;
        previous = c;
    }
    return out;
}

// A bordered field: white inside, framed by one black pixel on its pixel grid, at any scale.
void drawFieldBox(QPainter& p, const QRectF& bounds) {
    // The save/restore pair undoes the transform, pen, brush and antialiasing changes below.
    p.save();
    p.fillRect(bounds, Qt::white);
    const QTransform t = p.worldTransform();
    // The frame is drawn in device pixels, so it stays one pixel wide whatever the zoom.
    p.setWorldTransform(QTransform());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    // Under rotation there is no axis-aligned pixel rectangle, so the mapped corners are drawn as
    // a polygon.
    if (t.isRotating()) {
        p.drawPolygon(t.map(QPolygonF(bounds)));
    } else {
        // `toRect` rounds the mapped bounds to whole pixels, which keeps the frame sharp.
        const QRect px = t.mapRect(bounds).toRect();
        p.drawRect(px);  // a cosmetic pen covers the right and bottom edge pixels too
    }
    p.restore();
}

// Scale and skew fields are 16.16 fixed point (32768 gives 0.5), while translation stays in twips.
// `rotateSkew0` fills m12 and `rotateSkew1` fills m21.
QTransform toTransform(const Matrix& m) {
    return QTransform(m.scaleX / 65536.0, m.rotateSkew0 / 65536.0, m.rotateSkew1 / 65536.0, m.scaleY / 65536.0,
                      m.translateX, m.translateY);
}

}  // namespace

// A colour transform as floats: multipliers (1.0 = unchanged) and additions (0..255).
struct Renderer::Cx {
    // 1.0 leaves a channel unchanged; index 0..3 is red, green, blue, alpha.
    float mult[4] = {1, 1, 1, 1};
    float add[4] = {0, 0, 0, 0};

    // Composes so that out(v) = this(c(v)): mult = this.mult × c.mult and add = this.mult × c.add
    // + this.add. If c halves and adds 10 and this doubles, the result multiplies by 1 and adds
    // 20. In `ColorTransform`, a multiplier of 256 stands for 1.0.
    Cx then(const ColorTransform& c) const {  // c applied first, this after
        Cx out;
        const float m[4] = {c.rMult / 256.f, c.gMult / 256.f, c.bMult / 256.f, c.aMult / 256.f};
        const float a[4] = {float(c.rAdd), float(c.gAdd), float(c.bAdd), float(c.aAdd)};
        for (int i = 0; i < 4; ++i) {
            out.mult[i] = mult[i] * m[i];
            out.add[i] = mult[i] * a[i] + add[i];
        }
        return out;
    }
    QColor apply(const Rgba& c) const {
        // Each channel is rounded, then clamped to 0..255: 200 × 1.5 = 300 gives 255.
        auto ch = [this](int i, int v) { return std::clamp(int(std::lround(v * mult[i] + add[i])), 0, 255); };
        return QColor(ch(0, c.r), ch(1, c.g), ch(2, c.b), ch(3, c.a));
    }
    bool identity() const {
        return mult[0] == 1 && mult[1] == 1 && mult[2] == 1 && mult[3] == 1 && add[0] == 0 && add[1] == 0 &&
               add[2] == 0 && add[3] == 0;
    }
    // An identity transform returns the image untouched. Otherwise it works on straight ARGB32, so
    // multipliers act on real colour and not on alpha-weighted values, then converts back to
    // premultiplied.
    QImage apply(const QImage& img) const {
        if (identity()) return img;
        QImage out = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < out.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) {
                const QColor c = apply(Rgba{uint8_t(qRed(row[x])), uint8_t(qGreen(row[x])), uint8_t(qBlue(row[x])),
                                            uint8_t(qAlpha(row[x]))});
                row[x] = c.rgba();
            }
        }
        return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
};

Renderer::Renderer(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {}
Renderer::~Renderer() = default;

// Letterboxes the stage: it scales uniformly to fit and is centred. An 11000×8000 twip stage
// (550×400 px) in 1100×600 scales by min(2, 1.5) = 1.5 to 825×600, set 137.5 px in from the left.
QRectF Renderer::stageRect(const QRectF& target) const {
    const Rect& s = movie_->header.frameSize;
    // A stage without area is not scaled at all: it takes the whole target at one pixel per 20 twips.
    if (s.xMax <= s.xMin || s.yMax <= s.yMin) return target;
    // 20 twips make one stage pixel.
    const double w = (s.xMax - s.xMin) / 20.0;
    const double h = (s.yMax - s.yMin) / 20.0;
    const double scale = std::min(target.width() / w, target.height() / h);
    const QSizeF size(w * scale, h * scale);
    return QRectF(target.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QImage Renderer::renderImage(const Clip& root, const QSize& size) {
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    render(p, root, QRectF(QPointF(0, 0), QSizeF(size)));
    // Painting is ended before the image is handed back.
    p.end();
    return img;
}

void Renderer::render(QPainter& p, const Clip& root, const QRectF& target, bool withBackground) {
    const Rgba& bg = movie_->background;
    if (withBackground) p.fillRect(target, QColor(bg.r, bg.g, bg.b));
    const QRectF stage = stageRect(target);
    const Rect& s = movie_->header.frameSize;
    // Device pixels per twip. In the example above this is 825/11000 = 0.075. A stage without area
    // gets 1/20.
    const double scale = s.xMax > s.xMin && s.yMax > s.yMin ? stage.width() / (s.xMax - s.xMin) : 1 / 20.0;
    // Kept for stroke widths and filter sizes during this frame.
    stageScale_ = scale;
    // Points are first shifted so the stage's top-left twip is 0, then scaled, then moved to the
    // stage's corner in the target.
    QTransform base;
    base.translate(stage.left(), stage.top());
    base.scale(scale, scale);
    base.translate(-s.xMin, -s.yMin);
    p.save();
    // Nothing drawn outside the stage, so the letterbox bands keep only what was there before.
    p.setClipRect(stage);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The budget is refilled per frame; `drawObject` and `maskOf` each spend one per call.
    drawBudget_ = kMaxObjectsPerFrame;
    drawClip(p, root, base, Cx{}, 0);
    p.restore();
}

void Renderer::drawClip(QPainter& p, const Clip& clip, const QTransform& t, const Cx& cx, int nesting) {
    // Deeper nesting is dropped, which bounds recursion through sprites.
    if (nesting > Timeline::kMaxNesting) return;
    // Each entry here matches one `p.save()` made when its mask was applied.
    std::vector<uint16_t> masks;  // clip depths of the masks in force
    for (const auto& [depth, obj] : clip.displayList) {
        // A mask with clipDepth 5 placed at depth 3 clips depths 4 and 5; reaching depth 6 pops it
        // and restores the clip. Comparing with the top entry alone works as a stack only while
        // depths rise along the list.
        while (!masks.empty() && depth > masks.back()) {
            p.restore();
            masks.pop_back();
        }
        // Objects without a character, or hidden ones, are skipped, masks included.
        if (!obj.character || !obj.visible) continue;
        // The object's own matrix applies first, then the parent's transform.
        const QTransform local = toTransform(obj.matrix) * t;
        if (obj.clipDepth > 0) {
            const QPainterPath mask = maskOf(*obj.character, obj.ratio, obj.clip.get(), local, nesting);
            p.save();
            // `maskOf` returns the path already in device coordinates, so the clip is set under an
            // identity transform.
            p.setWorldTransform(QTransform());
            p.setClipPath(mask, Qt::IntersectClip);
            // A mask is never drawn itself; it only narrows the clip for the depths it covers.
            masks.push_back(obj.clipDepth);
            continue;
        }
        // Without filters or a layer-needing blend mode, the object draws straight onto the
        // current painter.
        if (obj.filters.empty() && !Effects::needsLayer(obj.blendMode)) {
            drawObject(p, *obj.character, obj.ratio, obj.clip.get(), local, cx.then(obj.colorTransform), nesting,
                       shownState(obj.buttonPhase));
            continue;
        }
        drawOnLayer(p, obj, local, cx.then(obj.colorTransform), nesting);
    }
    // Any masks still open at the end are restored, leaving the painter as it was when it came in.
    while (!masks.empty()) {
        p.restore();
        masks.pop_back();
    }
}

void Renderer::drawOnLayer(QPainter& p, const DisplayObject& obj, const QTransform& t, const Cx& cx, int nesting) {
    const QPaintDevice* device = p.device();
    const qreal dpr = device->devicePixelRatioF();
    // The layer covers the whole device in physical pixels, so it lines up one-to-one with the
    // device when composited.
    QImage layer(QSize(device->width(), device->height()) * dpr, QImage::Format_ARGB32_Premultiplied);
    // If the layer cannot be allocated, the object is not drawn.
    if (layer.isNull()) return;
    // With the ratio set, painting in logical coordinates lands on the right physical pixels.
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        // The flag is set while the object draws, so nested layers know they sit on a layer, and
        // reset afterwards. `composite` then gets the outer value.
        const bool wasOnLayer = onLayer_;
        onLayer_ = true;
        drawObject(lp, *obj.character, obj.ratio, obj.clip.get(), t, cx, nesting, shownState(obj.buttonPhase));
        onLayer_ = wasOnLayer;
    }
    // stageScale_ × 20 gives device pixels per stage pixel, and dpr gives physical ones: 0.075 ×
    // 20 × 2 = 3.
    Effects::applyFilters(layer, obj.filters, stageScale_ * 20 * dpr);
    Effects::composite(p, layer, obj.blendMode, onLayer_);
}

// Video frames are not decoded: a dark box of the video's size with a play sign says what stands there.
void Renderer::drawVideoPlaceholder(QPainter& p, const DefineVideoStream& video, const QTransform& t) {
    // Video sizes are in stage pixels; ×20 gives twips in the object's space.
    const QRectF box(0, 0, video.width * 20.0, video.height * 20.0);
    p.setWorldTransform(t);
    p.setPen(Qt::NoPen);
    p.fillRect(box, QColor(40, 40, 40));
    // The triangle's height is a third of the box's shorter side. It points right, with its tip
    // two thirds of that height right of centre.
    const double side = std::min(box.width(), box.height()) / 3;
    const QPointF c = box.center();
    const QPolygonF play{c + QPointF(-side / 3, -side / 2), c + QPointF(side * 2 / 3, 0), c + QPointF(-side / 3, side / 2)};
    p.setBrush(QColor(200, 200, 200));
    p.drawPolygon(play);
    // The brush is cleared so later outline drawing is not filled by it.
    p.setBrush(Qt::NoBrush);
}

QBrush Renderer::brushFor(const FillStyle& f, const Cx& cx) {
    switch (f.kind) {
    case FillStyle::Kind::Solid: return QBrush(cx.apply(f.color));
    case FillStyle::Kind::Bitmap: {
        const QImage& img = bitmap(f.bitmapId);
        // A bitmap that is missing or fails to decode fills nothing.
        if (img.isNull()) return QBrush(Qt::NoBrush);
        QBrush b(cx.apply(img));
        // The fill matrix maps bitmap pixels into shape space.
        b.setTransform(toTransform(f.matrix));
        return b;
    }
    default: break;
    }
    QGradient g;
    if (f.kind == FillStyle::Kind::LinearGradient) {
        // Flash gradients span −16384..16384 in gradient space; the fill matrix then places that
        // square in the shape.
        g = QLinearGradient(-16384, 0, 16384, 0);
    } else {
        // The focal point is 8.8 fixed point (256 is 1.0). It is held within ±0.98 of the radius:
        // 256 gives 0.98, or x ≈ 16056.
        const double focal = std::clamp(f.gradient.focalPoint / 256.0, -0.98, 0.98);
        g = QRadialGradient(QPointF(0, 0), 16384, QPointF(focal * 16384, 0));
    }
    // Spread codes: 1 reflects, 2 repeats, any other value pads.
    g.setSpread(f.gradient.spread == 1 ? QGradient::ReflectSpread
                : f.gradient.spread == 2 ? QGradient::RepeatSpread
                                         : QGradient::PadSpread);
    // Stop colours pass through the object's colour transform.
    g.setStops(gradientStops(f.gradient, [&cx](const Rgba& c) { return cx.apply(c); }));
    QBrush b(g);
    b.setTransform(toTransform(f.matrix));
    return b;
}

void Renderer::drawPaths(QPainter& p, const ShapePaths& paths, const QTransform& t, const Cx& cx) {
    p.setWorldTransform(t);
    p.setPen(Qt::NoPen);
    for (const FilledPath& f : paths.fills) {
        // Smoothing follows each bitmap fill's own flag and stays set on the painter afterwards.
        if (f.fill.kind == FillStyle::Kind::Bitmap) p.setRenderHint(QPainter::SmoothPixmapTransform, f.fill.smoothed);
        p.fillPath(f.path, brushFor(f.fill, cx));
    }
    // Hairlines and lines thinner than a pixel stay one pixel wide, as players draw them.
    const double pixel = 1.0 / std::max(1e-9, std::sqrt(std::abs(t.determinant())));
    for (const StrokedPath& s : paths.lines) {
        // A line that does not scale keeps its width in stage pixels whatever the transforms between.
        const bool fixed = s.line.noHScale || s.line.noVScale;
        // A fixed line's cosmetic pen is sized in device pixels: 40 twips × 0.075 gives 3 px, and
        // never less than 1. Other lines are sized in local units, at least one device pixel.
        QPen pen(brushFor(s.line.fill, cx), fixed ? std::max(1.0, s.width * stageScale_) : std::max(s.width, pixel));
        pen.setCosmetic(fixed);
        // Only the start cap is read; Qt uses one cap style for both ends.
        pen.setCapStyle(s.line.startCap == LineStyle::NoCap     ? Qt::FlatCap
                        : s.line.startCap == LineStyle::SquareCap ? Qt::SquareCap
                                                                  : Qt::RoundCap);
        pen.setJoinStyle(s.line.join == LineStyle::BevelJoin   ? Qt::BevelJoin
                         : s.line.join == LineStyle::MiterJoin ? Qt::MiterJoin
                                                               : Qt::RoundJoin);
        // The miter limit is 8.8 fixed point, floored at 1.
        if (s.line.join == LineStyle::MiterJoin) pen.setMiterLimit(std::max(1.0, s.line.miterLimit / 256.0));
        p.strokePath(s.path, pen);
    }
}

const ShapePaths& Renderer::shapePaths(const DefineShape& s) {
    auto it = shapes_.find(s.id);
    // Built once per shape id and kept for the renderer's lifetime.
    if (it == shapes_.end()) it = shapes_.emplace(s.id, ShapePaths::build(s.shape, false, 0, s.usesFillWinding)).first;
    return it->second;
}

ShapePaths Renderer::morphPaths(const DefineMorphShape& s, uint16_t ratio) {
    const auto k = std::make_pair(s.id, ratio);
    auto it = morphs_.find(k);
    // Returns a copy, so a later clear of the cache cannot pull the paths away from the caller.
    if (it != morphs_.end()) return it->second;
    // Past 512 cached ratios the whole cache is dropped, not just old entries.
    if (morphs_.size() > 512) morphs_.clear();
    // A ratio of 0..65535 becomes a blend of 0..1; 32768 gives about 0.5.
    return morphs_.emplace(k, ShapePaths::build(s.shape, true, ratio / 65535.0, false)).first->second;
}

const QPainterPath& Renderer::glyphPath(const DefineFont& font, uint32_t index) {
    const auto k = std::make_pair(font.id, index);
    auto it = glyphs_.find(k);
    // An index outside the font caches an empty path, so it draws nothing.
    if (it == glyphs_.end())
        it = glyphs_.emplace(k, index < font.glyphs.size() ? ShapePaths::glyph(font.glyphs[index].records) : QPainterPath())
                 .first;
    return it->second;
}

const QImage& Renderer::bitmap(uint16_t id) {
    auto it = bitmaps_.find(id);
    if (it != bitmaps_.end()) return it->second;
    QImage img;
    // Lossless bitmaps count as 0 bytes, so only JPEG decodes fill the budget.
    qint64 bytes = 0;  // of its own: a lossless bitmap's image shares the movie's pixels
    const Character* c = movie_->character(id);
    // Failed decodes are cached too, as null images, and are not retried until the cache is
    // cleared.
    if (const auto* b = c ? std::get_if<std::shared_ptr<const DefineBitmap>>(c) : nullptr) {
        QString error;
        img = BitmapDecoder::decode(**b, &error);
        if (img.isNull()) qCWarning(lcRender) << error;
        if ((*b)->format == DefineBitmap::Format::Jpeg) bytes = img.sizeInBytes();
    }
    // Decoded streams are kept within a budget; past it they are decoded again when next drawn.
    if (bitmapBytes_ + bytes > kMaxCachedBitmapBytes) {
        // On overflow every cached bitmap is dropped, and counting starts again with this one.
        bitmaps_.clear();
        bitmapBytes_ = 0;
    }
    bitmapBytes_ += bytes;
    return bitmaps_.emplace(id, img).first->second;
}

void Renderer::drawText(QPainter& p, const DefineText& text, const QTransform& t, const Cx& cx) {
    // The text's own matrix applies first, then the object transform.
    const QTransform local = toTransform(text.matrix) * t;
    const DefineFont* font = nullptr;
    // Font, colour, position and size carry over between records until a record sets them again.
    Rgba color;
    double x = 0, y = 0, size = 0;
    p.setPen(Qt::NoPen);
    for (const TextRecord& r : text.records) {
        if (r.fontId) {
            const Character* c = movie_->character(*r.fontId);
            const auto* f = c ? std::get_if<std::shared_ptr<const DefineFont>>(c) : nullptr;
            // A fontId that names no font leaves `font` null, and records are skipped until a
            // valid font appears.
            font = f ? f->get() : nullptr;
        }
        if (r.color) color = *r.color;
        if (r.offsetX) x = *r.offsetX;
        if (r.offsetY) y = *r.offsetY;
        if (r.fontSize) size = *r.fontSize;
        if (!font) continue;
        // Maps glyph units to text units. If `emSquare()` gave 1024, a size of 240 twips would
        // scale by about 0.234.
        const double scale = size / font->emSquare();
        const QBrush brush(cx.apply(color));
        for (const GlyphEntry& e : r.entries) {
            // Glyphs without records are not drawn here but still advance the pen.
            if (e.index < font->glyphs.size() && !font->glyphs[e.index].records.empty()) {
                QTransform g;
                g.translate(x, y);
                g.scale(scale, scale);
                p.setWorldTransform(g * local);
                p.fillPath(glyphPath(*font, e.index), brush);
            } else if (e.index < font->codes.size() && font->glyphs.empty()) {
                // A device font: the character in a system font.
                p.setWorldTransform(local);
                p.setFont(systemFont(font, size));
                p.setPen(cx.apply(color));
                // The baseline position is in the text's space, and the system font's pixel size
                // is given in twips.
                p.drawText(QPointF(x, y), QString(QChar(font->codes[e.index])));
                p.setPen(Qt::NoPen);
            }
            // The pen advances for every entry, including ones that drew nothing.
            x += e.advance;
        }
    }
}

void Renderer::drawHtmlText(QPainter& p, const DefineEditText& text, const QTransform& t, const Cx& cx) {
    const DefineFont* font = nullptr;
    if (text.fontId) {
        const Character* c = movie_->character(*text.fontId);
        const auto* f = c ? std::get_if<std::shared_ptr<const DefineFont>>(c) : nullptr;
        font = f ? f->get() : nullptr;
    }
    const QRectF bounds(text.bounds.xMin, text.bounds.yMin, text.bounds.xMax - text.bounds.xMin,
                        text.bounds.yMax - text.bounds.yMin);
    p.setWorldTransform(t);
    if (text.border) drawFieldBox(p, bounds);
    QTextDocument doc;
    // The margin is 40 twips, which is 2 stage pixels; the document is laid out in twips.
    doc.setDocumentMargin(40);
    // A missing height defaults to 240 twips, which is 12 px.
    doc.setDefaultFont(systemFont(font, text.fontHeight.value_or(240)));
    const QColor color = cx.apply(text.color.value_or(Rgba{0, 0, 0, 255}));
    // The field colour becomes the body default, and paragraph margins are removed.
    doc.setDefaultStyleSheet(QStringLiteral("body { color: %1; } p { margin: 0; }").arg(color.name()));
    // Movie HTML gives font sizes in pixels (here twips) and names device fonts with "_sans" etc.
    QString html = text.initialText;
    // Turns `size="12"` into `style="font-size:240px"`. The whole attribute is replaced, and
    // matching is case-insensitive.
    static const QRegularExpression size(QStringLiteral("\\bsize=\"(\\d+)\""), QRegularExpression::CaseInsensitiveOption);
    QString sized;
    qsizetype last = 0;
    // Text between matches is copied unchanged, then the remainder after the last match is
    // appended.
    for (auto it = size.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        sized += html.mid(last, m.capturedStart() - last);
        sized += QStringLiteral("style=\"font-size:%1px\"").arg(m.captured(1).toInt() * 20);
        last = m.capturedEnd();
    }
    html = sized + html.mid(last);
    html.replace(QStringLiteral("\"_sans\""), QStringLiteral("\"DejaVu Sans\""))
        .replace(QStringLiteral("\"_serif\""), QStringLiteral("\"DejaVu Serif\""))
        .replace(QStringLiteral("\"_typewriter\""), QStringLiteral("\"DejaVu Sans Mono\""));
    doc.setHtml(QStringLiteral("<body>") + html + QStringLiteral("</body>"));
    // A width of −1 lays out without wrapping.
    doc.setTextWidth(text.wordWrap ? bounds.width() : -1);
    p.save();
    p.translate(bounds.topLeft());
    // Text is clipped to the field's bounds, with the origin moved to its top-left.
    p.setClipRect(QRectF(QPointF(0, 0), bounds.size()), Qt::IntersectClip);
    doc.drawContents(&p);
    p.restore();
}

void Renderer::drawEditText(QPainter& p, const DefineEditText& text, const QTransform& t, const Cx& cx) {
    QString content = text.initialText;
    // HTML fields without embedded outlines are laid out as rich text; those with outlines lose
    // their markup below.
    if (text.html && !text.useOutlines) {
        drawHtmlText(p, text, t, cx);
        return;
    }
    if (text.html) {
        QTextDocument doc;
        doc.setHtml(content);
        content = doc.toPlainText();
    }
    // Each character becomes '*', keeping the length.
    if (text.password) content.fill(u'*');
    // The text box excludes the left and right margins, but the border uses the full bounds.
    const QRectF box(text.bounds.xMin + text.leftMargin, text.bounds.yMin,
                     text.bounds.xMax - text.bounds.xMin - text.leftMargin - text.rightMargin,
                     text.bounds.yMax - text.bounds.yMin);
    p.setWorldTransform(t);
    if (text.border)
        drawFieldBox(p, QRectF(text.bounds.xMin, text.bounds.yMin, text.bounds.xMax - text.bounds.xMin,
                               text.bounds.yMax - text.bounds.yMin));
    const QColor color = cx.apply(text.color.value_or(Rgba{0, 0, 0, 255}));
    const double height = text.fontHeight.value_or(240);
    const DefineFont* font = nullptr;
    if (text.fontId) {
        const Character* c = movie_->character(*text.fontId);
        const auto* f = c ? std::get_if<std::shared_ptr<const DefineFont>>(c) : nullptr;
        font = f ? f->get() : nullptr;
    }
    // Splits on CRLF, CR or LF alike.
    const QStringList lines = content.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (font && text.useOutlines && !font->glyphs.empty() && !font->codes.empty()) {
        // Embedded outlines: each character's glyph, advances from the font's layout.
        const double scale = height / font->emSquare();
        // Without layout data, ascent defaults to 0.8 × height and line spacing to 1.15 × height.
        const double ascent = font->layout ? font->layout->ascent * scale : height * 0.8;
        const double lineHeight = font->layout ? (font->layout->ascent + font->layout->descent) * scale + text.leading
                                               : height * 1.15;
        p.setPen(Qt::NoPen);
        // The first baseline sits 40 twips below the box top, plus the ascent.
        double y = box.top() + 40 + ascent;
        for (const QString& line : lines) {
            std::vector<std::pair<uint32_t, double>> placed;
            double width = 0;
            for (const QChar ch : line) {
                // Linear search for the character in the font's code table; the position found is
                // the glyph index.
                const auto it = std::find(font->codes.begin(), font->codes.end(), ch.unicode());
                if (it == font->codes.end()) {
                    // A character the font lacks draws nothing but leaves a gap of a third of the
                    // height.
                    width += height / 3;
                    continue;
                }
                const auto index = uint32_t(it - font->codes.begin());
                // Without a layout advance, a glyph advances half the height.
                const double advance =
                    font->layout && index < font->layout->advances.size() ? font->layout->advances[index] * scale : height / 2;
                placed.emplace_back(index, width);
                width += advance;
            }
            double x = box.left() + 40 + text.indent;
            // Align 1 right-aligns and 2 centres. Any other value, justify included, starts left,
            // and only that case keeps `indent`.
            if (text.align == 1) x = box.right() - 40 - width;
            else if (text.align == 2) x = box.center().x() - width / 2;
            for (const auto& [index, offset] : placed) {
                QTransform g;
                g.translate(x + offset, y);
                g.scale(scale, scale);
                // Glyphs are placed by `t` directly, since edit text has no matrix of its own.
                p.setWorldTransform(g * t);
                p.fillPath(glyphPath(*font, index), color);
            }
            y += lineHeight;
        }
        return;
    }
    // Fallback when outlines are off or the font lacks glyphs or codes: system font text.
    p.setFont(systemFont(font, height));
    p.setPen(color);
    int flags = text.align == 1 ? Qt::AlignRight : text.align == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    if (text.align == 3) flags = Qt::AlignJustify;
    if (text.wordWrap) flags |= Qt::TextWordWrap;
    // The box is inset by 40 twips on each side. A single-line field shows only the first line.
    p.drawText(box.adjusted(40, 40, -40, -40), flags | Qt::AlignTop, text.multiline ? content : lines.value(0));
}

void Renderer::drawObject(QPainter& p, const Character& c, uint16_t ratio, const Clip* clip, const QTransform& t,
                          const Cx& cx, int nesting, ButtonState buttonState) {
    // Buttons and sprites made of each other could otherwise multiply without end.
    if (--drawBudget_ < 0) return;
    if (const auto* s = std::get_if<std::shared_ptr<const DefineShape>>(&c)) {
        drawPaths(p, shapePaths(**s), t, cx);
    } else if (const auto* m = std::get_if<std::shared_ptr<const DefineMorphShape>>(&c)) {
        drawPaths(p, morphPaths(**m, ratio), t, cx);
    } else if (std::holds_alternative<std::shared_ptr<const DefineSprite>>(c)) {
        // A sprite draws only when its running Clip is given, one level deeper.
        if (clip) drawClip(p, *clip, t, cx, nesting + 1);
    } else if (const auto* text = std::get_if<std::shared_ptr<const DefineText>>(&c)) {
        drawText(p, **text, t, cx);
    } else if (const auto* edit = std::get_if<std::shared_ptr<const DefineEditText>>(&c)) {
        drawEditText(p, **edit, t, cx);
    } else if (const auto* button = std::get_if<std::shared_ptr<const DefineButton>>(&c)) {
        // The button check stops endless chains of buttons within buttons.
        if (nesting > Timeline::kMaxNesting) return;
        for (const ButtonRecord* r : buttonRecords(**button, buttonState)) {
            const Character* child = movie_->character(r->characterId);
            // A record that names the button itself is skipped. Children draw with ratio 0 and no
            // Clip, so a sprite inside a button draws nothing here.
            if (child && child != &c) drawObject(p, *child, 0, nullptr, toTransform(r->matrix) * t, cx.then(r->colorTransform), nesting + 1);
        }
    } else if (const auto* v = std::get_if<std::shared_ptr<const DefineVideoStream>>(&c)) {
        drawVideoPlaceholder(p, **v, t);
    } else if (const auto* b = std::get_if<std::shared_ptr<const DefineBitmap>>(&c)) {
        const QImage& img = bitmap((*b)->id);
        if (img.isNull()) return;
        QTransform pixels;
        // Bitmap pixels ×20 gives twips.
        pixels.scale(20, 20);
        p.setWorldTransform(pixels * t);
        p.drawImage(QPointF(0, 0), cx.apply(img));
    }
}

QPainterPath Renderer::maskOf(const Character& c, uint16_t ratio, const Clip* clip, const QTransform& t, int nesting) {
    QPainterPath local;
    // Masks spend the same per-frame budget as drawing does.
    if (--drawBudget_ < 0) return local;
    if (const auto* s = std::get_if<std::shared_ptr<const DefineShape>>(&c)) {
        // Only fill outlines count toward the mask; stroke widths do not.
        local = shapePaths(**s).outline();
    } else if (const auto* m = std::get_if<std::shared_ptr<const DefineMorphShape>>(&c)) {
        local = morphPaths(**m, ratio).outline();
    } else if (clip && nesting <= Timeline::kMaxNesting) {
        QPainterPath all;
        all.setFillRule(Qt::WindingFill);
        for (const auto& [depth, obj] : clip->displayList)
            if (obj.character && !obj.clipDepth)
                all.addPath(maskOf(*obj.character, obj.ratio, obj.clip.get(), toTransform(obj.matrix) * t, nesting + 1));
        return all;
    } else if (const auto* text = std::get_if<std::shared_ptr<const DefineText>>(&c)) {
        const DefineText& d = **text;
        // Text masks by its bounds rectangle, not by its glyph shapes.
        local.addRect(QRectF(d.bounds.xMin, d.bounds.yMin, d.bounds.xMax - d.bounds.xMin, d.bounds.yMax - d.bounds.yMin));
        return (toTransform(d.matrix) * t).map(local);
    }
    // Other kinds reach here with an empty path, so the depths under such a mask are clipped away
    // entirely.
    return t.map(local);
}

}  // namespace swf
