/*
 * Runs AVM1 scripts: it owns the object registry, the core prototypes and the global object, and
 * applies the version-dependent conversion and comparison rules. Property reads and writes go
 * through get and set. Those divert clip-backed objects to Avm1Target instances built by the
 * target factory, and consult getters, setters, `__resolve` and array lengths along the prototype
 * chain. Calls go through call, which dispatches to a native function or to callScript; callScript
 * builds a Frame with its registers, activation object and scope chain, then executes it. run and
 * invoke are the entry points: each resets the instruction and depth counters and catches Halt,
 * Thrown and ParseError, so a failing script ends quietly. Timers are kept by id and fired by tick
 * through invoke.
 */
#include "Machine.h"

#include "Frame.h"

#include "Avm1.h"
#include "BitReader.h"
#include "Timeline.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace swf::avm1 {

Q_LOGGING_CATEGORY(lcAvm1, "flashplayer.swf.avm1")

Machine::Machine(int version, TargetFactory targets) : version_(version), targets_(std::move(targets)) {
    // objectProto is built first, with no prototype, and registered directly. functionProto and
    // global must exist before the install calls, because defineClass and method create functions
    // on functionProto and store names on global.
    objectProto = std::make_shared<Object>(version_);
    objects_.push_back(objectProto);
    functionProto = newObject(objectProto);
    global = newObject(objectProto);
    installGlobals(*this);
    installNumberAndBoolean(*this);
    installString(*this);
    installArray(*this);
    installMath(*this);
    installDate(*this);
    installMovieClip(*this);
    installKeyMouseStage(*this);
    installSound(*this);
}

Machine::~Machine() {
    // Closures, prototypes and constructors point at each other: cut every link.
    for (auto& w : objects_)
        if (ObjectPtr o = w.lock()) o->clear();
}

void Machine::tally() {
    // executed_ is reset by run and invoke, so the instruction limit applies per entry point, and
    // Halt unwinds the whole script.
    if (++executed_ > kMaxInstructions) throw Halt{QStringLiteral("too many actions")};
}

ObjectPtr Machine::newObject(const ObjectPtr& proto) {
    // The registry holds weak pointers. When it is full, expired entries are pruned first, and
    // Halt is thrown only if the registry is still at kMaxObjects.
    if (objects_.size() >= size_t(kMaxObjects)) {
        // Forget the objects that are gone before refusing new ones.
        std::erase_if(objects_, [](const std::weak_ptr<Object>& w) { return w.expired(); });
        if (objects_.size() >= size_t(kMaxObjects)) throw Halt{QStringLiteral("too many objects")};
    }
    auto o = std::make_shared<Object>(version_);
    o->proto = proto;
    objects_.push_back(o);
    return o;
}

ObjectPtr Machine::newArray(const std::vector<Value>& items) {
    ObjectPtr a = newObject(arrayProto);
    a->className = QStringLiteral("Array");
    a->isArray = true;
    // The items become properties "0", "1", … and set arrayLength.
    setElements(a, items);
    return a;
}

ObjectPtr Machine::newFunction(NativeFn fn, const ObjectPtr& prototype) {
    ObjectPtr f = newObject(functionProto);
    f->className = QStringLiteral("Function");
    f->native = std::move(fn);
    // A function given a prototype gets prototype.constructor linked back to itself; both links
    // are hidden.
    if (prototype) {
        f->putHidden(QStringLiteral("prototype"), prototype);
        prototype->putHidden(QStringLiteral("constructor"), f);
    }
    return f;
}

void Machine::method(const ObjectPtr& o, const QString& name, NativeFn fn) {
    // Native methods are hidden from enumeration and cannot be deleted.
    o->put(name, newFunction(std::move(fn)), kDontEnum | kDontDelete);
}

ObjectPtr Machine::clipObject(const std::shared_ptr<Clip>& clip) {
    if (!clip) return nullptr;
    // The wrapper object is created once and cached on the clip. The clip keeps it alive, while
    // the object reaches the clip only through a weak link, so a removed clip leaves the wrapper
    // pointing at nothing.
    if (!clip->object) {
        clip->object = newObject(movieClipProto);
        clip->object->className = QStringLiteral("MovieClip");
        clip->object->isClip = true;
        clip->object->clip = clip;
    }
    return clip->object;
}

