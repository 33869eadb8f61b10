#pragma once
// Draws a timeline's display list with QPainter: shapes, morphs at their ratio, bitmaps, texts
// with embedded glyphs (a system font otherwise), buttons in the state the mouse put them in,
// videos as placeholders, masks from clip depths, colour transforms, filters and blend modes.
// The stage is scaled into the target keeping its aspect ratio.
#include "ShapePaths.h"
#include "Timeline.h"

#include <QImage>
#include <QPainter>

#include <map>
#include <memory>

namespace swf {

class Renderer {
public:
    static constexpr int kMaxObjectsPerFrame = 100000;
    explicit Renderer(std::shared_ptr<const Movie> movie);
    ~Renderer();

    // The stage's place inside `target`: as large as fits, centred (a stage without area: all of it).
    QRectF stageRect(const QRectF& target) const;
    void render(QPainter& painter, const Clip& root, const QRectF& target, bool withBackground = true);
    QImage renderImage(const Clip& root, const QSize& size);

private:
    struct Cx;
    void drawClip(QPainter& p, const Clip& clip, const QTransform& t, const Cx& cx, int nesting);
    // Filters and blend modes: the object alone on a layer, filtered, then blended onto the painter.
    void drawOnLayer(QPainter& p, const DisplayObject& obj, const QTransform& t, const Cx& cx, int nesting);
    void drawObject(QPainter& p, const Character& c, uint16_t ratio, const Clip* clip, const QTransform& t,
                    const Cx& cx, int nesting, ButtonState buttonState = ButtonState::Up);
    void drawPaths(QPainter& p, const ShapePaths& paths, const QTransform& t, const Cx& cx);
    void drawText(QPainter& p, const DefineText& text, const QTransform& t, const Cx& cx);
    void drawEditText(QPainter& p, const DefineEditText& text, const QTransform& t, const Cx& cx);
    void drawHtmlText(QPainter& p, const DefineEditText& text, const QTransform& t, const Cx& cx);
    QPainterPath maskOf(const Character& c, uint16_t ratio, const Clip* clip, const QTransform& t, int nesting);
    void drawVideoPlaceholder(QPainter& p, const DefineVideoStream& video, const QTransform& t);
    QBrush brushFor(const FillStyle& f, const Cx& cx);
    const ShapePaths& shapePaths(const DefineShape& s);
    ShapePaths morphPaths(const DefineMorphShape& s, uint16_t ratio);
    const QPainterPath& glyphPath(const DefineFont& font, uint32_t index);
    const QImage& bitmap(uint16_t id);

    std::shared_ptr<const Movie> movie_;
    std::map<uint16_t, ShapePaths> shapes_;
    std::map<std::pair<uint16_t, uint16_t>, ShapePaths> morphs_;
    std::map<std::pair<uint16_t, uint32_t>, QPainterPath> glyphs_;
    static constexpr qint64 kMaxCachedBitmapBytes = 256ll << 20;
    std::map<uint16_t, QImage> bitmaps_;
    qint64 bitmapBytes_ = 0;  // what bitmaps_ holds of its own
    int drawBudget_ = 0;  // objects a frame may still draw
    double stageScale_ = 1 / 20.0;  // device pixels per twip of the stage
    bool onLayer_ = false;          // drawing into an object's own layer
};

}  // namespace swf
