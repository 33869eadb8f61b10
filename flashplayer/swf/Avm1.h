#pragma once
// The entry to the ActionScript 1/2 machine (avm1/): a block of frame or button actions run on a
// timeline. Avm1Target is what a script sees of one timeline; the player implements it.
#include "avm1/Value.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <memory>

namespace swf {

struct Clip;
namespace avm1 {
class Machine;
}

class Avm1Target {
public:
    virtual ~Avm1Target() = default;
    virtual avm1::Machine& machine() = 0;
    virtual std::shared_ptr<Clip> clip() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void gotoFrame(int frame) = 0;  // from 0
    virtual bool gotoLabel(const QString& label) = 0;
    virtual int currentFrame() const = 0;   // from 0
    virtual int frameCount() const = 0;
    // Another timeline by path ("/a/b", "_root.a", "_parent", "a"), or null when there is none.
    virtual std::unique_ptr<Avm1Target> resolve(const QString& path) = 0;
    virtual std::shared_ptr<Clip> parent() const = 0;
    virtual std::shared_ptr<Clip> child(const QString& name) const = 0;
    // "_level0.a.b" (`slash`: "/a/b").
    virtual QString path(bool slash = false) const = 0;
    // The clip properties by their number (_x 0 ... _ymouse 21).
    virtual avm1::Value property(int index) const = 0;
    virtual void setProperty(int index, const avm1::Value& v) = 0;
    // The clip's box in its parent's (or its own, `local`) coordinates, in pixels.
    virtual QRectF bounds(bool local) const = 0;
    // New clips; null when there is no such symbol or no room.
    virtual std::shared_ptr<Clip> duplicate(const QString& name, int depth) = 0;
    virtual std::shared_ptr<Clip> attach(const QString& exportName, const QString& name, int depth) = 0;
    virtual std::shared_ptr<Clip> createEmpty(const QString& name, int depth) = 0;
    virtual void remove() = 0;
    virtual int depth() const = 0;
    virtual void swapDepths(int depth) = 0;
    virtual void startDrag(bool lockCenter) = 0;
    virtual void stopDrag() = 0;
};

class Avm1 {
public:
    // Runs one action block against `target`; returns the number of instructions executed.
    static int run(const QByteArray& code, Avm1Target& target, int swfVersion);
};

}  // namespace swf