std::unique_ptr<Avm1Target> Machine::targetOf(const Value& v) {
    if (!v.isObject() || !v.object->isClip) return nullptr;
    std::shared_ptr<Clip> c = v.object->clip.lock();
    // A new target is built by the factory on each call; null means the value is not a clip or its
    // clip is gone.
    return c ? targets_(c) : nullptr;
}

// ---- conversions ----

Value Machine::toPrimitive(const Value& v, bool preferString) {
    if (!v.isObject()) return v;
    const ObjectPtr& o = v.object;
    // For a number hint, a clip whose valueOf is missing or native converts to its path string,
    // and to undefined if the clip is gone.
    if (o->isClip && !preferString) {
        // A clip compares and prints as its path.
        const Value f = get(v, QStringLiteral("valueOf"));
        if (!f.isObject() || f.object->native) {
            auto t = targetOf(v);
            return t ? Value(t->path()) : Value();
        }
    }
    // Wrapper objects made by toObject give back their stored primitive directly for a number
    // hint; Date objects instead go through their methods.
    if (!o->primitive.isUndefined() && o->className != QStringLiteral("Date") && !preferString)
        return o->primitive;
    // The string hint tries toString then valueOf, and the number hint tries the reverse. The
    // first call that returns a non-object wins.
    const char* const order[2] = {preferString ? "toString" : "valueOf", preferString ? "valueOf" : "toString"};
    for (const char* name : order) {
        const Value f = get(v, QString::fromLatin1(name));
        if (f.isObject() && f.object->callable()) {
            const Value r = call(f, v, {});
            if (!r.isObject()) return r;
        }
    }
    if (o->className == QStringLiteral("Function")) return Value(QStringLiteral("[type Function]"));
    return Value(QStringLiteral("[type Object]"));
}

double Machine::toNumber(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Number:
    case Value::Kind::Bool: return v.number;
    case Value::Kind::String: return stringToNumber(v.text, version_);
    case Value::Kind::Undefined:
    // Version 7 and later treat undefined and null as NaN; earlier versions treat them as 0.
    case Value::Kind::Null: return version_ >= 7 ? kNaN : 0;
    case Value::Kind::Object: {
        const Value p = toPrimitive(v);
        if (p.isObject()) return kNaN;
        if (p.isString()) return stringToNumber(p.text, version_);
        // An object whose primitive form is null or undefined gives NaN in every version, unlike a
        // bare undefined before version 7.
        return p.isNullish() ? kNaN : toNumber(p);
    }
    }
    return kNaN;
}

QString Machine::toString(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Number: return numberToString(v.number);
    case Value::Kind::Bool:
        // Before version 5, booleans print as "1" and "0".
        if (version_ < 5) return v.number != 0 ? QStringLiteral("1") : QStringLiteral("0");
        return v.number != 0 ? QStringLiteral("true") : QStringLiteral("false");
    case Value::Kind::String: return v.text;
    // undefined prints as "undefined" only from version 7; earlier versions print it as an empty
    // string.
    case Value::Kind::Undefined: return version_ >= 7 ? QStringLiteral("undefined") : QString();
    case Value::Kind::Null: return QStringLiteral("null");
    case Value::Kind::Object: {
        const Value p = toPrimitive(v, true);
        return p.isObject() ? QStringLiteral("[type Object]") : toString(p);
    }
    }
    return {};
}

bool Machine::toBool(const Value& v) const {
    switch (v.kind) {
    case Value::Kind::Number: return v.number != 0 && !std::isnan(v.number);
    case Value::Kind::Bool: return v.number != 0;
    case Value::Kind::String: {
        // From version 7 a string is true when non-empty. Earlier versions convert it to a number
        // first, so "abc" and "0" are false there and "1" is true.
        if (version_ >= 7) return !v.text.isEmpty();
        const double d = stringToNumber(v.text, version_);
        return d != 0 && !std::isnan(d);
    }
    case Value::Kind::Object: return true;
    default: return false;
    }
}

