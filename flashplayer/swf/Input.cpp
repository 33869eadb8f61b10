/*
 * Turns stage-pixel mouse positions and key codes into button phase changes and action runs. Hit
 * testing walks the display list from the top depth down, mapping the point into each object's
 * space with Affine and asking ShapeHits about shapes. A hit is a Ref, a weak handle that resolve
 * re-checks before every use. hovered_, pressed_ and focused_ track the buttons in play, every
 * phase change goes through setPhase, and clip handlers are reached separately by broadcast.
 */
#include "Input.h"

#include "ClipEvents.h"

#include <algorithm>
#include <cmath>

namespace swf {

// A movie's 2×3 matrix as doubles: (x, y) goes to (a·x + c·y + tx, b·x + d·y + ty).
struct Input::Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine of(const Matrix& m) {
        return {m.scaleX / 65536.0, m.rotateSkew0 / 65536.0, m.rotateSkew1 / 65536.0, m.scaleY / 65536.0,
                double(m.translateX), double(m.translateY)};
    }
    // This one first, then `outer`.
    Affine then(const Affine& o) const {
        // Composition applies this matrix, then o: scale 2 followed by a translation of 100 maps x
        // = 5 to 2·5 + 100 = 110.
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx,
                tx * o.b + ty * o.d + o.ty};
    }
    void map(double x, double y, double& outX, double& outY) const {
        outX = a * x + c * y + tx;
        outY = b * x + d * y + ty;
    }
    // Where a point of the outer space lies in this one; false when the matrix flattens everything.
    static bool toLocal(const Matrix& m, double x, double y, double& outX, double& outY) {
        const Affine f = of(m);
        const double det = f.a * f.d - f.b * f.c;
        // A determinant near zero, as for a clip scaled to 0, has no inverse, so such objects are
        // never hit.
        if (std::abs(det) < 1e-12) return false;
        x -= f.tx;
        y -= f.ty;
        outX = (f.d * x - f.c * y) / det;
        outY = (f.a * y - f.b * x) / det;
        return true;
    }
};

namespace {

const DefineButton* buttonOf(const DisplayObject& obj) {
    if (!obj.character) return nullptr;
    const auto* b = std::get_if<std::shared_ptr<const DefineButton>>(obj.character);
    return b ? b->get() : nullptr;
}

// The character's bounds in its own space, when it states them.
std::optional<Rect> boundsOf(const Character& c) {
    if (const auto* s = std::get_if<std::shared_ptr<const DefineShape>>(&c)) return (*s)->bounds;
    if (const auto* m = std::get_if<std::shared_ptr<const DefineMorphShape>>(&c)) return (*m)->bounds;
    if (const auto* e = std::get_if<std::shared_ptr<const DefineEditText>>(&c)) return (*e)->bounds;
    return std::nullopt;
}

// Buttons, and clips with on(press) and the like, which take the mouse like buttons.
bool interactive(const DisplayObject& obj) {
    return buttonOf(obj) || handlesAny(obj, ClipEvent::ButtonEvents | ClipEvent::KeyPress);
}

bool inside(const Rect& r, double x, double y) { return x >= r.xMin && x <= r.xMax && y >= r.yMin && y <= r.yMax; }

}  // namespace

bool Input::Ref::operator==(const Ref& o) const {
    // Two refs match when they name the same owning clip, depth and character; a different
    // character placed at the same depth is a different button.
    return owner.lock() == o.owner.lock() && depth == o.depth && characterId == o.characterId;
}

Input::Input(Timeline& timeline, std::unique_ptr<ShapeHits> shapes) : timeline_(timeline), shapes_(std::move(shapes)) {}
Input::~Input() = default;

DisplayObject* Input::resolve(const Ref& r) const {
    const std::shared_ptr<Clip> owner = r.owner.lock();
    if (!owner) return nullptr;
    const auto it = owner->displayList.find(r.depth);
    // The ref goes stale when the owner is gone, the depth is empty or holds another character, or
    // the object no longer takes the mouse.
    if (it == owner->displayList.end() || it->second.characterId != r.characterId || !interactive(it->second))
        return nullptr;
    return &it->second;
}

