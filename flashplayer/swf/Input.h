#pragma once
// The mouse and the keyboard as a movie sees them. Positions are stage pixels; buttons (and clips
// with on(press) and the like) under the mouse go through their states and run the actions of the
// conditions each move sets off, keys run key-press conditions, Tab moves the focus between
// buttons and Enter or Space presses the focused one; clips' mouse and key handlers hear every
// event. Shapes are hit through `ShapeHits`, the one part that needs geometry.
#include "Timeline.h"

#include <memory>
#include <optional>

namespace swf {

class ShapeHits {
public:
    virtual ~ShapeHits() = default;
    // Whether (x, y), in twips in the shape's own space, lies on a shape or morph shape.
    virtual bool contains(const Character& shape, uint16_t ratio, double x, double y) = 0;
};

// A rectangle in stage pixels.
struct StageBox {
    double x = 0, y = 0, width = 0, height = 0;
};

class Input {
public:
    // Key codes as Key.getCode() gives them, for the keys Input itself handles.
    static constexpr int kTab = 9, kEnter = 13, kSpace = 32;

    Input(Timeline& timeline, std::unique_ptr<ShapeHits> shapes);
    ~Input();

    void mouseMove(double x, double y);
    void mouseDown(double x, double y);
    void mouseUp(double x, double y);
    // `character`: what the key types, 0 for none.
    void keyDown(int keyCode, char16_t character, bool shift = false);
    void keyUp(int keyCode, char16_t character);

    // Over a button or pressing one: the pointing hand.
    bool handCursor() const;
    // The button the keyboard has focused, when Tab put the focus there.
    std::optional<StageBox> focusBox() const;

private:
    struct Ref {
        std::weak_ptr<Clip> owner;
        uint16_t depth = 0;
        uint16_t characterId = 0;
        bool operator==(const Ref& o) const;
        explicit operator bool() const { return !owner.expired(); }
    };
    struct Affine;
    DisplayObject* resolve(const Ref& r) const;
    Ref buttonAt(double x, double y) const;
    Ref findButton(const std::shared_ptr<Clip>& clip, double x, double y, int nesting) const;
    bool covers(const DisplayObject& obj, double x, double y, int nesting) const;
    bool maskedOut(const Clip& clip, uint16_t depth, double x, double y, int nesting) const;
    void setPhase(const Ref& r, ButtonPhase to);
    bool runConditions(const Ref& r, uint16_t conditions, int keyCode);
    void followMouse();
    void broadcast(uint32_t clipEvent);
    std::vector<Ref> buttons() const;
    void moveFocus(bool backwards);
    std::optional<Affine> worldOf(const Ref& r) const;
    std::optional<StageBox> boxOf(const Ref& r) const;

    Timeline& timeline_;
    std::unique_ptr<ShapeHits> shapes_;
    double mouseX_ = -1e9, mouseY_ = -1e9;  // twips, in the main timeline's space
    bool down_ = false;
    Ref hovered_, pressed_, focused_;
};

}  // namespace swf