ObjectPtr Machine::toObject(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Object: return v.object;
    case Value::Kind::String:
    case Value::Kind::Number:
    case Value::Kind::Bool: {
        // Primitives are wrapped in a new object on their own prototype, with the value kept in
        // `primitive`; null and undefined give nullptr.
        ObjectPtr o = newObject(v.isString() ? stringProto : v.isNumber() ? numberProto : booleanProto);
        o->className = v.isString() ? QStringLiteral("String") : v.isNumber() ? QStringLiteral("Number")
                                                                               : QStringLiteral("Boolean");
        o->primitive = v;
        return o;
    }
    default: return nullptr;
    }
}

QString Machine::typeOf(const Value& v) const {
    switch (v.kind) {
    case Value::Kind::Number: return QStringLiteral("number");
    case Value::Kind::Bool: return QStringLiteral("boolean");
    case Value::Kind::String: return QStringLiteral("string");
    case Value::Kind::Undefined: return QStringLiteral("undefined");
    case Value::Kind::Null: return QStringLiteral("null");
    case Value::Kind::Object:
        // Clips are reported as "movieclip" before the callable test.
        if (v.object->isClip) return QStringLiteral("movieclip");
        return v.object->callable() ? QStringLiteral("function") : QStringLiteral("object");
    }
    return {};
}

bool Machine::strictEquals(const Value& a, const Value& b) const {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    // Two NaN numbers compare equal here. Values of the same kind that have no payload, such as
    // undefined and undefined, are always equal.
    case Value::Kind::Number: return a.number == b.number || (std::isnan(a.number) && std::isnan(b.number));
    case Value::Kind::Bool: return a.number == b.number;
    case Value::Kind::String: return a.text == b.text;
    case Value::Kind::Object: return a.object == b.object;
    default: return true;
    }
}

bool Machine::looseEquals(const Value& a, const Value& b) {
    if (a.kind == b.kind) return strictEquals(a, b);
    if (a.isNullish() && b.isNullish()) return true;
    if (a.isNullish() || b.isNullish()) return false;
    if (a.isNumber() && b.isString()) return a.number == toNumber(b);
    if (a.isString() && b.isNumber()) return toNumber(a) == b.number;
    // Booleans become numbers and the comparison is retried. For example true == "1" becomes 1 ==
    // "1", which converts "1" and gives true.
    if (a.kind == Value::Kind::Bool) return looseEquals(Value(a.number), b);
    if (b.kind == Value::Kind::Bool) return looseEquals(a, Value(b.number));
    if (a.isObject() && !b.isObject()) {
        const Value p = toPrimitive(a);
        return p.isObject() ? false : looseEquals(p, b);
    }
    if (b.isObject() && !a.isObject()) {
        const Value p = toPrimitive(b);
        return p.isObject() ? false : looseEquals(a, p);
    }
    return false;
}

Value Machine::less(const Value& a, const Value& b) {
    const Value pa = toPrimitive(a), pb = toPrimitive(b);
    // Two strings compare by UTF-16 code units; all other pairs compare as numbers.
    if (pa.isString() && pb.isString()) return Value(pa.text < pb.text);
    const double x = toNumber(pa), y = toNumber(pb);
    // Undefined rather than false signals that one side was NaN, so the caller can tell an
    // unordered result from false.
    if (std::isnan(x) || std::isnan(y)) return {};
    return Value(x < y);
}

bool Machine::instanceOf(const Value& v, const Value& ctor) {
    if (!v.isObject() || !ctor.isObject()) return false;
    const Value proto = get(ctor, QStringLiteral("prototype"));
    if (!proto.isObject()) return false;
    int depth = 0;
    // The walk starts at the value's prototype and stops after 256 links. At each prototype, an
    // own `__implements__` array naming the constructor also counts as a match.
    for (ObjectPtr o = v.object->proto; o && depth < 256; o = o->proto, ++depth) {
        if (o == proto.object) return true;
        // Interfaces a class says it implements.
        if (const Property* p = o->own(QStringLiteral("__implements__"))) {
            if (p->value.isObject())
                for (const Value& i : elements(p->value.object))
                    if (i.isObject() && i.object == ctor.object) return true;
        }
    }
    return false;
}