bool Input::covers(const DisplayObject& obj, double x, double y, int nesting) const {
    if (!obj.character || !obj.visible || nesting > Timeline::kMaxNesting) return false;
    double lx = 0, ly = 0;
    if (!Affine::toLocal(obj.matrix, x, y, lx, ly)) return false;
    const Character& c = *obj.character;
    if (std::holds_alternative<std::shared_ptr<const DefineShape>>(c) ||
        std::holds_alternative<std::shared_ptr<const DefineMorphShape>>(c))
        return shapes_->contains(c, obj.ratio, lx, ly);
    if (const auto* text = std::get_if<std::shared_ptr<const DefineText>>(&c)) {
        double tx = 0, ty = 0;
        // Text records carry their own matrix, so the point is mapped a second time before the
        // bounds test.
        return Affine::toLocal((*text)->matrix, lx, ly, tx, ty) && inside((*text)->bounds, tx, ty);
    }
    if (const std::optional<Rect> b = boundsOf(c)) return inside(*b, lx, ly);
    if (const DefineButton* button = buttonOf(obj)) {
        // A button is hit through its Hit-state records, each placed as a temporary object with
        // the record's matrix; a record naming the button itself is skipped so it cannot recurse
        // into itself.
        for (const ButtonRecord* r : buttonRecords(*button, ButtonState::Hit)) {
            DisplayObject part;
            part.character = timeline_.movie().character(r->characterId);
            part.matrix = r->matrix;
            if (part.character != obj.character && covers(part, lx, ly, nesting + 1)) return true;
        }
        return false;
    }
    if (obj.clip) {
        // Mask layers (clipDepth set) are not hit themselves; a child counts only if it is covered
        // and no mask below it hides the point.
        for (const auto& [depth, child] : obj.clip->displayList)
            if (!child.clipDepth && covers(child, lx, ly, nesting + 1) && !maskedOut(*obj.clip, depth, lx, ly, nesting + 1))
                return true;
    }
    return false;
}

bool Input::maskedOut(const Clip& clip, uint16_t depth, double x, double y, int nesting) const {
    // The loop relies on the display list running in ascending depth, stopping at the depth being
    // tested.
    for (const auto& [maskDepth, mask] : clip.displayList) {
        if (maskDepth >= depth) break;
        // A mask hides everything up to its clipDepth: with a mask at depth 2 reaching 5, an
        // object at depth 4 is masked out wherever the mask does not cover the point.
        if (mask.clipDepth >= depth) {
            DisplayObject shown = mask;  // a mask works whether or not it is visible itself
            shown.visible = true;
            shown.clipDepth = 0;
            if (!covers(shown, x, y, nesting)) return true;
        }
    }
    return false;
}

Input::Ref Input::findButton(const std::shared_ptr<Clip>& clip, double x, double y, int nesting) const {
    if (nesting > Timeline::kMaxNesting) return {};
    // Reverse iteration visits the highest depth first, so the topmost button under the point
    // wins.
    for (auto it = clip->displayList.rbegin(); it != clip->displayList.rend(); ++it) {
        const auto& [depth, obj] = *it;
        if (!obj.character || !obj.visible || obj.clipDepth || maskedOut(*clip, depth, x, y, nesting)) continue;
        if (interactive(obj)) {
            // A clip that acts as a button takes the mouse for everything inside it.
            if (covers(obj, x, y, nesting)) return {clip, depth, obj.characterId};
        } else if (obj.clip) {
            double lx = 0, ly = 0;
            if (!Affine::toLocal(obj.matrix, x, y, lx, ly)) continue;
            // Non-interactive clips are searched recursively in their own coordinates; an empty
            // Ref is false, so the search goes on to lower depths.
            if (Ref r = findButton(obj.clip, lx, ly, nesting + 1)) return r;
        }
    }
    return {};
}

