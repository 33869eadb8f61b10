#include "Avm1.h"

#include "BitReader.h"

#include <QLoggingCategory>

#include <cmath>
#include <vector>

namespace swf {

namespace {

Q_LOGGING_CATEGORY(lcAvm1, "flashplayer.swf.avm1")

struct Value {
    enum class Kind { Undefined, Null, Bool, Number, String };
    Kind kind = Kind::Undefined;
    double number = 0;
    QString text;

    static Value num(double d) { return {Kind::Number, d, {}}; }
    static Value str(const QString& s) { return {Kind::String, 0, s}; }
    static Value boolean(bool b) { return {Kind::Bool, b ? 1.0 : 0.0, {}}; }

    double toNumber() const {
        switch (kind) {
        case Kind::Number:
        case Kind::Bool: return number;
        case Kind::String: {
            bool ok = false;
            const double d = text.trimmed().toDouble(&ok);
            return ok ? d : std::nan("");
        }
        default: return kind == Kind::Null ? 0 : std::nan("");
        }
    }
    bool toBool(int version) const {
        if (kind == Kind::String) return version >= 7 ? !text.isEmpty() : (toNumber() != 0 && !std::isnan(toNumber()));
        const double d = toNumber();
        return d != 0 && !std::isnan(d);
    }
    QString toString() const {
        switch (kind) {
        case Kind::String: return text;
        case Kind::Bool: return number != 0 ? QStringLiteral("true") : QStringLiteral("false");
        case Kind::Number:
            if (std::isnan(number)) return QStringLiteral("NaN");
            return QString::number(number, 'g', 15);
        case Kind::Null: return QStringLiteral("null");
        default: return QStringLiteral("undefined");
        }
    }
};

enum Op : uint8_t {
    kEndOp = 0x00, kNextFrame = 0x04, kPrevFrame = 0x05, kPlay = 0x06, kStop = 0x07, kAdd = 0x0a, kSubtract = 0x0b,
    kMultiply = 0x0c, kDivide = 0x0d, kEquals = 0x0e, kLess = 0x0f, kAnd = 0x10, kOr = 0x11, kNot = 0x12,
    kPop = 0x17, kTrace = 0x26, kGetVariable = 0x1c, kSetVariable = 0x1d, kDefineLocal = 0x3c, kAdd2 = 0x47, kLess2 = 0x48,
    kEquals2 = 0x49, kPushDuplicate = 0x4c, kStackSwap = 0x4d, kGotoFrame = 0x81, kConstantPool = 0x88,
    kGoToLabel = 0x8c, kSetTarget = 0x8b, kSetTarget2 = 0x20, kDefineFunction2 = 0x8e, kWith = 0x94, kPush = 0x96, kJump = 0x99, kDefineFunction = 0x9b,
    kIf = 0x9d, kGotoFrame2 = 0x9f,
};

}  // namespace

int Avm1::run(const QByteArray& code, Avm1Target& self, int version) {
    // SetTarget points the frame actions at another timeline until the next SetTarget.
    std::unique_ptr<Avm1Target> other;
    bool lost = false;  // a target that does not exist: its actions go nowhere
    Avm1Target* current = &self;
    auto setTarget = [&](const QString& path) {
        other = path.isEmpty() ? nullptr : self.resolve(path);
        lost = !path.isEmpty() && !other;
        current = other ? other.get() : &self;
    };
    std::vector<Value> stack;
    std::vector<QString> pool;
    Value registers[4];
    auto pop = [&stack]() {
        if (stack.empty()) return Value{};
        Value v = stack.back();
        stack.pop_back();
        return v;
    };
    auto gotoValue = [&](const Value& v, int bias) {
        bool numeric = v.kind != Value::Kind::String;
        double n = v.toNumber();
        if (!numeric) {
            bool ok = false;
            n = v.text.toDouble(&ok);
            numeric = ok;
        }
        if (numeric) {
            if (!std::isnan(n)) current->gotoFrame(int(n) - 1 + bias);
        } else {
            current->gotoLabel(v.text.section(u':', -1));
        }
    };
    BitReader r(code);
    int executed = 0;
    try {
        while (!r.atEnd() && executed < kMaxInstructions) {
            ++executed;
            const uint8_t op = r.u8();
            if (op == kEndOp) break;
            uint16_t length = 0;
            if (op >= 0x80) length = r.u16();
            if (length > r.remaining()) break;
            BitReader a = r.sub(length);
            if (lost && (op == kNextFrame || op == kPrevFrame || op == kPlay || op == kStop || op == kGotoFrame ||
                         op == kGoToLabel || op == kGotoFrame2)) {
                if (op == kGotoFrame2) pop();
                continue;
            }
            switch (op) {
            case kSetTarget: setTarget(a.string(version)); break;
            case kSetTarget2: setTarget(pop().toString()); break;
            case kNextFrame: current->gotoFrame(current->currentFrame() + 1); break;
            case kPrevFrame: current->gotoFrame(current->currentFrame() - 1); break;
            case kPlay: current->play(); break;
            case kStop: current->stop(); break;
            case kGotoFrame: current->gotoFrame(a.u16()); break;
            case kGoToLabel: current->gotoLabel(a.string(version)); break;
            case kGotoFrame2: {
                const uint8_t flags = a.u8();
                const int bias = (flags & 2) ? a.u16() : 0;
                gotoValue(pop(), bias);
                if (flags & 1) current->play();
                else current->stop();
                break;
            }
            case kConstantPool: {
                pool.clear();
                const int count = a.u16();
                for (int i = 0; i < count; ++i) pool.push_back(a.string(version));
                break;
            }
            case kPush:
                while (!a.atEnd()) {
                    switch (a.u8()) {
                    case 0: stack.push_back(Value::str(a.string(version))); break;
                    case 1: stack.push_back(Value::num(a.f32())); break;
                    case 2: stack.push_back({Value::Kind::Null, 0, {}}); break;
                    case 3: stack.push_back({}); break;
                    case 4: {
                        const uint8_t reg = a.u8();
                        stack.push_back(reg < 4 ? registers[reg] : Value{});
                        break;
                    }
                    case 5: stack.push_back(Value::boolean(a.u8() != 0)); break;
                    case 6: stack.push_back(Value::num(a.f64Avm())); break;
                    case 7: stack.push_back(Value::num(a.s32())); break;
                    case 8: {
                        const size_t i = a.u8();
                        stack.push_back(i < pool.size() ? Value::str(pool[i]) : Value{});
                        break;
                    }
                    case 9: {
                        const size_t i = a.u16();
                        stack.push_back(i < pool.size() ? Value::str(pool[i]) : Value{});
                        break;
                    }
                    default: throw ParseError("unknown push type");
                    }
                }
                break;
            case kPop: pop(); break;
            case kTrace: current->trace(pop().toString()); break;
            case kJump: r.seek(r.pos() + a.s16()); break;
            case kIf: {
                const int16_t offset = a.s16();
                if (pop().toBool(version)) r.seek(r.pos() + offset);
                break;
            }
            case kNot: stack.push_back(Value::boolean(!pop().toBool(version))); break;
            case kAdd:
            case kAdd2: {
                const Value b = pop(), x = pop();
                if (op == kAdd2 && (b.kind == Value::Kind::String || x.kind == Value::Kind::String))
                    stack.push_back(Value::str(x.toString() + b.toString()));
                else
                    stack.push_back(Value::num(x.toNumber() + b.toNumber()));
                break;
            }
            case kSubtract: {
                const double b = pop().toNumber();
                stack.push_back(Value::num(pop().toNumber() - b));
                break;
            }
            case kMultiply: stack.push_back(Value::num(pop().toNumber() * pop().toNumber())); break;
            case kDivide: {
                const double b = pop().toNumber();
                stack.push_back(Value::num(pop().toNumber() / b));
                break;
            }
            case kEquals:
            case kEquals2: {
                const Value b = pop(), x = pop();
                const bool same = (b.kind == Value::Kind::String && x.kind == Value::Kind::String)
                                      ? b.text == x.text
                                      : b.toNumber() == x.toNumber();
                stack.push_back(Value::boolean(same));
                break;
            }
            case kLess:
            case kLess2: {
                const double b = pop().toNumber();
                stack.push_back(Value::boolean(pop().toNumber() < b));
                break;
            }
            case kAnd:
            case kOr: {
                const bool b = pop().toBool(version), x = pop().toBool(version);
                stack.push_back(Value::boolean(op == kAnd ? (x && b) : (x || b)));
                break;
            }
            case kGetVariable: {
                const QString name = pop().toString();
                const auto& vars = current->variables();
                const auto it = vars.find(name);
                stack.push_back(it == vars.end() ? Value{} : Value::str(*it));
                break;
            }
            case kSetVariable:
            case kDefineLocal: {
                const Value v = pop();
                const QString name = pop().toString();
                if (current->variables().size() < 10000 || current->variables().contains(name))
                    current->variables().insert(name, v.toString());
                break;
            }
            case kPushDuplicate: {
                const Value v = pop();
                stack.push_back(v);
                stack.push_back(v);
                break;
            }
            case kStackSwap: {
                const Value b = pop(), x = pop();
                stack.push_back(b);
                stack.push_back(x);
                break;
            }
            case kDefineFunction:
            case kDefineFunction2: {
                // Functions are not called here: step over the body that follows the record.
                const QString name = a.string(version);
                const int params = a.u16();
                if (op == kDefineFunction2) {
                    a.u8();
                    a.u16();
                    for (int i = 0; i < params; ++i) {
                        a.u8();
                        a.string(version);
                    }
                } else {
                    for (int i = 0; i < params; ++i) a.string(version);
                }
                r.skip(a.u16());
                if (name.isEmpty()) stack.push_back({});
                break;
            }
            case kWith: r.skip(a.u16()); pop(); break;
            default: break;  // not needed for timeline control
            }
            if (stack.size() > 10000) stack.erase(stack.begin(), stack.begin() + 5000);
        }
    } catch (const ParseError& e) {
        qCDebug(lcAvm1) << "action block stopped:" << e.what();
    }
    return executed;
}

}  // namespace swf