// ---- arrays ----

qint64 Machine::length(const ObjectPtr& o) {
    if (!o) return 0;
    if (o->isArray) return o->arrayLength;
    const double d = toNumber(get(o, QStringLiteral("length")));
    // Non-arrays read their "length" property; NaN or negative gives 0.
    return std::isnan(d) || d < 0 ? 0 : qint64(d);
}

std::vector<Value> Machine::elements(const ObjectPtr& o) {
    std::vector<Value> items;
    // At most a million elements are read, however large the length.
    const qint64 n = std::min<qint64>(length(o), 1000000);
    items.reserve(size_t(n));
    for (qint64 i = 0; i < n; ++i) items.push_back(get(o, QString::number(i)));
    return items;
}

void Machine::setElements(const ObjectPtr& o, const std::vector<Value>& items) {
    std::vector<Property> props;
    props.reserve(items.size());
    // The properties are rebuilt: new index entries come first with no flags, then every existing
    // non-index property is kept. Old index entries beyond the new size are dropped.
    for (size_t i = 0; i < items.size(); ++i) props.push_back({QString::number(i), items[i], 0, {}, {}});
    for (Property& p : o->properties())
        if (arrayIndex(p.name) < 0) props.push_back(std::move(p));
    o->replaceAll(std::move(props));
    o->arrayLength = qint64(items.size());
}

// ---- members ----