Input::Ref Input::buttonAt(double x, double y) const { return findButton(timeline_.rootClip(), x, y, 0); }

bool Input::runConditions(const Ref& r, uint16_t conditions, int keyCode) {
    const DisplayObject* obj = resolve(r);
    if (!obj) return false;
    const DefineButton* button = buttonOf(*obj);
    if (!button) {
        // A clip's own handlers run on the clip itself.
        const std::shared_ptr<Clip> clip = obj->clip;
        // Button conditions are translated to clip events, and any KeyPress block with the same
        // key code also runs.
        const std::vector<const QByteArray*> blocks = clipEventActions(*obj, clipEventsOf(conditions), keyCode);
        if (!blocks.empty()) timeline_.runActions(clip, blocks);
        return !blocks.empty();
    }
    std::vector<const QByteArray*> blocks;
    for (const ButtonAction& a : button->actions) {
        const uint16_t c = actionConditions(*button, a);
        // 0x1ff keeps the nine mouse condition bits; the key code sits above them (keyPress shifts
        // right by 9), so it is compared whole.
        if ((c & conditions & 0x1ff) || (keyCode && ButtonCondition::keyPress(c) == keyCode)) blocks.push_back(&a.actions);
    }
    // Button actions run on the timeline that holds the button.
    if (blocks.empty()) return false;
    timeline_.runActions(r.owner.lock(), blocks);
    return true;
}

void Input::setPhase(const Ref& r, ButtonPhase to) {
    DisplayObject* obj = resolve(r);
    // An empty or stale ref resolves to null and makes this a no-op.
    if (!obj) return;
    const DefineButton* button = buttonOf(*obj);
    const uint16_t conditions = transitionConditions(obj->buttonPhase, to, button && button->trackAsMenu);
    // The new phase is stored before the actions run, since they may change or remove the object;
    // obj is not used afterwards.
    obj->buttonPhase = to;
    runConditions(r, conditions, 0);
}

void Input::followMouse() {
    const Ref hit = buttonAt(mouseX_, mouseY_);
    // While pressed, only the pressed button follows the mouse. Leaving it fires DragOut, or
    // MenuDragOut and a drop to Idle for a menu button. Coming back fires DragOver, and the
    // hovered button is left alone until release.
    if (down_) {
        const DisplayObject* obj = resolve(pressed_);
        if (!obj) return;
        const bool menu = buttonOf(*obj) && buttonOf(*obj)->trackAsMenu;
        if (obj->buttonPhase == ButtonPhase::OverDown && !(hit == pressed_))
            setPhase(pressed_, menu ? ButtonPhase::Idle : ButtonPhase::OutDown);
        else if (obj->buttonPhase != ButtonPhase::OverDown && hit == pressed_)
            setPhase(pressed_, ButtonPhase::OverDown);
        return;
    }
    const DisplayObject* was = resolve(hovered_);
    // A button that a jump put back in place under the mouse is a new one: it is rolled over again.
    if (hit == hovered_ && was && was->buttonPhase != ButtonPhase::Idle) return;
    // Roll out the old button before rolling over the new one; when hit is empty the OverUp call
    // does nothing.
    if (was && !(hit == hovered_)) setPhase(hovered_, ButtonPhase::Idle);
    hovered_ = hit;
    setPhase(hit, ButtonPhase::OverUp);
}

