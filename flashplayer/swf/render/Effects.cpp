/*
 * Applies filter effects and blend modes to an offscreen layer image. applyFilters runs the
 * filters in list order, each on the result of the one before. Blur, shadow, glow and bevel build
 * float planes that a separable running-sum box blur softens. Shadows, glows and bevels then turn
 * their plane back into colour through a 511-entry ramp. composite draws the finished layer onto a
 * painter in device space, using the composition the blend mode calls for, and needsLayer tells
 * callers which modes take this path.
 */
#include "Effects.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace swf {

namespace {

using Plane = std::vector<float>;  // one value per pixel, row by row

// Flash blurs with a box of the given width, once per pass.
void boxBlur(Plane& v, int w, int h, double blurX, double blurY, int passes) {
    // The radius is chosen so that the box width 2r+1 matches the blur. For example, 5 gives r = 2
    // (width 5), 4 also gives r = 2, and 1 gives r = 0, which means no blur on that axis.
    const int rx = std::max(0, int(std::lround(blurX / 2 - 0.5)));
    const int ry = std::max(0, int(std::lround(blurY / 2 - 0.5)));
    std::vector<float> line(size_t(std::max(w, h)));
    // Each line is copied into line first, because writing results in place would overwrite
    // samples the sliding window still needs. Samples outside the line count as 0, so edges fade.
    auto run = [&](int count, int stride, int lines, int lineStride, int r) {
        if (r <= 0) return;
        const float k = 1.f / float(2 * r + 1);
        for (int l = 0; l < lines; ++l) {
            float* p = v.data() + size_t(l) * size_t(lineStride);
            for (int i = 0; i < count; ++i) line[size_t(i)] = p[size_t(i) * size_t(stride)];
            float sum = 0;
            // The window for i = 0 covers −r..r, and only the indices inside the line add to it.
            for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < count) ? line[size_t(i)] : 0;
            for (int i = 0; i < count; ++i) {
                p[size_t(i) * size_t(stride)] = sum * k;
                // Slides the window one step: the sample at i−r leaves and the one at i+r+1
                // enters.
                const int out = i - r, in = i + r + 1;
                if (out >= 0) sum -= line[size_t(out)];
                if (in < count) sum += line[size_t(in)];
            }
        }
    };
    for (int pass = 0; pass < passes; ++pass) {
        // Horizontal first, then vertical. Several passes repeat both to give a smoother falloff.
        run(w, 1, h, w, rx);
        run(h, w, w, 1, ry);
    }
}

// Gives the alpha plane shifted by the rounded (dx, dy). Pixels shifted in from outside keep the
// fill value: 1 when inverted, 0 otherwise.
Plane alphaOf(const QImage& img, double dx, double dy, bool inverted) {
    const int w = img.width(), h = img.height();
    Plane a(size_t(w) * size_t(h), inverted ? 1.f : 0.f);
    const int ox = int(std::lround(dx)), oy = int(std::lround(dy));
    for (int y = 0; y < h; ++y) {
        const int sy = y - oy;
        if (sy < 0 || sy >= h) continue;
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(sy));
        for (int x = 0; x < w; ++x) {
            const int sx = x - ox;
            if (sx < 0 || sx >= w) continue;
            const float v = qAlpha(row[sx]) / 255.f;
            a[size_t(y) * size_t(w) + size_t(x)] = inverted ? 1 - v : v;
        }
    }
    return a;
}

// Colours for an effect's strength from -1 to 1 (glows and shadows use 0 to 1), premultiplied.
using Ramp = std::array<QRgb, 511>;

// The amount is clamped to 0..1 and scaled by the colour's alpha. For example, (255,0,0,128) at
// 0.5 gives a ≈ 0.251, so the result is (64,0,0,64).
QRgb premultiplied(const Rgba& c, float amount) {
    const float a = std::clamp(amount, 0.f, 1.f) * c.a / 255.f;
    return qRgba(int(c.r * a + 0.5f), int(c.g * a + 0.5f), int(c.b * a + 0.5f), int(255 * a + 0.5f));
}