Value Machine::getClipMember(const ObjectPtr& o, const QString& name, bool* found) {
    *found = true;
    std::shared_ptr<Clip> clip = o->clip.lock();
    if (!clip) {
        *found = false;
        return {};
    }
    auto t = targets_(clip);
    // Lookup order is _root or _level0, then _parent, then _global (version 6 and later), then a
    // child clip with this name, then a built-in clip property. Every name is compared
    // case-insensitively except the child and property lookups.
    if (name.compare(QLatin1String("_root"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("_level0"), Qt::CaseInsensitive) == 0) {
        auto r = t->resolve(QStringLiteral("_root"));
        return r ? Value(clipObject(r->clip())) : Value();
    }
    if (name.compare(QLatin1String("_parent"), Qt::CaseInsensitive) == 0) {
        auto p = t->parent();
        return p ? Value(clipObject(p)) : Value();
    }
    if (name.compare(QLatin1String("_global"), Qt::CaseInsensitive) == 0 && version_ >= 6) return Value(global);
    if (std::shared_ptr<Clip> c = t->child(name)) return Value(clipObject(c));
    const int index = clipPropertyIndex(name);
    if (index >= 0) return t->property(index);
    *found = false;
    return {};
}

Value Machine::get(const Value& self, const QString& name) {
    ObjectPtr o;
    switch (self.kind) {
    case Value::Kind::Object: o = self.object; break;
    case Value::Kind::String:
        // String length is answered directly, and other names on primitives are looked up on their
        // prototype.
        if (name == QLatin1String("length")) return Value(double(self.text.size()));
        o = stringProto;
        break;
    case Value::Kind::Number: o = numberProto; break;
    case Value::Kind::Bool: o = booleanProto; break;
    default: return {};
    }
    // Only the clip object itself, not objects that inherit from it, gets clip members. An own
    // plain value wins over them, while an own getter is consulted only after them.
    if (o->isClip && o == self.object) {
        if (const Property* p = o->own(name)) {
            if (!p->getter) return p->value;
        }
        bool found = false;
        Value v = getClipMember(o, name, &found);
        if (found) return v;
    }
    if (o->isArray && name == QLatin1String("length")) return Value(double(o->arrayLength));
    if (name == QLatin1String("__proto__")) return o->proto ? Value(o->proto) : Value();
    const Object* holder = nullptr;
    const Property* p = o->find(name, &holder);
    if (!p) {
        if (o->className == QStringLiteral("String") && name == QLatin1String("length"))
            return Value(double(o->primitive.text.size()));
        // A class may answer unknown names through __resolve.
        if (name != QLatin1String("__resolve")) {
            // `__resolve` is consulted only when it exists somewhere on the chain, and never for
            // the name `__resolve` itself, to avoid recursing. It is called with the missing name
            // and its result is returned.
            const Value r = o->find(QStringLiteral("__resolve")) ? get(self, QStringLiteral("__resolve")) : Value();
            if (r.isObject() && r.object->callable()) return call(r, self, {Value(name)});
        }
        return {};
    }
    // Getters run with the original receiver as this, even when the getter is inherited.
    if (p->getter) return call(Value(p->getter), self, {});
    return p->value;
}

bool Machine::setClipMember(const ObjectPtr& o, const QString& name, const Value& v) {
    const int index = clipPropertyIndex(name);
    // A built-in clip property is written through the target only when no own property shadows it.
    // It still counts as handled when the clip is gone, in which case the value is dropped.
    if (index < 0 || o->own(name)) return false;
    std::shared_ptr<Clip> clip = o->clip.lock();
    if (clip) targets_(clip)->setProperty(index, v);
    return true;
}

void Machine::set(const Value& self, const QString& name, const Value& v) {
    if (!self.isObject()) return;
    const ObjectPtr& o = self.object;
    if (o->isClip && setClipMember(o, name, v)) return;
    if (name == QLatin1String("__proto__")) {
        o->proto = v.isObject() ? v.object : nullptr;
        return;
    }
    if (o->isArray) {
        if (name == QLatin1String("length")) {
            const double d = toNumber(v);
            // The new length is capped at 10,000,000, and at most 100,000 trailing elements are
            // deleted. For example, length 5 set to 2 removes "2", "3" and "4".
            const qint64 n = std::isnan(d) || d < 0 ? 0 : std::min<qint64>(qint64(d), 10000000);
            for (qint64 i = n; i < o->arrayLength && i < n + 100000; ++i) o->remove(QString::number(i));
            o->arrayLength = n;
            return;
        }
        const qint64 i = arrayIndex(name);
        // Writing an index at or past the end extends the length to that index plus one, within
        // the same cap.
        if (i >= 0 && i >= o->arrayLength) o->arrayLength = std::min<qint64>(i + 1, 10000000);
    }
    // A setter anywhere on the chain takes the value.
    const Object* holder = nullptr;
    if (const Property* p = o->find(name, &holder)) {
        if (p->setter) {
            call(Value(p->setter), self, {v});
            return;
        }
        if (p->getter) return;  // read-only virtual property
        // Only a read-only flag on the object itself blocks the write; an inherited read-only
        // property is shadowed by a new own one.
        if (holder == o.get() && (p->flags & kReadOnly)) return;
    }
    if (Property* own = o->own(name)) {
        own->value = v;
        return;
    }
    o->put(name, v);
}

bool Machine::has(const ObjectPtr& o, const QString& name) {
    // Clip members such as children and built-in properties count as present even though they are
    // not stored as properties.
    if (!o) return false;
    if (o->find(name)) return true;
    if (o->isClip) {
        bool found = false;
        getClipMember(o, name, &found);
        return found;
    }
    return false;
}

// ---- calls ----

Value Machine::call(const Value& fn, const Value& self, std::vector<Value> args) {
    if (!fn.isObject() || !fn.object->callable()) return {};
    // The depth counter is lowered by Leave's destructor, so it also unwinds when a Halt or a
    // script exception propagates.
    if (depth_ >= kMaxCallDepth) throw Halt{QStringLiteral("256 levels of recursion were exceeded")};
    ++depth_;
    struct Leave {
        int& d;
        ~Leave() { --d; }
    } leave{depth_};
    if (fn.object->native) return fn.object->native(*this, self, args);
    return callScript(fn.object, self, args, nullptr);
}

Value Machine::callMethod(const Value& self, const QString& name, std::vector<Value> args) {
    const Value f = get(self, name);
    return call(f, self, std::move(args));
}

Value Machine::callScript(const ObjectPtr& fn, const Value& self, std::vector<Value>& args, const ObjectPtr& holder) {
    const ScriptFunction& sf = *fn->script;
    Frame f;
    f.code = &sf.code;
    f.r = BitReader(sf.code);
    f.pool = sf.pool;
    f.self = self;
    f.holder = holder;
    // The base clip is normally the clip the function was defined in. Before version 6, a method
    // called on a clip runs against that clip instead.
    f.base = sf.clip.lock();
    if (version_ < 6 && self.isObject() && self.object->isClip) f.base = self.object->clip.lock();
    f.target = f.base;
    f.activation = newObject(nullptr);
    // The activation object has no prototype and heads a local scope that links to the scope the
    // function captured.
    f.scope = std::make_shared<Scope>(Scope{Scope::Kind::Local, f.activation, sf.scope});
    ObjectPtr arguments = newArray(args);
    arguments->putHidden(QStringLiteral("callee"), fn);
    ObjectPtr superProto;
    // super's prototype comes from the holder's prototype when a holder is given, otherwise from
    // the prototype two steps up from this. The super object remembers this in `primitive`.
    if (holder && holder->proto) superProto = holder->proto;
    else if (self.isObject() && self.object->proto && self.object->proto->proto) superProto = self.object->proto->proto;
    Value super;
    if (superProto) {
        ObjectPtr s = newObject(superProto);
        s->className = QStringLiteral("__super");
        s->primitive = self;
        super = Value(s);
    }
    auto rootValue = [&]() -> Value {
        if (!f.base) return {};
        auto r = targets_(f.base)->resolve(QStringLiteral("_root"));
        return r ? Value(clipObject(r->clip())) : Value();
    };
    auto parentValue = [&]() -> Value {
        if (!f.base) return {};
        auto p = targets_(f.base)->parent();
        return p ? Value(clipObject(p)) : Value();
    };
    if (sf.isFunction2) {
        f.registers.resize(std::max<size_t>(sf.registerCount, 1));
        size_t reg = 1;
        // Preloaded values fill registers from 1 upward in the order below. A value past the
        // register count is dropped, but it still uses up its register number.
        auto preload = [&](const Value& v) {
            if (reg < f.registers.size()) f.registers[reg] = v;
            ++reg;
        };
        // Each value has one bit that preloads it into a register. For this, arguments and super
        // there is also a second bit that suppresses it; with neither bit set, the value becomes a
        // local variable. _root, _parent and global are only ever preloaded.
        if (sf.flags & 0x0001) preload(self);
        else if (!(sf.flags & 0x0002)) f.activation->put(QStringLiteral("this"), self);
        if (sf.flags & 0x0004) preload(Value(arguments));
        else if (!(sf.flags & 0x0008)) f.activation->put(QStringLiteral("arguments"), arguments);
        if (sf.flags & 0x0010) preload(super);
        else if (!(sf.flags & 0x0020)) f.activation->put(QStringLiteral("super"), super);
        if (sf.flags & 0x0040) preload(rootValue());
        if (sf.flags & 0x0080) preload(parentValue());
        if (sf.flags & 0x0100) preload(Value(global));
    } else {
        // Ordinary functions get four registers and always see this, arguments and super as local
        // variables.
        f.registers.resize(4);
        f.activation->put(QStringLiteral("this"), self);
        f.activation->put(QStringLiteral("arguments"), arguments);
        f.activation->put(QStringLiteral("super"), super);
    }
    for (size_t i = 0; i < sf.params.size(); ++i) {
        const Value v = i < args.size() ? args[i] : Value();
        const uint8_t reg = i < sf.paramRegisters.size() ? sf.paramRegisters[i] : 0;
        // A parameter mapped to register 0, or to a register outside the allocated range, becomes
        // a local variable instead; missing arguments are undefined.
        if (reg && reg < f.registers.size()) f.registers[reg] = v;
        else f.activation->put(sf.params[i], v);
    }
    execute(f, sf.code.size());
    return f.result;
}

int Machine::invoke(const Value& self, const QString& name, std::vector<Value> args) {
    executed_ = 0;
    depth_ = 0;
    try {
        // An empty name calls the target itself as a function with an undefined this; otherwise
        // the named method is called on it.
        if (name.isEmpty()) call(self, Value(), std::move(args));
        else callMethod(self, name, std::move(args));
    } catch (const Halt& h) {
        qCWarning(lcAvm1) << "a script stopped:" << h.reason;
    } catch (const Thrown& t) {
        trace(QStringLiteral("Warning: Uncaught exception, ") + toString(t.value));
    } catch (const ParseError& e) {
        qCDebug(lcAvm1) << "a script stopped:" << e.what();
    }
    // The count of actions executed is returned even when the script was stopped.
    return executed_;
}

int Machine::addTimer(Timer t) {
    // 0 means refused: at most 1000 timers may exist. The first due time is at least 1 ms after
    // the current clock.
    if (timers_.size() >= 1000) return 0;
    t.due = clock_ + std::max(t.interval, 1.0);
    timers_.emplace(nextTimer_, std::move(t));
    return nextTimer_++;
}

void Machine::tick(double ms) {
    clock_ += ms;
    // Each round first collects the due ids, then fires them. An interval fires once per round,
    // for at most 10 rounds per tick. For example, an interval of 100 due at 100 with the clock
    // moved to 350 fires in three rounds, leaving it due at 400.
    for (int round = 0; round < 10; ++round) {
        bool fired = false;
        std::vector<int> due;
        for (const auto& [id, t] : timers_)
            if (t.due <= clock_) due.push_back(id);
        for (int id : due) {
            auto it = timers_.find(id);
            // A callback may have cleared this timer during the same round, so it is looked up
            // again.
            if (it == timers_.end()) continue;
            // The timer is copied before a one-shot entry is erased, so its target, method and
            // arguments stay valid for invoke.
            Timer t = it->second;
            if (t.once) timers_.erase(it);
            else it->second.due += std::max(t.interval, 1.0);
            fired = true;
            invoke(t.target, t.method, t.args);
        }
        if (!fired) break;
    }
}

// ---- variables and paths ----

bool Machine::splitPath(const QString& name, QString* path, QString* member) const {
    // The last colon wins, as in "/a/b:x" giving path "/a/b" and member "x". Otherwise a dot
    // splits only when it is not the first character and there is no slash, so "a.b.c" gives "a.b"
    // and "c".
    const int colon = name.lastIndexOf(u':');
    if (colon >= 0) {
        *path = name.left(colon);
        *member = name.mid(colon + 1);
        return true;
    }
    const int dot = name.lastIndexOf(u'.');
    if (dot > 0 && !name.contains(u'/')) {
        *path = name.left(dot);
        *member = name.mid(dot + 1);
        return true;
    }
    return false;
}

Value Machine::resolvePath(Frame& f, const QString& path) {
    if (path.isEmpty()) return f.target ? Value(clipObject(f.target)) : Value();
    // Relative paths start at the current target, or at the base clip when there is no target.
    Value at = f.target ? Value(clipObject(f.target)) : Value(clipObject(f.base));
    QString rest = path;
    if (rest.startsWith(u'/')) {
        at = get(at, QStringLiteral("_root"));
        rest = rest.mid(1);
    }
    // Slash syntax is used when any slash appears; otherwise the segments split on dots.
    const bool slashes = rest.contains(u'/') || path.startsWith(u'/');
    const QStringList parts = rest.split(slashes ? QChar(u'/') : QChar(u'.'), Qt::SkipEmptyParts);
    // In dot syntax the first segment is a variable looked up through the scope chain, so "a.b"
    // can start from a local. Slash segments are always children of the clip reached so far.
    bool first = !slashes && !path.startsWith(u'/');
    for (const QString& part : parts) {
        if (part == QLatin1String("..")) {
            at = get(at, QStringLiteral("_parent"));
        } else if (part == QLatin1String("this")) {
            at = first ? f.self : at;
            if (!at.isObject()) at = f.target ? Value(clipObject(f.target)) : Value();
        } else if (first) {
            at = lookup(f, part);
        } else {
            at = get(at, part);
        }
        first = false;
        // Any segment that does not reach an object makes the whole path undefined.
        if (!at.isObject()) return {};
    }
    return at;
}

Value Machine::lookup(Frame& f, const QString& name) {
    // Names with a slash or colon, or with a dot from version 5, are treated as paths. When no
    // member can be split off, as in "/a/b", the clip the path names is returned.
    if (name.contains(u'/') || name.contains(u':') || (name.contains(u'.') && version_ >= 5)) {
        QString path, member;
        if (splitPath(name, &path, &member)) {
            const Value at = resolvePath(f, path);
            return at.isObject() ? get(at, member) : Value();
        }
        return resolvePath(f, name);
    }
    // An undefined this falls back to the current target clip.
    if (name == QLatin1String("this")) return f.self.isUndefined() && f.target ? Value(clipObject(f.target)) : f.self;
    if (name.compare(QLatin1String("_global"), Qt::CaseInsensitive) == 0 && version_ >= 6) return Value(global);
    for (Scope* s = f.scope.get(); s; s = s->parent.get()) {
        ObjectPtr o = s->object;
        // A target scope always means the current target clip rather than the object stored in it,
        // so changing the target redirects variable lookup.
        if (s->kind == Scope::Kind::Target && f.target) o = clipObject(f.target);
        if (has(o, name)) return get(Value(o), name);
    }
    if (name.compare(QLatin1String("_root"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("_level0"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("_parent"), Qt::CaseInsensitive) == 0) {
        // _root, _level0 and _parent not defined as variables are still answered from the base
        // clip.
        if (f.base) return get(Value(clipObject(f.base)), name);
    }
    return {};
}

void Machine::assign(Frame& f, const QString& name, const Value& v) {
    if (name.contains(u'/') || name.contains(u':') || (name.contains(u'.') && version_ >= 5)) {
        QString path, member;
        if (splitPath(name, &path, &member)) {
            const Value at = resolvePath(f, path);
            if (at.isObject()) set(at, member, v);
            return;
        }
    }
    for (Scope* s = f.scope.get(); s; s = s->parent.get()) {
        ObjectPtr o = s->object;
        if (s->kind == Scope::Kind::Target && f.target) o = clipObject(f.target);
        // Target and global scopes accept any name and create it. A local scope is used only if it
        // already has the name, so an undeclared assignment inside a function falls through to the
        // outer target or global object.
        if (s->kind == Scope::Kind::Target || s->kind == Scope::Kind::Global || has(o, name)) {
            set(Value(o), name, v);
            return;
        }
    }
}

void Machine::setTarget(Frame& f, const QString& path) {
    if (path.isEmpty()) {
        f.target = f.base;
        f.lost = false;
        return;
    }
    Value at;
    if (f.base) {
        // The target factory resolves the path first; resolvePath is the fallback for paths it
        // cannot find.
        auto t = targets_(f.base)->resolve(path);
        if (t) at = Value(clipObject(t->clip()));
    }
    if (!at.isObject()) at = resolvePath(f, path);
    std::shared_ptr<Clip> c = at.isObject() && at.object->isClip ? at.object->clip.lock() : nullptr;
    f.target = c;
    // A path that does not name a live clip leaves no target and sets `lost`.
    f.lost = !c;
}

// ---- the interpreter ----

int Machine::run(const QByteArray& code, Avm1Target& target) {
    Frame f;
    f.code = &code;
    f.r = BitReader(code);
    f.base = target.clip();
    f.target = f.base;
    // A top-level block gets four registers, with its clip as this. Its scope chain is the clip's
    // target scope above the global scope.
    f.registers.resize(4);
    const ObjectPtr self = clipObject(f.base);
    f.self = Value(self);
    auto globalScope = std::make_shared<Scope>(Scope{Scope::Kind::Global, global, nullptr});
    f.scope = std::make_shared<Scope>(Scope{Scope::Kind::Target, self, globalScope});
    executed_ = 0;
    depth_ = 0;
    try {
        execute(f, code.size());
    } catch (const Halt& h) {
        qCWarning(lcAvm1) << "a script stopped:" << h.reason;
    } catch (const Thrown& t) {
        // An exception nobody caught ends the block.
        trace(QStringLiteral("Warning: Uncaught exception, ") + toString(t.value));
    } catch (const ParseError& e) {
        qCDebug(lcAvm1) << "action block stopped:" << e.what();
    }
    return executed_;
}

}  // namespace swf::avm1