void Input::broadcast(uint32_t event) {
    // Every clip that listens hears it, wherever the mouse is; the list is taken first since
    // the handlers may change it.
    std::vector<std::pair<std::weak_ptr<Clip>, std::vector<const QByteArray*>>> listeners;
    std::vector<std::pair<std::shared_ptr<Clip>, int>> todo{{timeline_.rootClip(), 0}};
    while (!todo.empty()) {
        auto [clip, nesting] = todo.back();
        todo.pop_back();
        for (const auto& [depth, obj] : clip->displayList) {
            if (!obj.clip || nesting >= Timeline::kMaxNesting) continue;
            if (std::vector<const QByteArray*> blocks = clipEventActions(obj, event); !blocks.empty())
                listeners.emplace_back(obj.clip, std::move(blocks));
            todo.push_back({obj.clip, nesting + 1});
        }
    }
    for (const auto& [clip, blocks] : listeners)
        if (const std::shared_ptr<Clip> alive = clip.lock()) timeline_.runActions(alive, blocks);
}

void Input::mouseMove(double x, double y) {
    const Rect& stage = timeline_.movie().header.frameSize;
    // Pixels become twips (×20) offset by the stage origin: pixel (10, 5) with a frame starting at
    // (0, 0) is (200, 100).
    const double tx = x * 20 + stage.xMin, ty = y * 20 + stage.yMin;
    // MouseMove is heard only on a real change, but followMouse runs every time, since the display
    // list under a still mouse may have changed.
    if (tx != mouseX_ || ty != mouseY_) {
        mouseX_ = tx;
        mouseY_ = ty;
        broadcast(ClipEvent::MouseMove);
    }
    followMouse();
}

void Input::mouseDown(double x, double y) {
    mouseMove(x, y);
    broadcast(ClipEvent::MouseDown);
    down_ = true;
    focused_ = {};  // the mouse takes over from the keyboard
    pressed_ = resolve(hovered_) ? hovered_ : Ref{};
    setPhase(pressed_, ButtonPhase::OverDown);
}

void Input::mouseUp(double x, double y) {
    mouseMove(x, y);
    broadcast(ClipEvent::MouseUp);
    down_ = false;
    const Ref pressed = std::exchange(pressed_, {});
    if (const DisplayObject* obj = resolve(pressed)) {
        // Released over the button, OverDown to OverUp fires Release. Released away, OutDown to
        // Idle fires ReleaseOutside; a menu button already at Idle fires nothing. hovered_ is then
        // cleared so followMouse rolls over whatever lies under the mouse anew.
        if (obj->buttonPhase == ButtonPhase::OverDown) {
            setPhase(pressed, ButtonPhase::OverUp);
        } else {
            setPhase(pressed, ButtonPhase::Idle);
            hovered_ = {};
        }
    }
    followMouse();
}

std::vector<Input::Ref> Input::buttons() const {
    std::vector<Ref> out;
    std::vector<std::pair<std::shared_ptr<Clip>, int>> todo{{timeline_.rootClip(), 0}};
    while (!todo.empty()) {
        auto [clip, nesting] = todo.back();
        todo.pop_back();
        for (const auto& [depth, obj] : clip->displayList) {
            if (!obj.visible) continue;
            // Interactive clips are listed and also searched, buttons are not; hidden objects and
            // everything inside them are left out.
            if (interactive(obj)) out.push_back({clip, depth, obj.characterId});
            if (obj.clip && !buttonOf(obj) && nesting < Timeline::kMaxNesting) todo.push_back({obj.clip, nesting + 1});
        }
    }
    return out;
}

void Input::keyDown(int keyCode, char16_t character, bool shift) {
    broadcast(ClipEvent::KeyDown);
    // A key that some button listens for goes to those buttons only.
    if (const int code = buttonKeyCode(keyCode, character)) {
        bool claimed = false;
        // runConditions comes first in the expression so every button is tried; with claimed on
        // the left, the first claim would short-circuit the rest.
        for (const Ref& r : buttons()) claimed = runConditions(r, 0, code) || claimed;
        if (claimed) return;
    }
    // Tab and the focus keys act only when no button claimed the key; Space has character 32, so a
    // button listening for Space takes it first.
    if (keyCode == kTab) {
        moveFocus(shift);
    } else if ((keyCode == kEnter || keyCode == kSpace) && resolve(focused_)) {
        const Ref focused = focused_;
        runConditions(focused, ButtonCondition::Press, 0);
        runConditions(focused, ButtonCondition::Release, 0);
    }
}