// Entry i holds the colour for strength (i−255)/255, so index 0 is −1, index 255 is 0 and index
// 510 is 1.
Ramp rampOf(const Filter& f) {
    Ramp ramp{};
    const bool bevel = f.kind == Filter::Kind::Bevel || f.kind == Filter::Kind::GradientBevel;
    for (int i = 0; i < 511; ++i) {
        const float v = float(i - 255) / 255.f;
        if (!f.gradient.empty()) {
            // The gradient's ratio 0..255 spans the effect (bevels: shadow side 0, lit side 255).
            const float ratio = bevel ? (v + 1) * 127.5f : std::max(0.f, v) * 255.f;
            auto hi = std::find_if(f.gradient.begin(), f.gradient.end(), [&](auto& s) { return s.first >= ratio; });
            // Before the first stop or past the last one, that end's colour is used as is.
            if (hi == f.gradient.begin() || hi == f.gradient.end()) {
                ramp[size_t(i)] = premultiplied(hi == f.gradient.end() ? f.gradient.back().second : hi->second, 1);
                continue;
            }
            const auto lo = hi - 1;
            // Two stops with equal ratios would divide by zero, so the higher stop is taken whole.
            const float k = hi->first == lo->first ? 1 : (ratio - lo->first) / float(hi->first - lo->first);
            const QRgb a = premultiplied(lo->second, 1), b = premultiplied(hi->second, 1);
            auto mix = [k](int x, int y) { return int(x + (y - x) * k + 0.5f); };
            ramp[size_t(i)] = qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                                    mix(qAlpha(a), qAlpha(b)));
        } else if (bevel) {
            // Without a gradient, a bevel uses the highlight for positive strength and the shadow
            // colour for negative strength.
            ramp[size_t(i)] = v >= 0 ? premultiplied(f.highlight, v) : premultiplied(f.color, -v);
        } else {
            ramp[size_t(i)] = premultiplied(f.color, v);
        }
    }
    return ramp;
}

QImage imageOf(const Plane& v, int w, int h, const Ramp& ramp) {
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float s = std::clamp(v[size_t(y) * size_t(w) + size_t(x)], -1.f, 1.f);
            // Clamps and rounds into the ramp. For example, 0.5 gives lround(127.5) = 128, which
            // is index 383.
            row[x] = ramp[size_t(std::lround(s * 255) + 255)];
        }
    }
    return out;
}

// Drop shadows, glows and bevels: an effect image made from the layer's alpha, then put together
// with the layer as the flags say.
void shadowLike(QImage& layer, const Filter& f, double scale) {
    const int w = layer.width(), h = layer.height();
    // The angle and distance give the shift of the alpha plane, scaled like the blur.
    const double dx = std::cos(f.angle) * f.distance * scale, dy = std::sin(f.angle) * f.distance * scale;
    const bool bevel = f.kind == Filter::Kind::Bevel || f.kind == Filter::Kind::GradientBevel;
    Plane v;
    if (bevel) {
        // Lit where the shape lies behind the light, shaded where it lies ahead of it.
        Plane lit = alphaOf(layer, -dx, -dy, false), shade = alphaOf(layer, dx, dy, false);
        boxBlur(lit, w, h, f.blurX * scale, f.blurY * scale, f.passes);
        boxBlur(shade, w, h, f.blurX * scale, f.blurY * scale, f.passes);
        v.resize(lit.size());
        for (size_t i = 0; i < v.size(); ++i) v[i] = float((shade[i] - lit[i]) * f.strength);
    } else {
        v = alphaOf(layer, dx, dy, f.inner);
        boxBlur(v, w, h, f.blurX * scale, f.blurY * scale, f.passes);
        for (float& x : v) x = float(x * f.strength);
    }
    QImage effect = imageOf(v, w, h, rampOf(f));
    // Inner effects stay inside the shape and outer ones outside it; a full bevel (on top) goes both ways.
    const bool full = bevel && f.onTop;
    // An inner effect is kept only where the layer is, and an outer knockout only where it is not.
    // A full bevel skips this mask.
    if (!full && (f.inner || f.knockout)) {
        QPainter p(&effect);
        p.setCompositionMode(f.inner ? QPainter::CompositionMode_DestinationIn : QPainter::CompositionMode_DestinationOut);
        p.drawImage(0, 0, layer);
    }
    // The effect replaces the layer when knockout is set or the source is not to be composited.
    if (f.knockout || !f.compositeSource) {
        layer = effect;
        return;
    }
    QPainter l(&layer);
    // A full bevel is drawn over the layer, an inner effect on top of it (only where it is
    // opaque), and an outer effect behind it.
    l.setCompositionMode(full        ? QPainter::CompositionMode_SourceOver
                         : f.inner   ? QPainter::CompositionMode_SourceAtop
                                     : QPainter::CompositionMode_DestinationOver);
    l.drawImage(0, 0, effect);
}

