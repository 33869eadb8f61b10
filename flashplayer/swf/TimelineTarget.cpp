/*
 * Implements what scripts can do to one clip: jump to frames, resolve paths, read and write
 * properties, measure bounds, and create, remove or re-depth child clips. Each Target pairs the
 * shared Timeline with one Clip and is cheap to make, so methods build temporary Targets to step
 * to parents or children. The helpers in the anonymous namespace convert character bounds from
 * twips to pixels and push rectangles through placement matrices, recursing through nested clips
 * until Timeline::kMaxNesting. Script depths are offset by kScriptDepthBase so that the depths
 * scripts use map onto 16-bit display-list keys.
 */
#include "TimelineTarget.h"

#include "avm1/Machine.h"

#include <QRegularExpression>

#include <cmath>

namespace swf {

namespace {

// Twips are 20 to a pixel, so xMin 40 and xMax 240 give x 2 and width 10.
QRectF pixels(const Rect& r) { return QRectF(r.xMin / 20.0, r.yMin / 20.0, (r.xMax - r.xMin) / 20.0, (r.yMax - r.yMin) / 20.0); }

// `r` through `m`: the box around its four corners.
QRectF mapped(const Matrix& m, const QRectF& r) {
    // Matrix entries are 16.16 fixed point, so 65536 means 1.0, while the translation is in twips.
    const double a = m.scaleX / 65536.0, b = m.rotateSkew0 / 65536.0, c = m.rotateSkew1 / 65536.0,
                 d = m.scaleY / 65536.0;
    // Extremes start inverted so that the first corner sets all four of them.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    // Every corner is transformed because rotation or skew can make any of them the extreme, so a
    // rotated box comes out larger than the source.
    for (const QPointF& p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const double x = a * p.x() + c * p.y() + m.translateX / 20.0, y = b * p.x() + d * p.y() + m.translateY / 20.0;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

// A null rectangle means no bounds and is skipped, so the other side comes back unchanged.
QRectF unite(const QRectF& a, const QRectF& b) {
    if (a.isNull()) return b;
    if (b.isNull()) return a;
    return a.united(b);
}

QRectF clipBounds(const Clip& clip, int nesting);

// Gives one display-list entry's box in its parent's pixel space. For a nested clip this is the
// union of its children, and for a shape, text, edit text or morph shape it is the declared
// bounds, mapped through the entry's matrix. Other characters, and anything deeper than
// kMaxNesting, give a null rectangle, and that cut-off also ends recursion through deep clip
// trees.
QRectF objectBounds(const DisplayObject& obj, int nesting) {
    if (nesting > Timeline::kMaxNesting) return {};
    QRectF r;
    if (obj.clip) {
        r = clipBounds(*obj.clip, nesting + 1);
    } else if (obj.character) {
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(*c)>;
                if constexpr (std::is_same_v<T, DefineShape> || std::is_same_v<T, DefineText> ||
                              std::is_same_v<T, DefineEditText> || std::is_same_v<T, DefineMorphShape>)
                    r = pixels(c->bounds);
            },
            *obj.character);
    }
    // A null box passes through unmapped so that it stays empty instead of becoming a box at the
    // translation.
    return r.isNull() ? r : mapped(obj.matrix, r);
}

// This is the union over every display-list entry, so an empty clip gives a null rectangle. The
// nesting value passes through unchanged because objectBounds adds one when it descends into a
// clip.
QRectF clipBounds(const Clip& clip, int nesting) {
    QRectF r;
    for (const auto& [depth, obj] : clip.displayList) r = unite(r, objectBounds(obj, nesting));
    return r;
}

}  // namespace

// The label is lowercased before lookup. An unknown label leaves the clip where it is and returns
// false.
bool Timeline::Target::gotoLabel(const QString& label) {
    const auto it = clip_->frames->labels.find(label.toLower());
    if (it == clip_->frames->labels.end()) return false;
    timeline_.seek(clip_, it->second);
    return true;
}

// Only entries that hold a clip are considered, and names are compared without regard to case.
// When names repeat, the first match in display-list iteration order wins.
std::shared_ptr<Clip> Timeline::Target::child(const QString& name) const {
    for (auto& [depth, obj] : clip_->displayList)
        if (obj.clip && obj.name.compare(name, Qt::CaseInsensitive) == 0) return obj.clip;
    return nullptr;
}

// Walks a path whose parts are separated by slash, dot or colon, starting from this clip, or from
// the root when the path starts with a slash. Each part moves to the root or the parent, stays on
// this, or descends to a named child clip, and any step that finds nothing returns null. Example:
// '/a/b' goes root, then a, then a's child b. An empty path returns a Target for this same clip.
std::unique_ptr<Avm1Target> Timeline::Target::resolve(const QString& path) {
    std::shared_ptr<Clip> at = clip_;
    const QString rest = path.trimmed();
    if (rest.startsWith(u'/')) at = timeline_.root_;
    for (const QString& part : rest.split(QRegularExpression(QStringLiteral("[/.:]")), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("_root") || part == QLatin1String("_level0")) {
            at = timeline_.root_;
        } else if (part == QLatin1String("_parent") || part == QLatin1String("..")) {
            // The root has no parent, so this step gives null there and the whole resolve fails.
            at = at->parent.lock();
        } else if (part != QLatin1String("this")) {
            at = Target(timeline_, at).child(part);
        }
        if (!at) return nullptr;
    }
    return std::make_unique<Target>(timeline_, at);
}

// Linear search comparing shared pointers. It also gives null when the clip is no longer listed in
// its parent.
DisplayObject* Timeline::Target::placement() const {
    std::shared_ptr<Clip> p = clip_->parent.lock();
    if (!p) return nullptr;
    for (auto& [depth, obj] : p->displayList)
        if (obj.clip == clip_) return &obj;
    return nullptr;
}

// The script depth is the display-list key minus kScriptDepthBase. The root reports
// -kScriptDepthBase as if it sat at key 0, and a clip missing from its parent's list reports 0.
int Timeline::Target::depth() const {
    std::shared_ptr<Clip> p = clip_->parent.lock();
    if (!p) return -kScriptDepthBase;
    for (auto& [depth, obj] : p->displayList)
        if (obj.clip == clip_) return int(depth) - kScriptDepthBase;
    return 0;
}

// Climbs parents up to the root and collects each placement name, leaving an empty segment for
// unnamed steps. For clip b inside a, slash mode gives '/a/b' and the root gives '/'. Dotted mode
// gives '_level0.a.b' and '_level0'.
QString Timeline::Target::path(bool slash) const {
    QStringList names;
    for (std::shared_ptr<Clip> c = clip_; c; c = c->parent.lock()) {
        if (c == timeline_.root_) break;
        const DisplayObject* d = Target(timeline_, c).placement();
        names.prepend(d ? d->name : QString());
    }
    if (slash) return u'/' + names.join(u'/');
    names.prepend(QStringLiteral("_level0"));
    return names.join(u'.');
}

avm1::Value Timeline::Target::property(int index) const {
    // A clip without a placement reads a default-constructed Matrix, alpha 100 and visible true.
    const DisplayObject* d = placement();
    const Matrix m = d ? d->matrix : Matrix{};
    const double a = m.scaleX / 65536.0, b = m.rotateSkew0 / 65536.0, c = m.rotateSkew1 / 65536.0,
                 dd = m.scaleY / 65536.0;
    // Rounds to three decimals to hide fixed-point noise: 65537/65536 as a percentage is
    // 100.0015…, which reads as 100.002.
    auto rounded = [](double v) { return std::round(v * 1000) / 1000; };
    switch (index) {
    case 0: return avm1::Value(m.translateX / 20.0);
    case 1: return avm1::Value(m.translateY / 20.0);
    // The horizontal scale percentage is the length of the matrix's first column, so scaleX 65536
    // with rotateSkew0 0 reads 100.
    case 2: return avm1::Value(rounded(std::sqrt(a * a + b * b) * 100));
    // The vertical scale percentage is the length of the second column.
    case 3: return avm1::Value(rounded(std::sqrt(c * c + dd * dd) * 100));
    // Frames are zero-based inside the clip and reported one-based.
    case 4: return avm1::Value(double(clip_->current + 1));
    case 5:
    case 12: return avm1::Value(double(clip_->frameCount()));
    // The 256-based alpha multiplier becomes a percentage, so 256 reads 100.
    case 6: return avm1::Value(d ? d->colorTransform.aMult / 2.56 : 100.0);
    case 7: return avm1::Value(d ? d->visible : true);
    // Width and height use the box in the parent's space, so they include this clip's own scale
    // and rotation.
    case 8: return avm1::Value(rounded(bounds(false).width()));
    case 9: return avm1::Value(rounded(bounds(false).height()));
    // Rotation in degrees is the first column's angle, so a = 0 and b = 1 give 90.
    case 10: return avm1::Value(std::atan2(b, a) * 180 / M_PI);
    case 11: return avm1::Value(path(true));
    case 13: return avm1::Value(d ? d->name : QString());
    // The indices from here on return fixed values, and unknown indices read 0.
    case 14: return avm1::Value(QString());
    case 15: return avm1::Value(QStringLiteral("file:///"));
    case 16: return avm1::Value(1.0);
    case 17: return avm1::Value();
    case 18: return avm1::Value(5.0);
    case 19: return avm1::Value(QStringLiteral("HIGH"));
    default: return avm1::Value(0.0);
    }
}

// Writes go to the clip's placement, so a clip without one, such as the root, is left alone. The
// matrix is first split into x scale, y scale, the first column's angle (rotation) and the second
// column's angle (skew). Scale writes change one part and rebuild all four fixed-point entries
// from the parts.
void Timeline::Target::setProperty(int index, const avm1::Value& v) {
    DisplayObject* d = placement();
    if (!d) return;
    const double x = timeline_.machine_->toNumber(v);
    Matrix& m = d->matrix;
    const double a = m.scaleX / 65536.0, b = m.rotateSkew0 / 65536.0, c = m.rotateSkew1 / 65536.0,
                 dd = m.scaleY / 65536.0;
    double xscale = std::sqrt(a * a + b * b), yscale = std::sqrt(c * c + dd * dd);
    double rotation = std::atan2(b, a);
    const double skew = std::atan2(-c, dd);
    auto rebuild = [&]() {
        m.scaleX = int32_t(std::lround(xscale * std::cos(rotation) * 65536));
        m.rotateSkew0 = int32_t(std::lround(xscale * std::sin(rotation) * 65536));
        m.rotateSkew1 = int32_t(std::lround(-yscale * std::sin(skew) * 65536));
        m.scaleY = int32_t(std::lround(yscale * std::cos(skew) * 65536));
    };
    // A NaN number is ignored, except for indices 7 and 13, which convert v themselves.
    if (std::isnan(x) && index != 7 && index != 13) return;
    switch (index) {
    // Pixels go back to twips with rounding, so 10.3 stores 206.
    case 0: m.translateX = int32_t(std::lround(x * 20)); break;
    case 1: m.translateY = int32_t(std::lround(x * 20)); break;
    case 2:
        // The percentage becomes a factor, so 50 gives 0.5, and rotation and skew are kept.
        xscale = x / 100;
        rebuild();
        break;
    case 3:
        yscale = x / 100;
        rebuild();
        break;
    case 6:
        // The percentage goes back to the 256-based multiplier, clamped to int16, so 50 stores
        // 128.
        d->colorTransform.aMult = int16_t(std::clamp(x * 2.56, -32768.0, 32767.0));
        d->colorTransform.hasMult = true;
        break;
    case 7: d->visible = timeline_.machine_->toBool(v); break;
    case 8:
    case 9: {
        // Size is measured in the clip's own unscaled space, so the new scale is the target
        // divided by the natural size: a clip 40 pixels wide set to 80 gets xscale 2. A clip with
        // no content keeps its matrix.
        const QRectF r = bounds(true);
        const double size = index == 8 ? r.width() : r.height();
        if (size <= 0) break;
        (index == 8 ? xscale : yscale) = x / size;
        rebuild();
        break;
    }
    case 10: {
        // The same angle change is added to both columns, so any skew between them is kept.
        // rebuild would leave the second column at its old angle.
        const double delta = x * M_PI / 180 - rotation;
        rotation += delta;
        const double s = skew + delta;
        m.scaleX = int32_t(std::lround(xscale * std::cos(rotation) * 65536));
        m.rotateSkew0 = int32_t(std::lround(xscale * std::sin(rotation) * 65536));
        m.rotateSkew1 = int32_t(std::lround(-yscale * std::sin(s) * 65536));
        m.scaleY = int32_t(std::lround(yscale * std::cos(s) * 65536));
        break;
    }
    case 13: d->name = timeline_.machine_->toString(v); break;
    default: break;
    }
}

QRectF Timeline::Target::bounds(bool local) const {
    // Measures the clip's contents in its own space, with the nesting count starting from the
    // clip's own nesting value. When local is false, the box is mapped through the placement
    // matrix into the parent's space.
    const QRectF r = clipBounds(*clip_, clip_->nesting);
    if (local) return r;
    const DisplayObject* d = placement();
    return d && !r.isNull() ? mapped(d->matrix, r) : r;
}

// Creates a clip from frames under this clip at a script depth, copying placement fields from like
// when one is given. Depths outside the 16-bit key range once kScriptDepthBase is added are
// refused, and any entry already at that key is replaced. Frame 0 of the new clip is applied at
// once and its playhead is left at 0.
std::shared_ptr<Clip> Timeline::Target::addChild(const QString& name, int depth, const FrameList* frames,
                                                 const DisplayObject* like) {
    std::shared_ptr<Clip> parent = clip_;
    const int at = depth + kScriptDepthBase;
    if (at < 0 || at > 0xffff) return nullptr;
    std::shared_ptr<Clip> made = timeline_.instantiate(parent, frames);
    if (!made) return nullptr;
    DisplayObject obj = like ? *like : DisplayObject{};
    obj.clip = made;
    obj.name = name;
    parent->displayList[uint16_t(at)] = obj;
    timeline_.applyFrame(made, 0, true);
    made->current = 0;
    return made;
}

// Makes a new instance of this clip's frames under the same parent, carrying over its matrix,
// colour transform and visibility, with the new name and depth. The root has no parent and cannot
// be duplicated.
std::shared_ptr<Clip> Timeline::Target::duplicate(const QString& name, int depth) {
    std::shared_ptr<Clip> parent = clip_->parent.lock();
    const DisplayObject* d = placement();
    if (!parent || !d) return nullptr;
    // Copied first because inserting into the parent's list can overwrite the entry d points to
    // when the depths are the same.
    const DisplayObject like = *d;
    return Target(timeline_, parent).addChild(name, depth, clip_->frames, &like);
}

std::shared_ptr<Clip> Timeline::Target::attach(const QString&, const QString&, int) {
    return nullptr;  // needs the movie's exported symbols
}

// Works like addChild, using the timeline's shared empty frame list and a default placement.
std::shared_ptr<Clip> Timeline::Target::createEmpty(const QString& name, int depth) {
    return addChild(name, depth, &timeline_.emptyFrames_, nullptr);
}

// Only entries at or above kScriptDepthBase are removed, so entries below that base stay. The root
// has no parent and is left alone.
void Timeline::Target::remove() {
    std::shared_ptr<Clip> parent = clip_->parent.lock();
    if (!parent) return;
    for (auto it = parent->displayList.begin(); it != parent->displayList.end(); ++it)
        if (it->second.clip == clip_ && it->first >= kScriptDepthBase) {
            parent->displayList.erase(it);
            return;
        }
}

// Moves this clip to a script depth. An entry already there takes this clip's old key, and
// otherwise the old key is freed. Example: a clip at key K moving to an occupied key J leaves the
// occupant at K and this clip at J. Out-of-range depths and moves to the same key do nothing.
void Timeline::Target::swapDepths(int depth) {
    std::shared_ptr<Clip> parent = clip_->parent.lock();
    const int to = depth + kScriptDepthBase;
    if (!parent || to < 0 || to > 0xffff) return;
    for (auto it = parent->displayList.begin(); it != parent->displayList.end(); ++it)
        if (it->second.clip == clip_) {
            const uint16_t from = it->first;
            if (from == to) return;
            // The entry is moved out before the map changes, and the iterator is not used after
            // that.
            DisplayObject mine = std::move(it->second);
            auto other = parent->displayList.find(uint16_t(to));
            if (other != parent->displayList.end()) {
                parent->displayList[from] = std::move(other->second);
            } else {
                parent->displayList.erase(from);
            }
            parent->displayList[uint16_t(to)] = std::move(mine);
            return;
        }
}

}  // namespace swf
