// Math.
#include "Builtins.h"

#include <QRandomGenerator>

#include <cmath>

namespace swf::avm1 {

// Builds the Math object as a hidden global; its eight constants are flagged not enumerable, not
// deletable and read-only.
void installMath(Machine& m) {
    ObjectPtr math = m.newObject();
    m.global->putHidden(QStringLiteral("Math"), math);
    const std::pair<const char*, double> constants[] = {
        {"E", M_E}, {"LN10", M_LN10}, {"LN2", M_LN2}, {"LOG10E", M_LOG10E}, {"LOG2E", M_LOG2E},
        {"PI", M_PI}, {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2}};
    for (const auto& [name, value] : constants) math->put(QString::fromLatin1(name), Value(value), kDontEnum | kDontDelete | kReadOnly);
    using Unary = double (*)(double);
    // Round goes through floor(x + 0.5), so 2.5 gives 3 and -2.5 gives -2.
    const std::pair<const char*, Unary> unary[] = {
        {"abs", [](double x) { return std::fabs(x); }},   {"acos", [](double x) { return std::acos(x); }},
        {"asin", [](double x) { return std::asin(x); }},  {"atan", [](double x) { return std::atan(x); }},
        {"ceil", [](double x) { return std::ceil(x); }},  {"cos", [](double x) { return std::cos(x); }},
        {"exp", [](double x) { return std::exp(x); }},    {"floor", [](double x) { return std::floor(x); }},
        {"log", [](double x) { return std::log(x); }},    {"round", [](double x) { return std::floor(x + 0.5); }},
        {"sin", [](double x) { return std::sin(x); }},    {"sqrt", [](double x) { return std::sqrt(x); }},
        {"tan", [](double x) { return std::tan(x); }}};
    for (const auto& entry : unary) {
        const auto fn = entry.second;  // a lambda may not capture a structured binding in every compiler
        m.method(math, QString::fromLatin1(entry.first), [fn](Machine& m, const Value&, std::vector<Value>& args) {
            // A missing argument gives NaN; adding 0.0 turns a negative zero into positive zero,
            // so Math.ceil(-0.5) returns 0 rather than -0.
            return Value(args.empty() ? kNaNValue() : fn(m.toNumber(args[0])) + 0.0);
        });
    }
    // atan2 takes y first and then x, as std::atan2 does.
    m.method(math, QStringLiteral("atan2"), [](Machine& m, const Value&, std::vector<Value>& args) {
        return Value(std::atan2(m.toNumber(arg(args, 0)), m.toNumber(arg(args, 1))));
    });
    m.method(math, QStringLiteral("pow"), [](Machine& m, const Value&, std::vector<Value>& args) {
        return Value(std::pow(m.toNumber(arg(args, 0)), m.toNumber(arg(args, 1))));
    });
    // Builds max or min. r starts at -Infinity for max and +Infinity for min, so a call with no
    // arguments returns that value. Any NaN argument gives NaN, and so does a single argument of
    // any kind. Every argument still goes through toNumber, even after a NaN.
    auto extreme = [](bool max) {
        return [max](Machine& m, const Value&, std::vector<Value>& args) {
            double r = max ? -HUGE_VAL : HUGE_VAL;
            bool nan = args.size() == 1;
            for (const Value& v : args) {
                const double d = m.toNumber(v);
                nan = nan || std::isnan(d);
                r = max ? std::max(r, d) : std::min(r, d);
            }
            return Value(nan ? kNaNValue() : r);
        };
    };
    m.method(math, QStringLiteral("max"), extreme(true));
    m.method(math, QStringLiteral("min"), extreme(false));
    // generateDouble yields a value in [0, 1).
    m.method(math, QStringLiteral("random"), [](Machine&, const Value&, std::vector<Value>&) {
        return Value(QRandomGenerator::global()->generateDouble());
    });
}

}  // namespace swf::avm1
