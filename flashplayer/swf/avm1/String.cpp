// String.
#include "Builtins.h"

#include <cmath>

namespace swf::avm1 {

namespace {

// A String wrapper answers with its stored primitive's text, so its methods see its characters
// directly. Any other receiver goes through the machine's general string conversion.
QString text(Machine& m, const Value& self) {
    if (self.isObject() && self.object->primitive.isString()) return self.object->primitive.text;
    return m.toString(self);
}

// A missing or undefined argument gives the fallback, and NaN gives 0. Anything else is truncated
// toward zero and clamped to ±1e9 so the cast stays in range: 2.9 gives 2, -0.5 gives 0 and
// Infinity gives 1e9.
qsizetype intArg(Machine& m, const std::vector<Value>& args, size_t i, qsizetype fallback) {
    if (i >= args.size() || args[i].isUndefined()) return fallback;
    const double d = m.toNumber(args[i]);
    if (std::isnan(d)) return 0;
    return qsizetype(std::clamp(std::trunc(d), -1e9, 1e9));
}

}  // namespace

void installString(Machine& m) {
    m.stringProto = m.newObject();
    defineClass(
        m, QStringLiteral("String"), m.stringProto,
        [](Machine& m, const Value&, std::vector<Value>& args) {
            // Called as a plain function, String returns a primitive string, which is empty when
            // there is no argument.
            return Value(args.empty() ? QString() : m.toString(args[0]));
        },
        [](Machine& m, const Value& self, std::vector<Value>& args) {
            self.object->className = QStringLiteral("String");
            self.object->primitive = Value(args.empty() ? QString() : m.toString(args[0]));
            // length is stored once, at construction, as the count of UTF-16 units in the wrapped
            // text.
            self.object->putHidden(QStringLiteral("length"), Value(double(self.object->primitive.text.size())));
            return self;
        });
    m.method(m.global->own(QStringLiteral("String"))->value.object, QStringLiteral("fromCharCode"),
             [](Machine& m, const Value&, std::vector<Value>& args) {
                 QString out;
                 // Each argument goes through toInt32 and keeps only its low 16 bits as one UTF-16
                 // unit, so 65601 (65536 + 65) gives the same unit as 65.
                 for (const Value& v : args) out += QChar(char16_t(toInt32(m.toNumber(v))));
                 return Value(out);
             });
    const ObjectPtr& p = m.stringProto;
    m.method(p, QStringLiteral("toString"), [](Machine& m, const Value& s, std::vector<Value>&) { return Value(text(m, s)); });
    m.method(p, QStringLiteral("valueOf"), [](Machine& m, const Value& s, std::vector<Value>&) { return Value(text(m, s)); });
    m.method(p, QStringLiteral("toUpperCase"), [](Machine& m, const Value& s, std::vector<Value>&) {
        return Value(text(m, s).toUpper());
    });
    m.method(p, QStringLiteral("toLowerCase"), [](Machine& m, const Value& s, std::vector<Value>&) {
        return Value(text(m, s).toLower());
    });
    m.method(p, QStringLiteral("charAt"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const QString t = text(m, s);
        const qsizetype i = intArg(m, args, 0, 0);
        // An index outside the string gives an empty string here, and NaN in charCodeAt.
        return Value(i >= 0 && i < t.size() ? QString(t[i]) : QString());
    });
    m.method(p, QStringLiteral("charCodeAt"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const QString t = text(m, s);
        const qsizetype i = intArg(m, args, 0, 0);
        return Value(i >= 0 && i < t.size() ? double(t[i].unicode()) : kNaNValue());
    });
    m.method(p, QStringLiteral("concat"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        QString t = text(m, s);
        for (const Value& v : args) t += m.toString(v);
        return Value(t);
    });
    m.method(p, QStringLiteral("indexOf"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const QString t = text(m, s);
        // The start is clamped to [0, size], so a negative start searches from 0. A miss comes
        // back from QString as -1.
        const qsizetype from = std::clamp<qsizetype>(intArg(m, args, 1, 0), 0, t.size());
        return Value(double(t.indexOf(m.toString(arg(args, 0)), from)));
    });
    m.method(p, QStringLiteral("lastIndexOf"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const QString t = text(m, s);
        const qsizetype from = intArg(m, args, 1, t.size());
        // A negative start finds nothing at all. A start past the end is cut down to the size.
        if (from < 0) return Value(-1.0);
        return Value(double(t.lastIndexOf(m.toString(arg(args, 0)), std::min(from, t.size()))));
    });
    m.method(p, QStringLiteral("substr"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const QString t = text(m, s);
        qsizetype from = intArg(m, args, 0, 0);
        // A negative start counts from the end: "hello".substr(-3) starts at 2 and gives "llo".
        if (from < 0) from = std::max<qsizetype>(0, t.size() + from);
        qsizetype count = intArg(m, args, 1, t.size());
        // A negative count is measured back from the end of the string: "hello".substr(1, -1) gets
        // count 5 - 1 - 1 = 3 and gives "ell".
        if (count < 0) count = std::max<qsizetype>(0, t.size() - from + count);
        // A start at or past the end gives an empty string. mid itself shortens a count that runs
        // past the end.
        return Value(from >= t.size() ? QString() : t.mid(from, count));
    });
    m.method(p, QStringLiteral("substring"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const QString t = text(m, s);
        qsizetype from = std::clamp<qsizetype>(intArg(m, args, 0, 0), 0, t.size());
        qsizetype to = std::clamp<qsizetype>(intArg(m, args, 1, t.size()), 0, t.size());
        // Both ends are clamped first and then ordered, so "hello".substring(4, 1) gives "ell".
        if (from > to) std::swap(from, to);
        return Value(t.mid(from, to - from));
    });
    m.method(p, QStringLiteral("slice"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const QString t = text(m, s);
        qsizetype from = intArg(m, args, 0, 0), to = intArg(m, args, 1, t.size());
        if (from < 0) from = std::max<qsizetype>(0, t.size() + from);
        // Negative ends count from the end: "hello".slice(-3, -1) gets from 2 and to 4 and gives
        // "ll". A start at or after the end gives an empty string.
        if (to < 0) to = std::max<qsizetype>(0, t.size() + to);
        from = std::min(from, t.size());
        to = std::min(to, t.size());
        return Value(from < to ? t.mid(from, to - from) : QString());
    });
    m.method(p, QStringLiteral("split"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const QString t = text(m, s);
        std::vector<Value> parts;
        const Value sep = arg(args, 0);
        const qsizetype limit = intArg(m, args, 1, 0x7fffffff);
        // An undefined separator gives a one-element array holding the whole string.
        if (sep.isUndefined()) {
            parts.push_back(Value(t));
        } else {
            const QString d = m.toString(sep);
            if (d.isEmpty()) {
                // An empty separator splits into single UTF-16 units.
                for (QChar c : t) parts.push_back(Value(QString(c)));
            } else {
                for (const QString& piece : t.split(d)) parts.push_back(Value(piece));
            }
        }
        // A negative limit keeps every piece, and a limit of 0 leaves the array empty. A missing
        // or undefined limit falls back to 0x7fffffff.
        if (limit >= 0 && qsizetype(parts.size()) > limit) parts.resize(size_t(limit));
        return Value(m.newArray(parts));
    });
}

}  // namespace swf::avm1
