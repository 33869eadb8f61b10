/*
 * Plays the parsed movie frame by frame. FrameList::build splits a tag list into frames. Each Clip
 * (the root or a sprite instance) keeps a display list keyed by depth, which seek and applyFrame
 * rebuild by replaying PlaceObject and RemoveObject tags. Frame actions, clip events and
 * onEnterFrame calls are queued in actions_ and run in order by runQueuedActions under per-tick
 * caps. Sound events collect in sounds_ until takeSoundEvents. A caller must call advance once per
 * frame, or gotoFrame.
 */
#include "Timeline.h"

#include "Avm1.h"
#include "TimelineTarget.h"
#include "avm1/Machine.h"
#include "ClipEvents.h"


#include <algorithm>

namespace swf {

// Frames hold pointers into `tags`, so that vector must outlive the FrameList and stay unchanged.
// A label names the frame being built, and it is lower-cased; the first of two equal labels wins.
FrameList FrameList::build(const std::vector<Tag>& tags, int padTo) {
    FrameList f;
    std::vector<const Tag*> current;
    for (const Tag& t : tags) {
        if (std::holds_alternative<ShowFrame>(t)) {
            f.frames.push_back(std::move(current));
            current.clear();
        } else if (const auto* label = std::get_if<FrameLabel>(&t)) {
            f.labels.try_emplace(label->name.toLower(), int(f.frames.size()));
        } else if (std::holds_alternative<PlaceObject>(t) || std::holds_alternative<RemoveObject>(t) ||
                   std::holds_alternative<DoAction>(t) || std::holds_alternative<StartSound>(t) ||
                   std::holds_alternative<SoundStreamHead>(t) || std::holds_alternative<SoundStreamBlock>(t)) {
            current.push_back(&t);
        }
    }
    // Tags after the last ShowFrame form a final frame.
    if (!current.empty()) f.frames.push_back(std::move(current));
    // A header may promise more frames than the tags hold: those frames show what came last.
    while (int(f.frames.size()) < std::min(padTo, 16000)) f.frames.emplace_back();
    // Every list has at least one frame, so frameCount() is at least 1 and the clamp in seek stays
    // valid.
    if (f.frames.empty()) f.frames.emplace_back();
    return f;
}

Timeline::Timeline(std::shared_ptr<const Movie> movie, std::function<void(const QString&)> trace)
    : movie_(std::move(movie)) {
    // The machine reaches the timeline through a Target that its factory makes for each clip it
    // drives.
    machine_ = std::make_unique<avm1::Machine>(movie_->header.version, [this](const std::shared_ptr<Clip>& clip) {
        return std::make_unique<Target>(*this, clip);
    });
    machine_->setTraceSink(std::move(trace));
    emptyFrames_.frames.emplace_back();
    rootFrames_ = FrameList::build(movie_->tags, movie_->header.frameCount);
    root_->frames = &rootFrames_;
    // Frame 0 is applied with its actions queued, and only afterwards is it marked current. The
    // queue then runs once, so the first frame's scripts have run before the constructor returns.
    applyFrame(root_, 0, true);
    root_->current = 0;
    runQueuedActions();
}

Timeline::~Timeline() = default;


std::shared_ptr<Clip> Timeline::instantiate(const std::shared_ptr<Clip>& parent, const FrameList* frames) {
    // A sprite that places itself, directly or not, stops growing at a fixed depth.
    if (parent->nesting >= kMaxNesting || liveClips_ >= kMaxClips) return nullptr;
    // The clip adds itself to liveClips_ and removes itself on destruction, so the count falls as
    // instances are freed.
    auto clip = std::make_shared<Clip>(&liveClips_);
    clip->frames = frames;
    clip->nesting = parent->nesting + 1;
    clip->parent = parent;
    return clip;
}

// Built once per sprite id and cached. std::map nodes do not move, so the returned pointer stays
// valid as more sprites are added.
const FrameList* Timeline::framesOf(const DefineSprite& sprite) {
    auto it = spriteFrames_.find(sprite.id);
    if (it == spriteFrames_.end()) it = spriteFrames_.emplace(sprite.id, FrameList::build(sprite.tags, 0)).first;
    return &it->second;
}

std::shared_ptr<Clip> Timeline::place(const std::shared_ptr<Clip>& clipPtr, const PlaceObject& p) {
    Clip& clip = *clipPtr;
    auto existing = clip.displayList.find(p.depth);
    // A move onto an empty depth without a character does nothing.
    if (p.isMove && existing == clip.displayList.end() && !p.characterId) return nullptr;
    // A new instance is made for a fresh placement with a character, for a move onto an empty
    // depth, or for a move to a different character. A move with the same character keeps the
    // instance and only updates its properties.
    const bool replace = p.characterId && (!p.isMove || existing == clip.displayList.end() ||
                                           existing->second.characterId != *p.characterId);
    DisplayObject& obj = clip.displayList[p.depth];
    if (!p.isMove) obj = DisplayObject{};
    std::shared_ptr<Clip> made;
    if (replace) {
        // Every new instance has a name, its own or the next default one.
        obj.name = QStringLiteral("instance%1").arg(++instances_);
        obj.characterId = *p.characterId;
        obj.character = movie_->character(obj.characterId);
        obj.clip.reset();
        if (obj.character) {
            if (const auto* sprite = std::get_if<std::shared_ptr<const DefineSprite>>(obj.character)) {
                obj.clip = instantiate(clipPtr, framesOf(**sprite));
                made = obj.clip;
                if (obj.clip) {
                    // This points into the PlaceObject, which lives in the movie that movie_ keeps
                    // alive.
                    obj.clipActions = p.clipActions.empty() ? nullptr : &p.clipActions;
                    queueClipEvent(obj, ClipEvent::Load);  // before the clip's own first frame
                }
            }
        }
    }
    if (p.matrix) obj.matrix = *p.matrix;
    if (p.colorTransform) obj.colorTransform = *p.colorTransform;
    if (p.ratio) obj.ratio = *p.ratio;
    if (p.clipDepth) obj.clipDepth = *p.clipDepth;
    if (p.name) obj.name = *p.name;
    if (p.blendMode) obj.blendMode = *p.blendMode;
    if (p.filters) obj.filters = *p.filters;
    // Unlike the optional fields, visibility is set on every placement.
    obj.visible = p.visible;
    return made;
}

void Timeline::applyFrame(const std::shared_ptr<Clip>& clipPtr, int frame, bool runActions) {
    Clip& clip = *clipPtr;
    if (frame < 0 || frame >= clip.frameCount()) return;
    // Clips placed on this frame start after the frame's own actions are queued.
    std::vector<std::shared_ptr<Clip>> placed;
    for (const Tag* t : clip.frames->frames[size_t(frame)]) {
        if (const auto* p = std::get_if<PlaceObject>(t)) {
            if (auto made = place(clipPtr, *p)) placed.push_back(std::move(made));
        } else if (const auto* r = std::get_if<RemoveObject>(t)) {
            clip.displayList.erase(r->depth);
        } else if (const auto* a = std::get_if<DoAction>(t)) {
            // When frames are replayed during a seek, their actions are skipped.
            if (!runActions) continue;
            if (!a->initSpriteId) actions_.push_back({clipPtr, &a->actions, {}});
            // A sprite's set-up actions run once, on the main timeline, before the frame's own.
            else if (initialised_.insert(*a->initSpriteId).second) actions_.insert(actions_.begin(), {root_, &a->actions, {}});
        } else if (const auto* s = std::get_if<StartSound>(t)) {
            if (runActions) sounds_.push_back({SoundEvent::Kind::Start, s->soundId, s->info, {}, {}});
        } else if (const auto* h = std::get_if<SoundStreamHead>(t)) {
            // Stream heads are recorded even on replayed frames; blocks and StartSound only on the
            // frame shown. Only the root's stream is kept.
            if (clipPtr == root_) sounds_.push_back({SoundEvent::Kind::StreamHead, 0, {}, *h, {}});
        } else if (const auto* b = std::get_if<SoundStreamBlock>(t)) {
            if (runActions && clipPtr == root_) sounds_.push_back({SoundEvent::Kind::StreamBlock, 0, {}, {}, b->data});
        }
    }
    // New children apply their first frame after the parent's tags, so their actions queue behind
    // the parent's.
    for (const auto& child : placed) {
        applyFrame(child, 0, true);
        child->current = 0;
    }
}

void Timeline::seek(const std::shared_ptr<Clip>& clipPtr, int frame) {
    Clip& clip = *clipPtr;
    // Example: frame 99 of a 10-frame clip becomes 9.
    frame = std::clamp(frame, 0, clip.frameCount() - 1);
    if (frame == clip.current) return;
    if (frame < clip.current) {
        // Going back rebuilds the display list from the first frame; what scripts made stays.
        std::erase_if(clip.displayList, [](const auto& entry) { return entry.first < kScriptDepthBase; });
        clip.current = -1;
    }
    // Only the target frame runs actions and sounds. Going from frame 2 to 5 replays 3 and 4
    // silently, then runs 5.
    for (int f = clip.current + 1; f <= frame; ++f) applyFrame(clipPtr, f, f == frame);
    clip.current = frame;
}

void Timeline::gotoFrame(int frame) {
    // Each jump starts a fresh action budget.
    actionRuns_ = 0;
    instructions_ = 0;
    seek(root_, frame);
    runQueuedActions();
}

bool Timeline::gotoLabel(const QString& label) {
    // Labels are stored lower-cased, so the match ignores case.
    const auto it = rootFrames_.labels.find(label.toLower());
    if (it == rootFrames_.labels.end()) return false;
    gotoFrame(it->second);
    return true;
}

void Timeline::advanceClip(const std::shared_ptr<Clip>& clipPtr) {
    Clip& clip = *clipPtr;
    if (!clip.playing || clip.frameCount() <= 1) return;
    const int next = clip.current + 1;
    if (next < clip.frameCount()) {
        seek(clipPtr, next);
    } else if (clipPtr != root_ || loop_) {
        seek(clipPtr, 0);
    } else {
        clip.playing = false;
    }
}

void Timeline::advanceChildren(Clip& clip) {
    // Depth-first: a clip's children move on before the clip itself, and each sprite instance gets
    // its EnterFrame clip events queued first.
    for (auto& [depth, obj] : clip.displayList) {
        if (!obj.clip) continue;
        const std::shared_ptr<Clip> child = obj.clip;  // stays alive while it moves on
        advanceChildren(*child);
        queueClipEvent(obj, ClipEvent::EnterFrame);
        advanceClip(child);
    }
}

void Timeline::queueEnterFrame(const std::shared_ptr<Clip>& clip) {
    for (auto& [depth, obj] : clip->displayList)
        if (obj.clip) queueEnterFrame(obj.clip);
    // Children are queued before their parent. Only clips that already have a script object with
    // an onEnterFrame member are queued.
    if (clip->object && machine_->has(clip->object, QStringLiteral("onEnterFrame")))
        actions_.push_back({clip, nullptr, QStringLiteral("onEnterFrame")});
}

void Timeline::queueClipEvent(const DisplayObject& obj, uint32_t event) {
    for (const QByteArray* code : clipEventActions(obj, event)) actions_.push_back({obj.clip, code, {}});
}

// Order of one tick: onEnterFrame handlers are queued, sprites move on, the root moves on, and
// then everything queued runs.
void Timeline::advance() {
    actionRuns_ = 0;
    instructions_ = 0;
    queueEnterFrame(root_);
    advanceChildren(*root_);
    advanceClip(root_);
    runQueuedActions();
    const double fps = movie_->header.framesPerSecond();
    // The machine is told the elapsed milliseconds: 24 fps gives 1000 / 24 ≈ 41.7. A rate of 0
    // falls back to 12 fps, about 83.3.
    machine_->tick(fps > 0 ? 1000.0 / fps : 1000.0 / 12);
}

void Timeline::runQueuedActions() {
    // Actions may jump to frames with actions of their own; a tick runs a bounded number of blocks.
    while (!actions_.empty() && actionRuns_ < 1000 && instructions_ < kMaxInstructionsPerTick) {
        // The entry is copied out before it is erased, because erasing from the front moves the
        // rest.
        const QueuedAction a = actions_.front();
        actions_.erase(actions_.begin());
        ++actionRuns_;
        std::shared_ptr<Clip> clip = a.clip.lock();
        // A clip removed since its action was queued is skipped.
        if (!clip) continue;
        if (!a.code) {
            // A null code means calling the named handler on the clip's script object.
            instructions_ += machine_->invoke(avm1::Value(machine_->clipObject(clip)), a.handler);
            continue;
        }
        Target target(*this, std::move(clip));
        instructions_ += Avm1::run(*a.code, target, movie_->header.version);
    }
    actions_.clear();
}

void Timeline::runActions(const std::shared_ptr<Clip>& clip, const std::vector<const QByteArray*>& blocks) {
    // Events outside the frame loop get their own budget.
    actionRuns_ = 0;
    instructions_ = 0;
    for (const QByteArray* code : blocks) actions_.push_back({clip, code, {}});
    runQueuedActions();
}

std::vector<SoundEvent> Timeline::takeSoundEvents() {
    std::vector<SoundEvent> out;
    // The swap hands the events over and leaves sounds_ empty for the next frame.
    out.swap(sounds_);
    return out;
}

}  // namespace swf
