// Number and Boolean.
#include "Builtins.h"

#include <cfloat>
#include <cmath>

namespace swf::avm1 {

// Number and Boolean called as functions convert their first argument, and no argument gives 0 or
// false. With `new`, the second body stores the converted value as the new object's primitive and
// sets its class name, which makes it a boxed value.
void installNumberAndBoolean(Machine& m) {
    m.numberProto = m.newObject();
    ObjectPtr number = defineClass(
        m, QStringLiteral("Number"), m.numberProto,
        [](Machine& m, const Value&, std::vector<Value>& args) {
            return Value(args.empty() ? 0.0 : m.toNumber(args[0]));
        },
        [](Machine& m, const Value& self, std::vector<Value>& args) {
            self.object->className = QStringLiteral("Number");
            self.object->primitive = Value(args.empty() ? 0.0 : m.toNumber(args[0]));
            return self;
        });
    number->putHidden(QStringLiteral("MAX_VALUE"), Value(DBL_MAX));
    // MIN_VALUE is the smallest positive subnormal double, not DBL_MIN.
    number->putHidden(QStringLiteral("MIN_VALUE"), Value(4.9406564584124654e-324));
    number->putHidden(QStringLiteral("NaN"), Value(kNaNValue()));
    number->putHidden(QStringLiteral("POSITIVE_INFINITY"), Value(HUGE_VAL));
    number->putHidden(QStringLiteral("NEGATIVE_INFINITY"), Value(-HUGE_VAL));
    // Gets the number behind `this`: a primitive number as it is, a boxed Number's primitive, or
    // else the general conversion.
    auto numberOf = [](Machine& m, const Value& s) {
        if (s.isNumber()) return s.number;
        if (s.isObject() && s.object->primitive.isNumber()) return s.object->primitive.number;
        return m.toNumber(s);
    };
    m.method(m.numberProto, QStringLiteral("toString"), [numberOf](Machine& m, const Value& s, std::vector<Value>& args) {
        // A missing or undefined radix means 10, and so does NaN; any other radix is truncated, so
        // 16.9 means 16.
        const double radix = args.empty() || args[0].isUndefined() ? 10 : m.toNumber(args[0]);
        return Value(numberToString(numberOf(m, s), std::isnan(radix) ? 10 : int(radix)));
    });
    m.method(m.numberProto, QStringLiteral("valueOf"), [numberOf](Machine& m, const Value& s, std::vector<Value>&) {
        return Value(numberOf(m, s));
    });

    m.booleanProto = m.newObject();
    defineClass(
        m, QStringLiteral("Boolean"), m.booleanProto,
        [](Machine& m, const Value&, std::vector<Value>& args) { return Value(!args.empty() && m.toBool(args[0])); },
        [](Machine& m, const Value& self, std::vector<Value>& args) {
            self.object->className = QStringLiteral("Boolean");
            self.object->primitive = Value(!args.empty() && m.toBool(args[0]));
            return self;
        });
    // A boxed Boolean keeps its truth in the primitive's number field, with nonzero meaning true;
    // every other value takes the general conversion.
    auto boolOf = [](Machine& m, const Value& s) {
        if (s.isObject() && s.object->primitive.kind == Value::Kind::Bool) return s.object->primitive.number != 0;
        return m.toBool(s);
    };
    m.method(m.booleanProto, QStringLiteral("toString"), [boolOf](Machine& m, const Value& s, std::vector<Value>&) {
        return Value(boolOf(m, s) ? QStringLiteral("true") : QStringLiteral("false"));
    });
    m.method(m.booleanProto, QStringLiteral("valueOf"), [boolOf](Machine& m, const Value& s, std::vector<Value>&) {
        return Value(boolOf(m, s));
    });
}

}  // namespace swf::avm1
