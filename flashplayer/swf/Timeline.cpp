#include "Timeline.h"

#include "Avm1.h"
#include "ClipEvents.h"

#include <QRegularExpression>

#include <algorithm>

namespace swf {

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
    if (!current.empty()) f.frames.push_back(std::move(current));
    // A header may promise more frames than the tags hold: those frames show what came last.
    while (int(f.frames.size()) < std::min(padTo, 16000)) f.frames.emplace_back();
    if (f.frames.empty()) f.frames.emplace_back();
    return f;
}

class Timeline::Target : public Avm1Target {
public:
    Target(Timeline& t, std::shared_ptr<Clip> c) : timeline_(t), clipPtr_(std::move(c)), clip_(*clipPtr_) {}
    void play() override { clip_.playing = true; }
    void stop() override { clip_.playing = false; }
    void gotoFrame(int frame) override { timeline_.seek(clipPtr_, frame); }
    bool gotoLabel(const QString& label) override {
        const auto it = clip_.frames->labels.find(label.toLower());
        if (it == clip_.frames->labels.end()) return false;
        timeline_.seek(clipPtr_, it->second);
        return true;
    }
    int currentFrame() const override { return clip_.current; }
    int frameCount() const override { return clip_.frameCount(); }
    QHash<QString, QString>& variables() override { return clip_.variables; }
    std::unique_ptr<Avm1Target> resolve(const QString& path) override {
        std::shared_ptr<Clip> at = clipPtr_;
        QString rest = path.trimmed();
        if (rest.startsWith(u'/')) at = timeline_.root_;
        for (const QString& part : rest.split(QRegularExpression(QStringLiteral("[/.:]")), Qt::SkipEmptyParts)) {
            if (part == QLatin1String("_root") || part == QLatin1String("_level0")) {
                at = timeline_.root_;
            } else if (part == QLatin1String("_parent") || part == QLatin1String("..")) {
                at = at->parent.lock();
            } else if (part != QLatin1String("this")) {
                std::shared_ptr<Clip> child;
                for (auto& [depth, obj] : at->displayList)
                    if (obj.clip && obj.name.compare(part, Qt::CaseInsensitive) == 0) child = obj.clip;
                at = child;
            }
            if (!at) return nullptr;
        }
        return std::make_unique<Target>(timeline_, at);
    }

private:
    Timeline& timeline_;
    std::shared_ptr<Clip> clipPtr_;
    Clip& clip_;
};

