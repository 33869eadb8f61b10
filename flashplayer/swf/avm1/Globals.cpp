// Object, Function and the global functions.
#include "Builtins.h"

#include <QUrl>

#include <cmath>

namespace swf::avm1 {

// Creates the constructor as a native function bound to `prototype`, so that
// `prototype.constructor` points back at it. The `construct` callable is kept separately for the
// `new` form. The name is stored on the global object as a hidden property.
ObjectPtr defineClass(Machine& m, const QString& name, const ObjectPtr& prototype, NativeFn call,
                      NativeFn construct) {
    ObjectPtr ctor = m.newFunction(std::move(call), prototype);
    ctor->nativeConstructor = std::move(construct);
    m.global->putHidden(name, ctor);
    return ctor;
}

namespace {

// Returns undefined with no arguments, and NaN for a radix outside 2..36. Otherwise it reads as
// many leading digits as the radix allows; for example "12px" with no radix gives 12, and "px"
// gives NaN because no digit was read.
Value parseIntValue(Machine& m, const std::vector<Value>& args) {
    if (args.empty()) return {};
    QString s = m.toString(arg(args, 0)).trimmed();
    int radix = 0;
    if (args.size() > 1) {
        const double r = m.toNumber(args[1]);
        if (std::isnan(r) || r < 2 || r > 36) return Value(kNaNValue());
        radix = int(r);
    }
    bool negative = false;
    // A single leading sign is removed here and applied at the end, so "-0x10" yields -16.
    if (s.startsWith(u'-') || s.startsWith(u'+')) {
        negative = s.startsWith(u'-');
        s = s.mid(1);
    }
    // A 0x prefix switches to base 16 only when no radix, or radix 16, was given. With radix 10,
    // "0x1F" stops at the 'x' and yields 0.
    if ((radix == 0 || radix == 16) && (s.startsWith(QLatin1String("0x")) || s.startsWith(QLatin1String("0X")))) {
        s = s.mid(2);
        radix = 16;
    } else if (radix == 0 && s.size() > 1 && s.startsWith(u'0') && s.at(1).isDigit()) {
        radix = 8;
        for (QChar c : s.mid(1))
            if (!c.isDigit()) break;
            else if (c > u'7') radix = 10;
    }
    if (radix == 0) radix = 10;
    if (radix < 2 || radix > 36) return Value(kNaNValue());
    double r = 0;
    int digits = 0;
    for (QChar c : s) {
        // Letters map case-insensitively to 10..35, and anything else maps to 99. Since 99 is
        // never a valid digit, the first non-alphanumeric character ends the number.
        int d = c.isDigit() ? c.digitValue() : (c.toLower() >= u'a' && c.toLower() <= u'z') ? c.toLower().unicode() - 'a' + 10 : 99;
        if (d >= radix) break;
        r = r * radix + d;
        ++digits;
    }
    if (!digits) return Value(kNaNValue());
    return Value(negative ? -r : r);
}

// Percent-encodes every UTF-8 byte that is not an ASCII letter or digit, as two uppercase hex
// digits. For example a space becomes "%20", and "é" becomes "%C3%A9".
QString escaped(const QString& s) {
    QString out;
    for (const char c : s.toUtf8()) {
        const auto u = uchar(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) out += QChar(u);
        else out += QStringLiteral("%%1").arg(u, 2, 16, QChar(u'0')).toUpper();
    }
    return out;
}

}  // namespace

// Quiet NaN shared by the parsers, the global `NaN` and the conversion fallbacks.
double kNaNValue() { return std::nan(""); }

void installGlobals(Machine& m) {
    const ObjectPtr& g = m.global;
    // Object.
    ObjectPtr object = defineClass(
        m, QStringLiteral("Object"), m.objectProto,
        [](Machine& m, const Value&, std::vector<Value>& args) -> Value {
            const Value x = arg(args, 0);
            // The call form wraps primitives through toObject, and it returns a new empty object
            // for null or undefined.
            return x.isNullish() ? Value(m.newObject()) : Value(m.toObject(x));
        },
        [](Machine& m, const Value& self, std::vector<Value>& args) -> Value {
            const Value x = arg(args, 0);
            // The constructor form keeps the object being built (`self`) unless a non-nullish
            // value is passed, in which case that value's object form replaces it.
            return x.isNullish() ? self : Value(m.toObject(x));
        });
    m.method(m.objectProto, QStringLiteral("toString"), [](Machine&, const Value& self, std::vector<Value>&) {
        // Callable objects print as "[type Function]", and everything else reaches this prototype
        // as "[object Object]".
        if (self.isObject() && self.object->callable()) return Value(QStringLiteral("[type Function]"));
        return Value(QStringLiteral("[object Object]"));
    });
    m.method(m.objectProto, QStringLiteral("valueOf"), [](Machine&, const Value& self, std::vector<Value>&) {
        return self;
    });
    m.method(m.objectProto, QStringLiteral("hasOwnProperty"), [](Machine& m, const Value& self, std::vector<Value>& args) {
        // Checks only the object's own property table; inherited properties answer false.
        return Value(!args.empty() && self.isObject() && self.object->own(m.toString(args[0])) != nullptr);
    });
    m.method(m.objectProto, QStringLiteral("isPropertyEnumerable"), [](Machine& m, const Value& self, std::vector<Value>& args) {
        const Property* p = self.isObject() ? self.object->own(m.toString(arg(args, 0))) : nullptr;
        // Only own properties count, and a property flagged kDontEnum reports false.
        return Value(p && !(p->flags & kDontEnum));
    });
    m.method(m.objectProto, QStringLiteral("isPrototypeOf"), [](Machine&, const Value& self, std::vector<Value>& args) {
        const Value x = arg(args, 0);
        if (!self.isObject() || !x.isObject()) return Value(false);
        int depth = 0;
        // The walk starts at the argument's prototype, not the argument itself, so
        // o.isPrototypeOf(o) is false. It stops after 256 links, so a cyclic chain cannot hang it.
        for (ObjectPtr o = x.object->proto; o && depth < 256; o = o->proto, ++depth)
            if (o == self.object) return Value(true);
        return Value(false);
    });
    m.method(m.objectProto, QStringLiteral("addProperty"), [](Machine& m, const Value& self, std::vector<Value>& args) {
        const QString name = m.toString(arg(args, 0));
        const Value getter = arg(args, 1), setter = arg(args, 2);
        // Fails without touching anything unless the target is an object, the name is non-empty
        // and the getter is callable.
        if (!self.isObject() || name.isEmpty() || !getter.isObject() || !getter.object->callable()) return Value(false);
        // The setter may be null, undefined or callable; anything else rejects the call.
        if (!setter.isNull() && !(setter.isObject() && setter.object->callable()) && !setter.isUndefined())
            return Value(false);
        // Creates a plain own slot first if needed, so the getter and setter always sit on the
        // object itself.
        Property* p = self.object->own(name);
        if (!p) {
            self.object->put(name, Value());
            p = self.object->own(name);
        }
        p->getter = getter.object;
        // A null or undefined setter leaves the property get-only; Machine::set then ignores
        // assignments to it.
        p->setter = setter.isObject() ? setter.object : nullptr;
        return Value(true);
    });
    // watch and unwatch register nothing and always report failure; registerClass always reports
    // success without doing anything.
    m.method(m.objectProto, QStringLiteral("watch"), [](Machine&, const Value&, std::vector<Value>&) { return Value(false); });
    m.method(m.objectProto, QStringLiteral("unwatch"), [](Machine&, const Value&, std::vector<Value>&) { return Value(false); });
    m.method(object, QStringLiteral("registerClass"), [](Machine&, const Value&, std::vector<Value>&) { return Value(true); });

    // Function.
    ObjectPtr function = defineClass(m, QStringLiteral("Function"), m.functionProto,
                                     [](Machine&, const Value& self, std::vector<Value>&) { return self; });
    Q_UNUSED(function);
    m.method(m.functionProto, QStringLiteral("call"), [](Machine& m, const Value& self, std::vector<Value>& args) {
        const Value thisArg = arg(args, 0);
        // Everything after the first argument is forwarded; a null or undefined this becomes
        // undefined.
        std::vector<Value> rest(args.size() > 1 ? args.begin() + 1 : args.end(), args.end());
        return m.call(self, thisArg.isNullish() ? Value() : thisArg, rest);
    });
    m.method(m.functionProto, QStringLiteral("apply"), [](Machine& m, const Value& self, std::vector<Value>& args) {
        const Value thisArg = arg(args, 0), list = arg(args, 1);
        // The argument list is read through Machine::elements, so any object with a length works,
        // and a non-object passes no arguments.
        std::vector<Value> rest = list.isObject() ? m.elements(list.object) : std::vector<Value>{};
        return m.call(self, thisArg.isNullish() ? Value() : thisArg, rest);
    });

    // Global functions.
    m.method(g, QStringLiteral("isNaN"), [](Machine& m, const Value&, std::vector<Value>& args) {
        return Value(std::isnan(m.toNumber(arg(args, 0))));
    });
    m.method(g, QStringLiteral("isFinite"), [](Machine& m, const Value&, std::vector<Value>& args) {
        return Value(std::isfinite(m.toNumber(arg(args, 0))));
    });
    m.method(g, QStringLiteral("parseInt"), [](Machine& m, const Value&, std::vector<Value>& args) {
        return parseIntValue(m, args);
    });
    m.method(g, QStringLiteral("parseFloat"), [](Machine& m, const Value&, std::vector<Value>& args) {
        if (args.empty()) return Value();
        // Converts to Latin-1 and lets strtod parse the longest numeric prefix, so "3.5px" gives
        // 3.5.
        const QByteArray s = m.toString(arg(args, 0)).trimmed().toLatin1();
        char* end = nullptr;
        const double d = std::strtod(s.constData(), &end);
        // strtod would also accept hex and the words inf and nan. Input that starts with 0x is
        // therefore forced to 0, and input with no numeric prefix, or containing lowercase "inf"
        // or "nan", is forced to NaN. For example "0x1A" gives 0 and "abc" gives NaN.
        if (end == s.constData() || s.startsWith("0x") || s.startsWith("0X") || s.contains("inf") || s.contains("nan"))
            return Value(s.startsWith("0x") || s.startsWith("0X") ? 0.0 : kNaNValue());
        return Value(d);
    });
    m.method(g, QStringLiteral("escape"), [](Machine& m, const Value&, std::vector<Value>& args) {
        return Value(escaped(m.toString(arg(args, 0))));
    });
    m.method(g, QStringLiteral("unescape"), [](Machine& m, const Value&, std::vector<Value>& args) {
        // Percent sequences are decoded as UTF-8 bytes, which reverses escape, for example
        // "%C3%A9" back to "é".
        return Value(QUrl::fromPercentEncoding(m.toString(arg(args, 0)).toUtf8()));
    });
    m.method(g, QStringLiteral("ASSetPropFlags"), [](Machine& m, const Value&, std::vector<Value>& args) {
        // Arguments are the object, the names, the bits to set, and optionally the bits to clear.
        // Only the object's own properties are changed.
        const Value obj = arg(args, 0), names = arg(args, 1);
        if (!obj.isObject()) return Value();
        const int set = toInt32(m.toNumber(arg(args, 2)));
        const int clear = args.size() > 3 ? toInt32(m.toNumber(args[3])) : 0;
        QStringList list;
        // A null name list selects every property; an array selects its elements; anything else is
        // split on commas, as in "a,b,c".
        if (names.isNull()) {
            for (const Property& p : obj.object->properties()) list << p.name;
        } else if (names.isObject()) {
            for (const Value& n : m.elements(names.object)) list << m.toString(n);
        } else {
            list = m.toString(names).split(u',');
        }
        for (const QString& n : std::as_const(list))
            if (Property* p = obj.object->own(n)) p->flags = uint16_t((p->flags & ~clear) | set);
        return Value();
    });
    auto addTimer = [](bool once) {
        // Two call shapes are accepted. A callable first argument takes the interval from the
        // second argument. A non-callable object first argument takes a method name from the
        // second argument and the interval from the third. Any non-object first argument is
        // refused.
        return [once](Machine& m, const Value&, std::vector<Value>& args) -> Value {
            Machine::Timer t;
            t.once = once;
            size_t next = 1;
            const Value first = arg(args, 0);
            if (first.isObject() && !first.object->callable()) {
                t.method = m.toString(arg(args, 1));
                next = 2;
            } else if (!first.isObject()) {
                return Value();
            }
            t.target = first;
            t.interval = m.toNumber(arg(args, next));
            // A NaN interval creates no timer and returns undefined.
            if (std::isnan(t.interval)) return Value();
            // Arguments after the interval are stored and passed to every firing.
            t.args.assign(args.size() > next + 1 ? args.begin() + long(next) + 1 : args.end(), args.end());
            const int id = m.addTimer(std::move(t));
            // Machine::addTimer returns 0 when it refuses a timer, which shows up here as
            // undefined rather than an id.
            return id ? Value(double(id)) : Value();
        };
    };
    m.method(g, QStringLiteral("setInterval"), addTimer(false));
    m.method(g, QStringLiteral("setTimeout"), addTimer(true));
    // Both clear functions share one body, so either one cancels a timeout or an interval by id.
    auto clearTimer = [](Machine& m, const Value&, std::vector<Value>& args) {
        m.removeTimer(toInt32(m.toNumber(arg(args, 0))));
        return Value();
    };
    m.method(g, QStringLiteral("clearInterval"), clearTimer);
    m.method(g, QStringLiteral("clearTimeout"), clearTimer);
    m.method(g, QStringLiteral("getTimer"), [](Machine& m, const Value&, std::vector<Value>&) {
        // The machine clock is floored to whole milliseconds.
        return Value(std::floor(m.now()));
    });
    g->putHidden(QStringLiteral("NaN"), Value(kNaNValue()));
    g->putHidden(QStringLiteral("Infinity"), Value(HUGE_VAL));
}

}  // namespace swf::avm1
