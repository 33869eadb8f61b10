// MovieClip: the methods a clip's object has; the clip itself is reached through its Avm1Target.
#include "Avm1.h"
#include "Builtins.h"
#include "Timeline.h"

#include <cmath>

namespace swf::avm1 {

namespace {

using ClipMethod = std::function<Value(Machine&, Avm1Target&, std::vector<Value>&)>;

// Wraps a clip method as a native function. `this` is resolved to a target handle that lives only
// for this one call; when `this` is no clip, the body is skipped and undefined is returned.
NativeFn onClip(ClipMethod fn) {
    return [fn = std::move(fn)](Machine& m, const Value& self, std::vector<Value>& args) -> Value {
        auto t = m.targetOf(self);
        return t ? fn(m, *t, args) : Value();
    };
}

// Script frame numbers start at 1 and the target's at 0. A string that parses as an integer, such
// as "5", goes to frame 4; any other string, such as "intro" or "5.0", is taken as a label. Other
// values are converted to a number: NaN does nothing, and any other number is clamped to plus or
// minus kFrameLimit before one is taken off.
void gotoValue(Machine& m, Avm1Target& t, const Value& frame) {
    if (frame.isString()) {
        bool ok = false;
        const int n = frame.text.toInt(&ok);
        if (ok) t.gotoFrame(n - 1);
        else t.gotoLabel(frame.text);
        return;
    }
    const double n = m.toNumber(frame);
    if (!std::isnan(n)) t.gotoFrame(boundedInt(n, -kFrameLimit, kFrameLimit) - 1);
}

// A null clip becomes undefined, so a failed attach, duplicate or create hands undefined back to
// the script.
Value clipValue(Machine& m, const std::shared_ptr<Clip>& c) { return c ? Value(m.clipObject(c)) : Value(); }

Value boundsObject(Machine& m, const QRectF& r) {
    ObjectPtr o = m.newObject();
    o->put(QStringLiteral("xMin"), Value(r.left()));
    o->put(QStringLiteral("xMax"), Value(r.right()));
    o->put(QStringLiteral("yMin"), Value(r.top()));
    o->put(QStringLiteral("yMax"), Value(r.bottom()));
    return Value(o);
}

}  // namespace

// The body given to defineClass for MovieClip returns undefined without touching `this`; clip
// objects get their methods from this prototype.
void installMovieClip(Machine& m) {
    m.movieClipProto = m.newObject();
    defineClass(m, QStringLiteral("MovieClip"), m.movieClipProto,
                [](Machine&, const Value&, std::vector<Value>&) { return Value(); });
    const ObjectPtr& p = m.movieClipProto;
    m.method(p, QStringLiteral("play"), onClip([](Machine&, Avm1Target& t, std::vector<Value>&) {
                 t.play();
                 return Value();
             }));
    m.method(p, QStringLiteral("stop"), onClip([](Machine&, Avm1Target& t, std::vector<Value>&) {
                 t.stop();
                 return Value();
             }));
    // nextFrame and prevFrame move one frame from the current one and then stop the clip.
    m.method(p, QStringLiteral("nextFrame"), onClip([](Machine&, Avm1Target& t, std::vector<Value>&) {
                 t.gotoFrame(t.currentFrame() + 1);
                 t.stop();
                 return Value();
             }));
    m.method(p, QStringLiteral("prevFrame"), onClip([](Machine&, Avm1Target& t, std::vector<Value>&) {
                 t.gotoFrame(t.currentFrame() - 1);
                 t.stop();
                 return Value();
             }));
    // The jump happens before play or stop, so the clip resumes or halts on the new frame.
    m.method(p, QStringLiteral("gotoAndPlay"), onClip([](Machine& m, Avm1Target& t, std::vector<Value>& args) {
                 gotoValue(m, t, arg(args, 0));
                 t.play();
                 return Value();
             }));
    m.method(p, QStringLiteral("gotoAndStop"), onClip([](Machine& m, Avm1Target& t, std::vector<Value>& args) {
                 gotoValue(m, t, arg(args, 0));
                 t.stop();
                 return Value();
             }));
    // The first two arguments are converted to strings and the third to a 32-bit integer depth.
    m.method(p, QStringLiteral("attachMovie"), onClip([](Machine& m, Avm1Target& t, std::vector<Value>& args) {
                 return clipValue(m, t.attach(m.toString(arg(args, 0)), m.toString(arg(args, 1)),
                                              toInt32(m.toNumber(arg(args, 2)))));
             }));
    m.method(p, QStringLiteral("duplicateMovieClip"), onClip([](Machine& m, Avm1Target& t, std::vector<Value>& args) {
                 return clipValue(m, t.duplicate(m.toString(arg(args, 0)), toInt32(m.toNumber(arg(args, 1)))));
             }));
    m.method(p, QStringLiteral("createEmptyMovieClip"), onClip([](Machine& m, Avm1Target& t, std::vector<Value>& args) {
                 return clipValue(m, t.createEmpty(m.toString(arg(args, 0)), toInt32(m.toNumber(arg(args, 1)))));
             }));
    m.method(p, QStringLiteral("removeMovieClip"), onClip([](Machine&, Avm1Target& t, std::vector<Value>&) {
                 t.remove();
                 return Value();
             }));
    m.method(p, QStringLiteral("getDepth"), onClip([](Machine&, Avm1Target& t, std::vector<Value>&) {
                 return Value(double(t.depth()));
             }));
    // A clip argument swaps with that clip's depth; anything else is read as a depth number.
    m.method(p, QStringLiteral("swapDepths"), onClip([](Machine& m, Avm1Target& t, std::vector<Value>& args) {
                 const Value other = arg(args, 0);
                 if (auto o = m.targetOf(other)) t.swapDepths(o->depth());
                 else t.swapDepths(toInt32(m.toNumber(other)));
                 return Value();
             }));
    // Display-list depths sit 16384 above script depths, and the result is one above the highest
    // script depth and never below 0. An empty list gives 0, and entries at 16384 and 16390 give
    // 7.
    m.method(p, QStringLiteral("getNextHighestDepth"), onClip([](Machine&, Avm1Target& t, std::vector<Value>&) {
                 int highest = -1;
                 for (const auto& [depth, obj] : t.clip()->displayList) highest = std::max(highest, int(depth) - 16384);
                 return Value(double(highest + 1));
             }));
    m.method(p, QStringLiteral("getBounds"), onClip([](Machine& m, Avm1Target& t, std::vector<Value>&) {
                 return boundsObject(m, t.bounds(true));
             }));
    // With two or more arguments it tests whether the point lies in the clip's bounds, and any
    // third argument is not read. Otherwise it tests whether the bounds of the given clip overlap
    // this clip's, and a non-clip argument gives false.
    m.method(p, QStringLiteral("hitTest"), onClip([](Machine& m, Avm1Target& t, std::vector<Value>& args) {
                 const QRectF mine = t.bounds(false);
                 if (args.size() >= 2) {
                     return Value(mine.contains(QPointF(m.toNumber(args[0]), m.toNumber(args[1]))));
                 }
                 auto other = m.targetOf(arg(args, 0));
                 return Value(other && mine.intersects(other->bounds(false)));
             }));
    m.method(p, QStringLiteral("startDrag"), onClip([](Machine& m, Avm1Target& t, std::vector<Value>& args) {
                 t.startDrag(m.toBool(arg(args, 0)));
                 return Value();
             }));
    m.method(p, QStringLiteral("stopDrag"), onClip([](Machine&, Avm1Target& t, std::vector<Value>&) {
                 t.stopDrag();
                 return Value();
             }));
    // Both byte counts are 1, so loaded divided by total is always 1 and the movie counts as fully
    // loaded.
    m.method(p, QStringLiteral("getBytesLoaded"), onClip([](Machine&, Avm1Target&, std::vector<Value>&) {
                 return Value(1.0);
             }));
    m.method(p, QStringLiteral("getBytesTotal"), onClip([](Machine&, Avm1Target&, std::vector<Value>&) {
                 return Value(1.0);
             }));
    // A clip converts to text as its target path.
    m.method(p, QStringLiteral("toString"), onClip([](Machine&, Avm1Target& t, std::vector<Value>&) {
                 return Value(t.path());
             }));
}

}  // namespace swf::avm1