void Input::keyUp(int, char16_t) { broadcast(ClipEvent::KeyUp); }

std::optional<Input::Affine> Input::worldOf(const Ref& r) const {
    std::shared_ptr<Clip> clip = r.owner.lock();
    const DisplayObject* obj = resolve(r);
    if (!clip || !obj) return std::nullopt;
    Affine world = Affine::of(obj->matrix);
    // Each step up finds the parent's entry holding this clip by a linear search and appends its
    // matrix; a clip missing from its parent's list gives no result.
    while (const std::shared_ptr<Clip> parent = clip->parent.lock()) {
        const auto holder = std::find_if(parent->displayList.begin(), parent->displayList.end(),
                                         [&](const auto& entry) { return entry.second.clip == clip; });
        if (holder == parent->displayList.end()) return std::nullopt;
        world = world.then(Affine::of(holder->second.matrix));
        clip = parent;
    }
    return world;
}

std::optional<StageBox> Input::boxOf(const Ref& ref) const {
    const DisplayObject* obj = resolve(ref);
    const std::optional<Affine> world = worldOf(ref);
    if (!obj || !world) return std::nullopt;
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    if (!buttonOf(*obj)) return std::nullopt;  // clips have no bounds of their own to frame
    // The box is the union of the shown state's record bounds, each mapped at all four corners
    // through the record's matrix and then the world matrix, so rotation is covered.
    for (const ButtonRecord* r : buttonRecords(*buttonOf(*obj), shownState(obj->buttonPhase))) {
        const Character* c = timeline_.movie().character(r->characterId);
        const std::optional<Rect> b = c ? boundsOf(*c) : std::nullopt;
        if (!b) continue;
        const Affine toStage = Affine::of(r->matrix).then(*world);
        for (const auto& [cx, cy] : {std::pair{b->xMin, b->yMin}, {b->xMax, b->yMin}, {b->xMin, b->yMax}, {b->xMax, b->yMax}}) {
            double x = 0, y = 0;
            toStage.map(cx, cy, x, y);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    if (x0 > x1) return std::nullopt;
    const Rect& stage = timeline_.movie().header.frameSize;
    // Twips go back to pixels: a stage span from 200 to 400 twips with origin 0 gives x 10 and
    // width 10.
    return StageBox{(x0 - stage.xMin) / 20, (y0 - stage.yMin) / 20, (x1 - x0) / 20, (y1 - y0) / 20};
}

std::optional<StageBox> Input::focusBox() const { return boxOf(focused_); }

void Input::moveFocus(bool backwards) {
    // Tab goes through the buttons as they read: by rows from the top, then from the left.
    struct Stop {
        Ref ref;
        double y, x;
    };
    std::vector<Stop> stops;
    for (const Ref& r : buttons()) {
        const std::optional<StageBox> box = boxOf(r);
        if (box) stops.push_back({r, box->y, box->x});
    }
    if (stops.empty()) return;
    std::stable_sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    const auto at = std::find_if(stops.begin(), stops.end(), [&](const Stop& s) { return s.ref == focused_; });
    const int n = int(stops.size());
    int next = backwards ? n - 1 : 0;
    // The index wraps around: with 3 stops, forward from index 2 gives 0 and backward from 0 gives
    // (0 + 2) % 3 = 2; with no current focus it starts at the first or last stop.
    if (at != stops.end()) next = (int(at - stops.begin()) + (backwards ? n - 1 : 1)) % n;
    focused_ = stops[size_t(next)].ref;
}

bool Input::handCursor() const {
    if (down_) {
        const DisplayObject* obj = resolve(pressed_);
        return obj && obj->buttonPhase == ButtonPhase::OverDown;
    }
    return resolve(hovered_) != nullptr;
}

}  // namespace swf
