#pragma once
// A script value: undefined, null, a boolean, a number, a string or an object; and the conversions
// between primitives as each movie version makes them.
#include <QString>

#include <memory>

namespace swf::avm1 {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

struct Value {
    enum class Kind { Undefined, Null, Bool, Number, String, Object };
    Kind kind = Kind::Undefined;
    double number = 0;
    QString text;
    ObjectPtr object;

    Value() = default;
    Value(double d) : kind(Kind::Number), number(d) {}
    Value(int i) : kind(Kind::Number), number(i) {}
    Value(bool b) : kind(Kind::Bool), number(b ? 1 : 0) {}
    Value(const QString& s) : kind(Kind::String), text(s) {}
    Value(const char*) = delete;
    Value(ObjectPtr o) : kind(o ? Kind::Object : Kind::Null), object(std::move(o)) {}
    static Value null() {
        Value v;
        v.kind = Kind::Null;
        return v;
    }

    bool isUndefined() const { return kind == Kind::Undefined; }
    bool isNull() const { return kind == Kind::Null; }
    bool isNullish() const { return kind == Kind::Undefined || kind == Kind::Null; }
    bool isString() const { return kind == Kind::String; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isObject() const { return kind == Kind::Object; }
};

// Conversions of primitives (an object's own conversions call its methods: see Machine).
double stringToNumber(const QString& s, int version);
QString numberToString(double d);
QString numberToString(double d, int radix);
// -1 when `s` is not an array index.
qint64 arrayIndex(const QString& s);
int32_t toInt32(double d);
// A number as an int within [low, high], NaN as `low`: int() of NaN, an infinity or a number past
// int's range is undefined, and scripts hand over any of them.
int boundedInt(double d, int low, int high);
constexpr int kFrameLimit = 1 << 20;  // past any timeline: a frame number beyond it is clamped

}  // namespace swf::avm1
