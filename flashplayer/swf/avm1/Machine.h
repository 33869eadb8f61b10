#pragma once
// The ActionScript 1/2 machine of one movie: its global object and prototypes, the actions of frames,
// buttons and functions, calls between script and native code, and the interval timers. It knows
// timelines only through Avm1Target handles.
#include "Object.h"
#include "Value.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace swf {
class Avm1Target;
struct Clip;
}

namespace swf::avm1 {

Q_DECLARE_LOGGING_CATEGORY(lcAvm1)

struct Scope {
    enum class Kind { Global, Target, Local, With };
    Kind kind;
    ObjectPtr object;
    std::shared_ptr<Scope> parent;
};

class Machine {
public:
    static constexpr int kMaxInstructions = 200000;  // per run of a block, its calls included
    static constexpr int kMaxCallDepth = 256;
    static constexpr int kMaxObjects = 500000;
    using TargetFactory = std::function<std::unique_ptr<Avm1Target>(const std::shared_ptr<Clip>&)>;

    Machine(int version, TargetFactory targets);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    int version() const { return version_; }
    void setTraceSink(std::function<void(const QString&)> sink) { trace_ = std::move(sink); }
    void trace(const QString& line) {
        if (trace_) trace_(line);
    }

    // Runs one action block on `target`'s timeline; returns the instructions it took.
    int run(const QByteArray& code, Avm1Target& target);
    // Calls `fn` (a function object) with `self` as this; undefined when it is no function.
    Value call(const Value& fn, const Value& self, std::vector<Value> args);
    // `new ctor(args)`: undefined when `ctor` is not a function.
    Value construct(const Value& ctor, std::vector<Value> args);
    // Calls the method `name` of `self` if it has one.
    Value callMethod(const Value& self, const QString& name, std::vector<Value> args);
    // The same from outside any script (events, timers): a script that fails or runs too long stops
    // there. Returns the instructions it took.
    int invoke(const Value& self, const QString& name, std::vector<Value> args = {});
    // Moves the timers on by `ms` and fires the ones due.
    void tick(double ms);

    // Objects.
    ObjectPtr newObject(const ObjectPtr& proto);
    ObjectPtr newObject() { return newObject(objectProto); }
    ObjectPtr newArray(const std::vector<Value>& items = {});
    ObjectPtr newFunction(NativeFn fn, const ObjectPtr& prototype = nullptr);
    // Adds a native method to `o`, hidden from for..in as Flash's own are.
    void method(const ObjectPtr& o, const QString& name, NativeFn fn);
    ObjectPtr clipObject(const std::shared_ptr<Clip>& clip);
    std::unique_ptr<Avm1Target> targetOf(const Value& v);

    Value get(const Value& self, const QString& name);
    void set(const Value& self, const QString& name, const Value& v);
    bool has(const ObjectPtr& o, const QString& name);

    // Conversions that may call a script's valueOf or toString.
    Value toPrimitive(const Value& v, bool preferString = false);
    double toNumber(const Value& v);
    QString toString(const Value& v);
    bool toBool(const Value& v) const;
    ObjectPtr toObject(const Value& v);
    QString typeOf(const Value& v) const;
    bool looseEquals(const Value& a, const Value& b);
    bool strictEquals(const Value& a, const Value& b) const;
    // a < b: true, false or undefined (a NaN on either side).
    Value less(const Value& a, const Value& b);
    bool instanceOf(const Value& v, const Value& ctor);

    // Array helpers.
    qint64 length(const ObjectPtr& o);
    std::vector<Value> elements(const ObjectPtr& o);
    void setElements(const ObjectPtr& o, const std::vector<Value>& items);

    ObjectPtr global, objectProto, functionProto, arrayProto, stringProto, numberProto, booleanProto,
        movieClipProto, dateProto, soundProto, textFieldProto;

    struct Timer {
        Value target;  // a function, or an object with `method`
        QString method;
        std::vector<Value> args;
        double interval = 0;
        double due = 0;
        bool once = false;
    };
    int addTimer(Timer t);
    void removeTimer(int id) { timers_.erase(id); }
    double now() const { return clock_; }

private:
    struct Frame;
    struct Thrown {
        Value value;
    };
    struct Halt {
        QString reason;
    };
    void execute(Frame& f, qsizetype end);
    Value callScript(const ObjectPtr& fn, const Value& self, std::vector<Value>& args, const ObjectPtr& holder);
    Value lookup(Frame& f, const QString& name);
    void assign(Frame& f, const QString& name, const Value& v);
    Value resolvePath(Frame& f, const QString& path);
    bool splitPath(const QString& name, QString* path, QString* member) const;
    Value getClipMember(const ObjectPtr& o, const QString& name, bool* found);
    bool setClipMember(const ObjectPtr& o, const QString& name, const Value& v);
    void setTarget(Frame& f, const QString& path);
    void tally();

    int version_;
    TargetFactory targets_;
    std::function<void(const QString&)> trace_;
    std::vector<std::weak_ptr<Object>> objects_;
    int executed_ = 0;
    int depth_ = 0;
    std::map<int, Timer> timers_;
    int nextTimer_ = 1;
    double clock_ = 0;
};

// Installs the built-in objects of one kind on the machine's global object.
void installGlobals(Machine& m);
void installArray(Machine& m);
void installString(Machine& m);
void installNumberAndBoolean(Machine& m);
void installMath(Machine& m);
void installDate(Machine& m);
void installMovieClip(Machine& m);
void installKeyMouseStage(Machine& m);
void installSound(Machine& m);

}  // namespace swf::avm1
