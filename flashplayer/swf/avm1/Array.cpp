// Array.
#include "Builtins.h"

#include <algorithm>
#include <cmath>

namespace swf::avm1 {

namespace {

// Bit flags for sort and sortOn, with the same values as the constants put on the Array
// constructor below, so callers can OR them together: for example 18 is NUMERIC plus DESCENDING.
enum SortFlag { kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16 };

// Gives the receiver as an object, converting a non-object receiver through the machine so every
// method can work on an ObjectPtr.
ObjectPtr self(Machine& m, const Value& v) { return v.isObject() ? v.object : m.toObject(v); }

// Turns a start or end argument into a position clamped to [0, length]; negatives count from the
// end, NaN counts as 0 and undefined gives the fallback. With length 5: -2 gives 3, 7 gives 5, -9
// gives 0 and 2.9 gives 2.
qint64 relativeIndex(Machine& m, const Value& v, qint64 length, qint64 fallback) {
    if (v.isUndefined()) return fallback;
    double d = m.toNumber(v);
    if (std::isnan(d)) d = 0;
    d = std::trunc(d);
    if (d < 0) d = std::max<double>(0, double(length) + d);
    return qint64(std::min<double>(d, double(length)));
}

}  // namespace

void installArray(Machine& m) {
    m.arrayProto = m.newObject();
    // The same function serves both plain calls and construction, so Array(3) and new Array(3)
    // behave alike.
    auto make = [](Machine& m, const Value&, std::vector<Value>& args) -> Value {
        if (args.size() == 1 && args[0].isNumber()) {
            ObjectPtr a = m.newArray();
            const double n = args[0].number;
            // A single number sets the length without adding any elements, but only when it is a
            // whole number from 0 to 10000000. new Array(3) has length 3, while new Array(2.5) and
            // new Array(-1) have length 0. A single non-number, or several arguments, become the
            // elements.
            a->arrayLength = n >= 0 && n <= 10000000 && n == std::trunc(n) ? qint64(n) : 0;
            return Value(a);
        }
        return Value(m.newArray(args));
    };
    ObjectPtr array = defineClass(m, QStringLiteral("Array"), m.arrayProto, make, make);
    array->putHidden(QStringLiteral("CASEINSENSITIVE"), Value(1));
    array->putHidden(QStringLiteral("DESCENDING"), Value(2));
    array->putHidden(QStringLiteral("UNIQUESORT"), Value(4));
    array->putHidden(QStringLiteral("RETURNINDEXEDARRAY"), Value(8));
    array->putHidden(QStringLiteral("NUMERIC"), Value(16));
    const ObjectPtr& p = m.arrayProto;

    // Reads at most 1000000 elements and puts a separator between every pair, including empty
    // ones. Before version 7 an undefined element adds nothing, so [1, undefined, 2] gives "1,,2";
    // from version 7 on it also goes through toString.
    auto join = [](Machine& m, const ObjectPtr& a, const QString& sep) {
        QString out;
        const qint64 n = std::min<qint64>(m.length(a), 1000000);
        for (qint64 i = 0; i < n; ++i) {
            if (i) out += sep;
            const Value v = m.get(Value(a), QString::number(i));
            if (!v.isUndefined() || m.version() >= 7) out += m.toString(v);
        }
        return out;
    };
    m.method(p, QStringLiteral("join"), [join](Machine& m, const Value& s, std::vector<Value>& args) {
        // The separator defaults to a comma only when it is missing or undefined; any other value
        // is converted to a string.
        const QString sep = arg(args, 0).isUndefined() ? QStringLiteral(",") : m.toString(args[0]);
        return Value(join(m, self(m, s), sep));
    });
    m.method(p, QStringLiteral("toString"), [join](Machine& m, const Value& s, std::vector<Value>&) {
        return Value(join(m, self(m, s), QStringLiteral(",")));
    });
    // Writes the arguments to the keys from the current length upward and returns the new length:
    // length 2 with push(a, b) fills "2" and "3" and returns 4. Only an object that is not an
    // array gets an explicit length write.
    m.method(p, QStringLiteral("push"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        ObjectPtr a = self(m, s);
        qint64 n = m.length(a);
        for (const Value& v : args) m.set(Value(a), QString::number(n++), v);
        if (!a->isArray) m.set(Value(a), QStringLiteral("length"), Value(double(n)));
        return Value(double(n));
    });
    m.method(p, QStringLiteral("pop"), [](Machine& m, const Value& s, std::vector<Value>&) {
        ObjectPtr a = self(m, s);
        const qint64 n = m.length(a);
        // On an empty receiver, nothing changes and undefined is returned.
        if (n <= 0) return Value();
        // The last element is read first, then the length is shortened and its key removed.
        const Value v = m.get(Value(a), QString::number(n - 1));
        m.set(Value(a), QStringLiteral("length"), Value(double(n - 1)));
        a->remove(QString::number(n - 1));
        return v;
    });
    m.method(p, QStringLiteral("shift"), [](Machine& m, const Value& s, std::vector<Value>&) {
        ObjectPtr a = self(m, s);
        // shift, unshift and reverse each copy every element out, change the copy and write the
        // whole list back.
        std::vector<Value> items = m.elements(a);
        if (items.empty()) return Value();
        const Value v = items.front();
        items.erase(items.begin());
        m.setElements(a, items);
        return v;
    });
    m.method(p, QStringLiteral("unshift"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        ObjectPtr a = self(m, s);
        std::vector<Value> items = m.elements(a);
        items.insert(items.begin(), args.begin(), args.end());
        m.setElements(a, items);
        // Returns the new element count.
        return Value(double(items.size()));
    });
    m.method(p, QStringLiteral("reverse"), [](Machine& m, const Value& s, std::vector<Value>&) {
        ObjectPtr a = self(m, s);
        std::vector<Value> items = m.elements(a);
        std::reverse(items.begin(), items.end());
        m.setElements(a, items);
        return Value(a);
    });
    // Only array arguments are spread, and only one level deep; other values, objects included,
    // are appended as they are. The receiver is left unchanged and a new array is returned.
    m.method(p, QStringLiteral("concat"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        std::vector<Value> items = m.elements(self(m, s));
        for (const Value& v : args) {
            if (v.isObject() && v.object->isArray) {
                const std::vector<Value> more = m.elements(v.object);
                items.insert(items.end(), more.begin(), more.end());
            } else {
                items.push_back(v);
            }
        }
        return Value(m.newArray(items));
    });
    m.method(p, QStringLiteral("slice"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const std::vector<Value> items = m.elements(self(m, s));
        const qint64 n = qint64(items.size());
        // With 5 elements, slice(1, -1) copies indexes 1 to 3. When from is not below to, the
        // result is empty.
        const qint64 from = relativeIndex(m, arg(args, 0), n, 0), to = relativeIndex(m, arg(args, 1), n, n);
        std::vector<Value> out;
        for (qint64 i = from; i < to; ++i) out.push_back(items[size_t(i)]);
        return Value(m.newArray(out));
    });
    m.method(p, QStringLiteral("splice"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        // With no arguments, nothing is removed and undefined is returned.
        if (args.empty()) return Value();
        ObjectPtr a = self(m, s);
        std::vector<Value> items = m.elements(a);
        const qint64 n = qint64(items.size());
        const qint64 from = relativeIndex(m, args[0], n, 0);
        // Without a count, everything from the start position to the end is removed. A given count
        // is clamped to what remains and a NaN count removes nothing. With 5 elements, splice(-2)
        // removes indexes 3 and 4, and splice(1, 10) removes 4 elements.
        qint64 count = n - from;
        if (args.size() > 1) {
            const double c = m.toNumber(args[1]);
            count = std::isnan(c) ? 0 : std::clamp<qint64>(qint64(c), 0, n - from);
        }
        std::vector<Value> removed(items.begin() + from, items.begin() + from + count);
        items.erase(items.begin() + from, items.begin() + from + count);
        // Arguments after the count are inserted where the removed run began. The removed elements
        // come back as a new array.
        if (args.size() > 2) items.insert(items.begin() + from, args.begin() + 2, args.end());
        m.setElements(a, items);
        return Value(m.newArray(removed));
    });
    // Sorts a list of positions rather than the items themselves, so RETURNINDEXEDARRAY can report
    // where each item started. When a field is given, each key is that property of its item, and
    // an item that is not an object sorts as undefined.
    auto sort = [](Machine& m, const ObjectPtr& a, std::vector<Value> items,
                   const Value& compare, int flags, const QString& field) -> Value {
        std::vector<size_t> order(items.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::vector<Value> keys = items;
        if (!field.isEmpty())
            for (Value& k : keys) k = k.isObject() ? m.get(k, field) : Value();
        auto cmp = [&](size_t x, size_t y) -> int {
            const Value& a1 = keys[x];
            const Value& b1 = keys[y];
            // A comparator is called with an undefined this. Its result is clamped to -1..1, and
            // NaN counts as equal.
            if (compare.isObject()) {
                const double c = m.toNumber(m.call(compare, Value(), {a1, b1}));
                return std::isnan(c) ? 0 : boundedInt(c, -1, 1);
            }
            // In a numeric comparison, NaN is neither less nor greater than anything, so it
            // compares equal.
            if (flags & kNumeric) {
                const double p = m.toNumber(a1), q = m.toNumber(b1);
                return p < q ? -1 : p > q ? 1 : 0;
            }
            QString p = m.toString(a1), q = m.toString(b1);
            // Undefined keys compare as the text "undefined", whatever toString gives for them.
            if (a1.isUndefined()) p = QStringLiteral("undefined");
            if (b1.isUndefined()) q = QStringLiteral("undefined");
            if (flags & kCaseInsensitive) return p.compare(q, Qt::CaseInsensitive);
            return p < q ? -1 : p > q ? 1 : 0;
        };
        bool duplicate = false;
        // Because the sort is stable, equal items keep their original order. DESCENDING flips each
        // comparison, and any comparison that returns 0 marks a duplicate.
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            int c = cmp(x, y);
            if (flags & kDescending) c = -c;
            if (c == 0) duplicate = true;
            return c < 0;
        });
        // With UNIQUESORT, a single equal pair makes the method return 0 and leaves the array
        // untouched.
        if ((flags & kUniqueSort) && duplicate) return Value(0.0);
        // Returns the original positions in sorted order and leaves the receiver as it was: ["c",
        // "a", "b"] gives [1, 2, 0].
        if (flags & kReturnIndexedArray) {
            std::vector<Value> indices;
            for (size_t i : order) indices.push_back(Value(double(i)));
            return Value(m.newArray(indices));
        }
        std::vector<Value> sorted;
        for (size_t i : order) sorted.push_back(items[i]);
        m.setElements(a, sorted);
        return Value(a);
    };
    m.method(p, QStringLiteral("sort"), [sort](Machine& m, const Value& s, std::vector<Value>& args) {
        ObjectPtr a = self(m, s);
        Value compare;
        int flags = 0;
        size_t next = 0;
        // The first argument is a comparator only if it is callable, and the flags come from the
        // argument after it, so both sort(16) and sort(fn, 2) work.
        if (!args.empty() && args[0].isObject() && args[0].object->callable()) {
            compare = args[0];
            next = 1;
        }
        if (args.size() > next) flags = toInt32(m.toNumber(args[next]));
        return sort(m, a, m.elements(a), compare, flags, QString());
    });
    m.method(p, QStringLiteral("sortOn"), [sort](Machine& m, const Value& s, std::vector<Value>& args) {
        ObjectPtr a = self(m, s);
        const Value field = arg(args, 0);
        // If the field argument is an object, only its "0" property is used as the field name. The
        // flags come from the second argument.
        QString name = field.isObject() ? m.toString(m.get(field, QStringLiteral("0"))) : m.toString(field);
        return sort(m, a, m.elements(a), Value(), toInt32(m.toNumber(arg(args, 1))), name);
    });
}

}  // namespace swf::avm1