// Blurs all four premultiplied channels alike. Each colour is then clamped to its new alpha so the
// pixel stays validly premultiplied.
void blur(QImage& layer, const Filter& f, double scale) {
    const int w = layer.width(), h = layer.height();
    std::array<Plane, 4> ch;
    for (Plane& c : ch) c.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            ch[0][i] = float(qRed(row[x]));
            ch[1][i] = float(qGreen(row[x]));
            ch[2][i] = float(qBlue(row[x]));
            ch[3][i] = float(qAlpha(row[x]));
        }
    }
    for (Plane& c : ch) boxBlur(c, w, h, f.blurX * scale, f.blurY * scale, f.passes);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const int a = std::clamp(int(ch[3][i] + 0.5f), 0, 255);
            auto c = [a](float v) { return std::clamp(int(v + 0.5f), 0, a); };
            row[x] = qRgba(c(ch[0][i]), c(ch[1][i]), c(ch[2][i]), a);
        }
    }
}

// Works on straight (not premultiplied) colours, as the matrix expects.
void colorMatrix(QImage& layer, const std::vector<float>& m) {
    // Four rows of five (four weights and an offset) are expected. Any other size leaves the layer
    // unchanged.
    if (m.size() != 20) return;
    for (int y = 0; y < layer.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb s = qUnpremultiply(row[x]);
            const float in[4] = {float(qRed(s)), float(qGreen(s)), float(qBlue(s)), float(qAlpha(s))};
            int out[4];
            for (int k = 0; k < 4; ++k) {
                const float* r = m.data() + 5 * k;
                out[k] = std::clamp(int(r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4] + 0.5f), 0, 255);
            }
            row[x] = qPremultiply(qRgba(out[0], out[1], out[2], out[3]));
        }
    }
}

void convolution(QImage& layer, const Filter& f) {
    // Dimensions that do not match the matrix leave the layer unchanged. Sums are taken from the
    // copy src, so new pixels never feed into their neighbours, and source coordinates clamp at
    // the edges.
    if (f.matrixX <= 0 || f.matrixY <= 0 || size_t(f.matrixX * f.matrixY) != f.matrix.size()) return;
    const QImage src = layer.convertToFormat(QImage::Format_ARGB32);
    const int w = src.width(), h = src.height();
    // A divisor of 0 is treated as 1.
    const float divisor = f.divisor == 0 ? 1 : f.divisor;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (int j = 0; j < f.matrixY; ++j) {
                for (int i = 0; i < f.matrixX; ++i) {
                    // The kernel is centred at matrixX/2 and matrixY/2. For example, a 3×3 kernel
                    // covers offsets −1..1.
                    const int sx = std::clamp(x + i - f.matrixX / 2, 0, w - 1);
                    const int sy = std::clamp(y + j - f.matrixY / 2, 0, h - 1);
                    const QRgb s = src.pixel(sx, sy);
                    const float k = f.matrix[size_t(j * f.matrixX + i)];
                    sum[0] += k * qRed(s);
                    sum[1] += k * qGreen(s);
                    sum[2] += k * qBlue(s);
                    sum[3] += k * qAlpha(s);
                }
            }
            auto c = [&](int k) { return std::clamp(int(sum[k] / divisor + f.bias + 0.5f), 0, 255); };
            row[x] = qPremultiply(qRgba(c(0), c(1), c(2), c(3)));
        }
    }
}

}  // namespace