Timeline::Timeline(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {
    rootFrames_ = FrameList::build(movie_->tags, movie_->header.frameCount);
    root_->frames = &rootFrames_;
    applyFrame(root_, 0, true);
    root_->current = 0;
    runQueuedActions();
}

Timeline::~Timeline() = default;

const FrameList* Timeline::framesOf(const DefineSprite& sprite) {
    auto it = spriteFrames_.find(sprite.id);
    if (it == spriteFrames_.end()) it = spriteFrames_.emplace(sprite.id, FrameList::build(sprite.tags, 0)).first;
    return &it->second;
}

void Timeline::place(const std::shared_ptr<Clip>& clipPtr, const PlaceObject& p) {
    Clip& clip = *clipPtr;
    auto existing = clip.displayList.find(p.depth);
    if (p.isMove && existing == clip.displayList.end() && !p.characterId) return;
    const bool replace = p.characterId && (!p.isMove || existing == clip.displayList.end() ||
                                           existing->second.characterId != *p.characterId);
    DisplayObject& obj = clip.displayList[p.depth];
    if (!p.isMove) obj = DisplayObject{};
    if (replace) {
        obj.characterId = *p.characterId;
        obj.character = movie_->character(obj.characterId);
        obj.clip.reset();
        if (obj.character) {
            if (const auto* sprite = std::get_if<std::shared_ptr<const DefineSprite>>(obj.character)) {
                // A sprite that places itself, directly or not, stops growing at a fixed depth.
                if (clip.nesting < kMaxNesting && liveClips_ < kMaxClips) {
                    obj.clip = std::make_shared<Clip>(&liveClips_);
                    obj.clip->frames = framesOf(**sprite);
                    obj.clip->nesting = clip.nesting + 1;
                    obj.clip->parent = clipPtr;
                    obj.clipActions = p.clipActions.empty() ? nullptr : &p.clipActions;
                    queueClipEvent(obj, ClipEvent::Load);  // before the clip's own first frame
                    applyFrame(obj.clip, 0, true);
                    obj.clip->current = 0;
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
    obj.visible = p.visible;
}

void Timeline::applyFrame(const std::shared_ptr<Clip>& clipPtr, int frame, bool runActions) {
    Clip& clip = *clipPtr;
    if (frame < 0 || frame >= clip.frameCount()) return;
    for (const Tag* t : clip.frames->frames[size_t(frame)]) {
        if (const auto* p = std::get_if<PlaceObject>(t)) {
            place(clipPtr, *p);
        } else if (const auto* r = std::get_if<RemoveObject>(t)) {
            clip.displayList.erase(r->depth);
        } else if (const auto* a = std::get_if<DoAction>(t)) {
            if (!runActions) continue;
            if (!a->initSpriteId) actions_.push_back({clipPtr, &a->actions});
            // A sprite's set-up actions run once, on the main timeline, before the frame's own.
            else if (initialised_.insert(*a->initSpriteId).second) actions_.insert(actions_.begin(), {root_, &a->actions});
        } else if (const auto* s = std::get_if<StartSound>(t)) {
            if (runActions) sounds_.push_back({SoundEvent::Kind::Start, s->soundId, s->info, {}, {}});
        } else if (const auto* h = std::get_if<SoundStreamHead>(t)) {
            if (clipPtr == root_) sounds_.push_back({SoundEvent::Kind::StreamHead, 0, {}, *h, {}});
        } else if (const auto* b = std::get_if<SoundStreamBlock>(t)) {
            if (runActions && clipPtr == root_) sounds_.push_back({SoundEvent::Kind::StreamBlock, 0, {}, {}, b->data});
        }
    }
}

void Timeline::seek(const std::shared_ptr<Clip>& clipPtr, int frame) {
    Clip& clip = *clipPtr;
    frame = std::clamp(frame, 0, clip.frameCount() - 1);
    if (frame == clip.current) return;
    if (frame < clip.current) {
        // Going back rebuilds the display list from the first frame.
        clip.displayList.clear();
        clip.current = -1;
    }
    for (int f = clip.current + 1; f <= frame; ++f) applyFrame(clipPtr, f, f == frame);
    clip.current = frame;
}

void Timeline::gotoFrame(int frame) {
    actionRuns_ = 0;
    instructions_ = 0;
    seek(root_, frame);
    runQueuedActions();
}

bool Timeline::gotoLabel(const QString& label) {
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
    for (auto& [depth, obj] : clip.displayList) {
        if (!obj.clip) continue;
        const std::shared_ptr<Clip> child = obj.clip;  // stays alive while it moves on
        advanceChildren(*child);
        queueClipEvent(obj, ClipEvent::EnterFrame);
        advanceClip(child);
    }
}

void Timeline::queueClipEvent(const DisplayObject& obj, uint32_t event) {
    for (const QByteArray* code : clipEventActions(obj, event)) actions_.push_back({obj.clip, code});
}

void Timeline::advance() {
    actionRuns_ = 0;
    instructions_ = 0;
    advanceChildren(*root_);
    advanceClip(root_);
    runQueuedActions();
}

void Timeline::runQueuedActions() {
    // Actions may jump to frames with actions of their own; a tick runs a bounded number of blocks.
    while (!actions_.empty() && actionRuns_ < 1000 && instructions_ < kMaxInstructionsPerTick) {
        const QueuedAction a = actions_.front();
        actions_.erase(actions_.begin());
        ++actionRuns_;
        std::shared_ptr<Clip> clip = a.clip.lock();
        if (!clip) continue;
        Target target(*this, std::move(clip));
        instructions_ += Avm1::run(*a.code, target, movie_->header.version);
    }
    actions_.clear();
}

void Timeline::runActions(const std::shared_ptr<Clip>& clip, const std::vector<const QByteArray*>& blocks) {
    actionRuns_ = 0;
    instructions_ = 0;
    for (const QByteArray* code : blocks) actions_.push_back({clip, code});
    runQueuedActions();
}

std::vector<SoundEvent> Timeline::takeSoundEvents() {
    std::vector<SoundEvent> out;
    out.swap(sounds_);
    return out;
}

}  // namespace swf
