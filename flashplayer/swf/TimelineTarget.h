/*
 * Declares Timeline::Target, the Avm1Target that binds a Timeline reference to one shared Clip.
 * Play, stop and frame queries act directly on the clip's fields, and seeks go through the
 * Timeline. The Timeline must outlive every Target, while the Clip is kept alive by shared
 * ownership.
 */
#pragma once
// One timeline as scripts see it: frame control, properties, paths and the clips scripts make.
#include "Avm1.h"
#include "Timeline.h"

namespace swf {

class Timeline::Target : public Avm1Target {
public:
    Target(Timeline& t, std::shared_ptr<Clip> c) : timeline_(t), clip_(std::move(c)) {}
    avm1::Machine& machine() override { return *timeline_.machine_; }
    std::shared_ptr<Clip> clip() const override { return clip_; }
    void play() override { clip_->playing = true; }
    void stop() override { clip_->playing = false; }
    // The frame is zero-based, the same scale currentFrame reports.
    void gotoFrame(int frame) override { timeline_.seek(clip_, frame); }
    bool gotoLabel(const QString& label) override;
    int currentFrame() const override { return clip_->current; }
    int frameCount() const override { return clip_->frameCount(); }
    std::unique_ptr<Avm1Target> resolve(const QString& path) override;
    std::shared_ptr<Clip> parent() const override { return clip_->parent.lock(); }
    std::shared_ptr<Clip> child(const QString& name) const override;
    QString path(bool slash) const override;
    avm1::Value property(int index) const override;
    void setProperty(int index, const avm1::Value& v) override;
    QRectF bounds(bool local) const override;
    std::shared_ptr<Clip> duplicate(const QString& name, int depth) override;
    std::shared_ptr<Clip> attach(const QString& exportName, const QString& name, int depth) override;
    std::shared_ptr<Clip> createEmpty(const QString& name, int depth) override;
    void remove() override;
    int depth() const override;
    void swapDepths(int depth) override;
    // Drag requests are accepted and ignored.
    void startDrag(bool) override {}
    void stopDrag() override {}

private:
    // Where the clip stands in its parent's display list; null for the main timeline.
    DisplayObject* placement() const;
    // Places a new clip built from frames at a script depth, optionally copying placement fields
    // from like.
    std::shared_ptr<Clip> addChild(const QString& name, int depth, const FrameList* frames, const DisplayObject* like);

    // Held by reference, so the Timeline must outlive this Target.
    Timeline& timeline_;
    std::shared_ptr<Clip> clip_;
};

}  // namespace swf
