#pragma once
// Plays a parsed movie: the display list of every frame, sprites with timelines of their own,
// frame actions steering them, the loop flag. Time is whatever calls advance() once per frame,
// so that a test steps frames exactly.
#include "Buttons.h"
#include "SwfTypes.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <vector>

namespace swf {

namespace avm1 {
class Machine;
class Object;
}

struct Clip;

struct DisplayObject {
    uint16_t characterId = 0;
    const Character* character = nullptr;
    Matrix matrix;
    ColorTransform colorTransform;
    uint16_t ratio = 0;
    uint16_t clipDepth = 0;
    QString name;
    bool visible = true;
    uint8_t blendMode = 0;
    std::vector<Filter> filters;
    std::shared_ptr<Clip> clip;  // sprites only
    ButtonPhase buttonPhase = ButtonPhase::Idle;  // buttons, and clips that act as buttons
    const std::vector<ClipAction>* clipActions = nullptr;  // sprites only; the movie owns them
};

// The frames of one timeline: its control tags split at each ShowFrame.
struct FrameList {
    std::vector<std::vector<const Tag*>> frames;
    std::map<QString, int> labels;
    // `padTo`: frames the header promises beyond the tags (the main timeline only).
    static FrameList build(const std::vector<Tag>& tags, int padTo);
};

struct SoundEvent {
    enum class Kind { Start, StreamHead, StreamBlock };
    Kind kind = Kind::Start;
    uint16_t soundId = 0;
    SoundInfo info;
    SoundStreamHead head;
    QByteArray block;
};

struct Clip {
    explicit Clip(int* live = nullptr) : live_(live) {
        if (live_) ++*live_;
    }
    ~Clip() {
        if (live_) --*live_;
    }
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;
    const FrameList* frames = nullptr;
    int current = -1;  // from 0; -1 before the first frame
    bool playing = true;
    int nesting = 0;
    std::weak_ptr<Clip> parent;  // owns this clip through its display list
    std::map<uint16_t, DisplayObject> displayList;
    std::shared_ptr<avm1::Object> object;  // what scripts see; made when a script first needs it
    int frameCount() const { return frames ? int(frames->frames.size()) : 0; }

private:
    int* live_;
};

class Timeline {
public:
    static constexpr int kMaxNesting = 32;
    static constexpr int kMaxClips = 4000;             // sprite instances alive at once
    static constexpr int kMaxInstructionsPerTick = 200000;
    static constexpr int kScriptDepthBase = 16384;  // depth 0 of scripts; the timeline's own lie below

    // `trace` takes the lines scripts trace, from the first frame on.
    explicit Timeline(std::shared_ptr<const Movie> movie, std::function<void(const QString&)> trace = {});
    ~Timeline();

    const Movie& movie() const { return *movie_; }
    std::shared_ptr<const Movie> moviePtr() const { return movie_; }
    const Clip& root() const { return *root_; }
    avm1::Machine& machine() { return *machine_; }
    // For the mouse and the keyboard, which change buttons' states and run their actions.
    const std::shared_ptr<Clip>& rootClip() { return root_; }

    int frameCount() const { return root_->frameCount(); }
    int currentFrame() const { return root_->current; }
    bool isPlaying() const { return root_->playing; }
    bool loop() const { return loop_; }
    void setLoop(bool on) { loop_ = on; }

    void play() { root_->playing = true; }
    void stop() { root_->playing = false; }
    // Shows frame `frame` (from 0, clamped) of the main timeline and runs its actions.
    void gotoFrame(int frame);
    bool gotoLabel(const QString& label);
    // One tick at the frame rate: the main timeline and every playing sprite move on one frame.
    void advance();

    std::vector<SoundEvent> takeSoundEvents();
    // Runs action blocks outside the frame loop (buttons, clip events) on `clip`, with a tick's budget.
    void runActions(const std::shared_ptr<Clip>& clip, const std::vector<const QByteArray*>& blocks);

private:
    class Target;
    void seek(const std::shared_ptr<Clip>& clip, int frame);
    void applyFrame(const std::shared_ptr<Clip>& clip, int frame, bool runActions);
    // The sprite instance it makes, if any, not yet on its first frame.
    std::shared_ptr<Clip> place(const std::shared_ptr<Clip>& clip, const PlaceObject& p);
    void advanceClip(const std::shared_ptr<Clip>& clip);
    void advanceChildren(Clip& clip);
    void queueEnterFrame(const std::shared_ptr<Clip>& clip);
    // A sprite's new instance under `parent`, on its first frame; null past the caps.
    std::shared_ptr<Clip> instantiate(const std::shared_ptr<Clip>& parent, const FrameList* frames);
    void queueClipEvent(const DisplayObject& obj, uint32_t event);
    void runQueuedActions();
    const FrameList* framesOf(const DefineSprite& sprite);

    std::shared_ptr<const Movie> movie_;
    FrameList rootFrames_;
    std::map<uint16_t, FrameList> spriteFrames_;
    int liveClips_ = 0;  // before root_: the clips count themselves out when they go
    std::shared_ptr<Clip> root_ = std::make_shared<Clip>(&liveClips_);
    std::unique_ptr<avm1::Machine> machine_;
    FrameList emptyFrames_;  // the one empty frame of clips that scripts make
    bool loop_ = true;
    struct QueuedAction {
        std::weak_ptr<Clip> clip;
        const QByteArray* code;  // null: call the clip's `handler`
        QString handler;
    };
    std::vector<QueuedAction> actions_;
    std::vector<SoundEvent> sounds_;
    std::set<uint16_t> initialised_;  // sprites whose set-up actions ran
    int instances_ = 0;
    int actionRuns_ = 0;
    int instructions_ = 0;
};

}  // namespace swf