// Every blend mode numbered above Normal needs a layer.
bool Effects::needsLayer(uint8_t blendMode) { return blendMode > uint8_t(BlendMode::Normal); }

void Effects::applyFilters(QImage& layer, const std::vector<Filter>& filters, double scale) {
    for (const Filter& f : filters) {
        switch (f.kind) {
        case Filter::Kind::Blur: blur(layer, f, scale); break;
        case Filter::Kind::ColorMatrix: colorMatrix(layer, f.matrix); break;
        case Filter::Kind::Convolution: convolution(layer, f); break;
        default: shadowLike(layer, f, scale); break;
        }
    }
}

void Effects::composite(QPainter& p, const QImage& layer, uint8_t blendMode, bool onLayer) {
    p.save();
    // Identity transform: the layer is already in device pixels and is drawn at the origin.
    p.setWorldTransform(QTransform());
    using M = QPainter::CompositionMode;
    // The rectangle is in device-independent units, so the fills below cover the layer at any
    // pixel ratio.
    const QRectF all(QPointF(0, 0), layer.deviceIndependentSize());
    switch (BlendMode(blendMode)) {
    case BlendMode::Multiply: p.setCompositionMode(M::CompositionMode_Multiply); break;
    case BlendMode::Screen: p.setCompositionMode(M::CompositionMode_Screen); break;
    case BlendMode::Lighten: p.setCompositionMode(M::CompositionMode_Lighten); break;
    case BlendMode::Darken: p.setCompositionMode(M::CompositionMode_Darken); break;
    case BlendMode::Difference: p.setCompositionMode(M::CompositionMode_Difference); break;
    case BlendMode::Add: p.setCompositionMode(M::CompositionMode_Plus); break;
    case BlendMode::Overlay: p.setCompositionMode(M::CompositionMode_Overlay); break;
    case BlendMode::HardLight: p.setCompositionMode(M::CompositionMode_HardLight); break;
    // Alpha and Erase change the painter's mode only when drawing onto a layer. Otherwise the
    // layer is drawn with the painter's existing mode.
    case BlendMode::Alpha:
        if (onLayer) p.setCompositionMode(M::CompositionMode_DestinationIn);
        break;
    case BlendMode::Erase:
        if (onLayer) p.setCompositionMode(M::CompositionMode_DestinationOut);
        break;
    case BlendMode::Subtract:
        // below − layer = not(not below + layer)
        p.setCompositionMode(M::RasterOp_NotDestination);
        // For example, below 200 and layer 50 give 55, then 105, then 150. The addition clamps at
        // 255, so below 30 with layer 50 ends at 0.
        p.fillRect(all, Qt::white);
        p.setCompositionMode(M::CompositionMode_Plus);
        p.drawImage(QPointF(0, 0), layer);
        p.setCompositionMode(M::RasterOp_NotDestination);
        p.fillRect(all, Qt::white);
        p.restore();
        return;
    case BlendMode::Invert: {
        // Where the layer covers, what is below turns to its opposite.
        QImage white(layer.size(), QImage::Format_ARGB32_Premultiplied);
        white.setDevicePixelRatio(layer.devicePixelRatio());
        white.fill(Qt::white);
        QPainter w(&white);
        // Masks white by the layer's alpha. Difference then inverts only where the layer covers,
        // so for example 40 below a fully opaque pixel becomes 215.
        w.setCompositionMode(M::CompositionMode_DestinationIn);
        w.drawImage(0, 0, layer);
        w.end();
        p.setCompositionMode(M::CompositionMode_Difference);
        p.drawImage(QPointF(0, 0), white);
        p.restore();
        return;
    }
    default: break;
    }
    // Every other mode, including Normal, draws the layer here. The save and restore put the
    // painter's mode and transform back.
    p.drawImage(QPointF(0, 0), layer);
    p.restore();
}

}  // namespace swf
