// The actions, one case each.
#include "Avm1.h"
#include "Frame.h"
#include "Timeline.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cmath>

namespace swf::avm1 {

namespace {

// Takes a substring clamped to the string. A negative start becomes 0, a negative or overlong
// count runs to the end, and a start past the end gives an empty string. Example: 'hello' from 1
// with count 10 gives 'ello'.
QString fromCodes(const QString& s, qsizetype from, qsizetype count) {
    if (from < 0) from = 0;
    if (count < 0 || from + count > s.size()) count = std::max<qsizetype>(0, s.size() - from);
    return from >= s.size() ? QString() : s.mid(from, count);
}

}  // namespace

// Builds an object whose prototype is ctor.prototype, or Object's prototype when that is not an
// object. It records the constructor under hidden keys and runs the constructor with the new
// object as this. A value that is not callable constructs undefined.
Value Machine::construct(const Value& ctor, std::vector<Value> args) {
    if (!ctor.isObject() || !ctor.object->callable()) return Value();
    const Value proto = get(ctor, QStringLiteral("prototype"));
    ObjectPtr made = newObject(proto.isObject() ? proto.object : objectProto);
    made->putHidden(QStringLiteral("__constructor__"), ctor);
    // Before version 7 the constructor is also stored as 'constructor' on the instance itself.
    if (version_ < 7) made->putHidden(QStringLiteral("constructor"), ctor);
    const Value r = ctor.object->nativeConstructor ? ctor.object->nativeConstructor(*this, Value(made), args)
                                                   : call(ctor, Value(made), std::move(args));
    // Only a native constructor's object result replaces the new object, and script constructors'
    // return values are dropped.
    return r.isObject() && ctor.object->native ? r : Value(made);
}

// Runs actions from the frame's reader until end, an End action, a return, or the reader running
// out. Each action is an opcode byte, and opcodes 0x80 and above add a 16-bit length whose bytes
// are read through the separate reader a. With, Try and Call re-enter this function with a nearer
// end.
void Machine::execute(Frame& f, qsizetype end) {
    const int v = version_;
    // Before version 5, booleans are pushed as the numbers 1 and 0.
    auto boolean = [v](bool b) { return v < 5 ? Value(b ? 1.0 : 0.0) : Value(b); };
    // These opcodes move a timeline and are skipped when the frame has no target.
    auto frameControl = [&](uint8_t op) {
        return op == kNextFrame || op == kPrevFrame || op == kPlay || op == kStop || op == kGotoFrame ||
               op == kGoToLabel || op == kGotoFrame2;
    };
    // Makes a fresh handle through targets_ on each use, or null when there is no target.
    auto targetHandle = [&]() -> std::unique_ptr<Avm1Target> { return f.target ? targets_(f.target) : nullptr; };
    // A string of the form 'path:frame' resolves the path first, and a failed resolve does
    // nothing. The frame part is a one-based number or a label, so '_parent:5' with bias 0 seeks
    // index 4 on the parent. Numbers are clamped to ±kFrameLimit and shifted the same way, and NaN
    // is ignored.
    auto gotoValue = [&](Avm1Target& t, const Value& val, int bias) {
        if (val.isString()) {
            const QString& s = val.text;
            const int colon = s.lastIndexOf(u':');
            QString frame = colon >= 0 ? s.mid(colon + 1) : s;
            std::unique_ptr<Avm1Target> other;
            Avm1Target* on = &t;
            if (colon >= 0) {
                other = t.resolve(s.left(colon));
                if (!other) return;
                on = other.get();
            }
            bool ok = false;
            const int n = frame.toInt(&ok);
            if (ok) on->gotoFrame(n - 1 + bias);
            else on->gotoLabel(frame);
            return;
        }
        const double n = toNumber(val);
        if (!std::isnan(n)) t.gotoFrame(boundedInt(n, -kFrameLimit, kFrameLimit) - 1 + bias);
    };
    while (!f.returned && f.r.pos() < end && !f.r.atEnd()) {
        tally();
        const uint8_t op = f.r.u8();
        // End seeks to end so the caller's reader stops at the block boundary.
        if (op == kEnd) {
            f.r.seek(end);
            break;
        }
        uint16_t length = 0;
        if (op >= 0x80) length = f.r.u16();
        // A length that runs past the remaining bytes ends the run.
        if (length > f.r.remaining()) break;
        BitReader a = f.r.sub(length);
        if (frameControl(op) && !f.target) {
            // The operand is still popped so the stack stays balanced.
            if (op == kGotoFrame2) f.pop();
            continue;
        }
        switch (op) {
        case kNextFrame:
            if (auto t = targetHandle()) t->gotoFrame(t->currentFrame() + 1);
            break;
        case kPrevFrame:
            if (auto t = targetHandle()) t->gotoFrame(t->currentFrame() - 1);
            break;
        case kPlay:
            if (auto t = targetHandle()) t->play();
            break;
        case kStop:
            if (auto t = targetHandle()) t->stop();
            break;
        case kToggleQuality:
        case kStopSounds: break;
        case kGotoFrame: {
            // The operand is already zero-based, and the jump stops the timeline.
            const int frame = a.u16();
            if (auto t = targetHandle()) {
                t->gotoFrame(frame);
                t->stop();
            }
            break;
        }
        case kGoToLabel: {
            const QString label = a.string(v);
            if (auto t = targetHandle()) {
                t->gotoLabel(label);
                t->stop();
            }
            break;
        }
        case kGotoFrame2: {
            const uint8_t flags = a.u8();
            // Bit 1 adds a 16-bit bias to numeric frames, and bit 0 chooses play over stop after
            // the jump.
            const int bias = (flags & 2) ? a.u16() : 0;
            const Value frame = f.pop();
            if (auto t = targetHandle()) {
                gotoValue(*t, frame, bias);
                if (flags & 1) t->play();
                else t->stop();
            }
            break;
        }
        case kSetTarget: setTarget(f, a.string(v)); break;
        case kSetTarget2: {
            const Value t = f.pop();
            // A clip object sets the target directly, and a clip that no longer exists marks the
            // frame lost. Any other value is treated as a path string.
            if (t.isObject() && t.object->isClip) {
                f.target = t.object->clip.lock();
                f.lost = !f.target;
            } else {
                setTarget(f, toString(t));
            }
            break;
        }
        case kConstantPool: {
            // The new pool replaces the old one, and pool indices in later Push actions refer to
            // it.
            f.pool.clear();
            const int count = a.u16();
            for (int i = 0; i < count; ++i) f.pool.push_back(a.string(v));
            break;
        }
        case kPush:
            // One Push carries typed values until its arguments run out. Type 4 reads a register,
            // types 8 and 9 read a pool entry by 8- or 16-bit index, and an out-of-range index
            // pushes undefined. An unknown type throws ParseError and ends the run.
            while (!a.atEnd()) {
                switch (a.u8()) {
                case 0: f.push(Value(a.string(v))); break;
                case 1: f.push(Value(double(a.f32()))); break;
                case 2: f.push(Value::null()); break;
                case 3: f.push(Value()); break;
                case 4: {
                    const uint8_t reg = a.u8();
                    f.push(reg < f.registers.size() ? f.registers[reg] : Value());
                    break;
                }
                case 5: f.push(boolean(a.u8() != 0)); break;
                case 6: f.push(Value(a.f64Avm())); break;
                case 7: f.push(Value(double(a.s32()))); break;
                case 8: {
                    const size_t i = a.u8();
                    f.push(i < f.pool.size() ? Value(f.pool[i]) : Value());
                    break;
                }
                case 9: {
                    const size_t i = a.u16();
                    f.push(i < f.pool.size() ? Value(f.pool[i]) : Value());
                    break;
                }
                default: throw ParseError("unknown push type");
                }
            }
            break;
        case kPop: f.pop(); break;
        // The offset is relative to the reader's position after this action.
        case kJump: f.r.seek(f.r.pos() + a.s16()); break;
        case kIf: {
            const int16_t offset = a.s16();
            // The branch is taken when the popped condition is true.
            if (toBool(f.pop())) f.r.seek(f.r.pos() + offset);
            break;
        }
        // Runs one frame's DoAction tags without moving the playhead. The popped value may be
        // 'path:frame', where the frame is a one-based number or a label, and a missing label or
        // out-of-range frame does nothing. Each DoAction gets a fresh frame with four registers,
        // targeted and scoped to the called clip above a new global scope.
        case kCall: {
            const Value frame = f.pop();
            if (auto t = targetHandle()) {
                // The frame's actions run now, on that timeline.
                std::shared_ptr<Clip> clip = t->clip();
                QString s = toString(frame);
                const int colon = s.lastIndexOf(u':');
                std::unique_ptr<Avm1Target> other;
                if (colon >= 0) {
                    other = t->resolve(s.left(colon));
                    s = s.mid(colon + 1);
                    if (!other) break;
                    clip = other->clip();
                }
                bool ok = false;
                // Converts to zero-based, so '1' gives frame 0. A string that is not a number
                // falls back to label lookup.
                int n = s.toInt(&ok) - 1;
                if (!ok) {
                    const auto it = clip->frames->labels.find(s.toLower());
                    if (it == clip->frames->labels.end()) break;
                    n = it->second;
                }
                if (n < 0 || n >= clip->frameCount()) break;
                for (const Tag* tag : clip->frames->frames[size_t(n)])
                    if (const auto* d = std::get_if<DoAction>(tag)) {
                        Frame inner;
                        inner.code = &d->actions;
                        inner.r = BitReader(d->actions);
                        inner.base = clip;
                        inner.target = clip;
                        inner.registers.resize(4);
                        inner.self = Value(clipObject(clip));
                        auto g = std::make_shared<Scope>(Scope{Scope::Kind::Global, global, nullptr});
                        inner.scope = std::make_shared<Scope>(Scope{Scope::Kind::Target, clipObject(clip), g});
                        execute(inner, d->actions.size());
                    }
            }
            break;
        }
        case kWaitForFrame:
        case kWaitForFrame2: {
            // Every frame is loaded: never skip.
            if (op == kWaitForFrame) {
                // Operands are consumed only to keep the reader and stack in step.
                a.u16();
                a.u8();
            } else {
                a.u8();
                f.pop();
            }
            break;
        }
        case kGetURL:
        case kGetURL2: {
            QString url, window;
            // GetURL2 pops the window, then the URL beneath it. Only URLs starting with FSCommand:
            // are logged, minus that 10-character prefix, and other URLs are dropped.
            if (op == kGetURL) {
                url = a.string(v);
                window = a.string(v);
            } else {
                a.u8();
                window = toString(f.pop());
                url = toString(f.pop());
            }
            if (url.startsWith(QLatin1String("FSCommand:"), Qt::CaseInsensitive))
                qCDebug(lcAvm1) << "fscommand" << url.mid(10) << window;
            break;
        }

        // Arithmetic and logic.
        case kAdd: {
            // b is the top of the stack and x the value beneath it, so results follow push order:
            // pushing 5 then 3 and subtracting gives 2.
            const double b = toNumber(f.pop()), x = toNumber(f.pop());
            f.push(Value(x + b));
            break;
        }
        case kSubtract: {
            const double b = toNumber(f.pop()), x = toNumber(f.pop());
            f.push(Value(x - b));
            break;
        }
        case kMultiply: {
            const double b = toNumber(f.pop()), x = toNumber(f.pop());
            f.push(Value(x * b));
            break;
        }
        case kDivide: {
            const double b = toNumber(f.pop()), x = toNumber(f.pop());
            // Before version 5, division by zero pushes the string '#ERROR#'. From version 5 on,
            // the IEEE result is pushed.
            if (b == 0 && v < 5) f.push(Value(QStringLiteral("#ERROR#")));
            else f.push(Value(x / b));
            break;
        }
        case kModulo: {
            const double b = toNumber(f.pop()), x = toNumber(f.pop());
            // std::fmod keeps the sign of the dividend, so -7 mod 3 gives -1.
            f.push(Value(std::fmod(x, b)));
            break;
        }
        case kEquals: {
            const double b = toNumber(f.pop()), x = toNumber(f.pop());
            f.push(boolean(x == b));
            break;
        }
        case kLess: {
            const double b = toNumber(f.pop()), x = toNumber(f.pop());
            f.push(boolean(x < b));
            break;
        }
        case kAnd:
        case kOr: {
            // Both operands are already popped and converted, so there is no short-circuit.
            const bool b = toBool(f.pop()), x = toBool(f.pop());
            f.push(boolean(op == kAnd ? (x && b) : (x || b)));
            break;
        }
        case kNot: f.push(boolean(!toBool(f.pop()))); break;
        case kStringEquals: {
            const QString b = toString(f.pop()), x = toString(f.pop());
            f.push(boolean(x == b));
            break;
        }
        case kStringLess:
        case kStringGreater: {
            const QString b = toString(f.pop()), x = toString(f.pop());
            f.push(boolean(op == kStringLess ? x < b : x > b));
            break;
        }
        case kStringLength:
        // Both length opcodes count UTF-16 code units.
        case kMBStringLength: f.push(Value(double(toString(f.pop()).size()))); break;
        case kStringAdd: {
            const QString b = toString(f.pop()), x = toString(f.pop());
            f.push(Value(x + b));
            break;
        }
        case kStringExtract:
        case kMBStringExtract: {
            const double count = toNumber(f.pop()), index = toNumber(f.pop());
            const QString s = toString(f.pop());
            // The index is one-based, and a NaN index or count becomes 0, so a NaN count gives an
            // empty string. Example: ('hello', 2, 3) gives 'ell'.
            f.push(Value(fromCodes(s, std::isnan(index) ? 0 : qsizetype(index) - 1,
                                   std::isnan(count) ? 0 : qsizetype(count))));
            break;
        }
        case kCharToAscii:
        case kMBCharToAscii: {
            const QString s = toString(f.pop());
            // Pushes the first UTF-16 unit, or 0 for an empty string.
            f.push(s.isEmpty() ? Value(0.0) : Value(double(s[0].unicode())));
            break;
        }
        case kAsciiToChar:
        // The code is cut to 16 bits, so 65601 gives the same character as 65.
        case kMBAsciiToChar: f.push(Value(QString(QChar(char16_t(toInt32(toNumber(f.pop()))))))); break;
        // Adding 0.0 turns -0 into +0, so -0.5 pushes 0.
        case kToInteger: f.push(Value(std::trunc(toNumber(f.pop())) + 0.0)); break;
        case kRandomNumber: {
            const int32_t n = toInt32(toNumber(f.pop()));
            // A limit of 0 or less gives 0; otherwise the result is a whole number in [0, n).
            f.push(Value(n > 0 ? double(QRandomGenerator::global()->bounded(n)) : 0.0));
            break;
        }
        case kGetTime: f.push(Value(std::floor(clock_))); break;
        case kAdd2: {
            // After toPrimitive, a string on either side makes this a concatenation, so 1 and '2'
            // give '12'. Otherwise the values are added as numbers.
            const Value b = toPrimitive(f.pop()), x = toPrimitive(f.pop());
            if (b.isString() || x.isString()) f.push(Value(toString(x) + toString(b)));
            else f.push(Value(toNumber(x) + toNumber(b)));
            break;
        }
        case kLess2: {
            const Value b = f.pop(), x = f.pop();
            f.push(less(x, b));
            break;
        }
        case kGreater: {
            const Value b = f.pop(), x = f.pop();
            // Greater reuses less with the operands swapped.
            f.push(less(b, x));
            break;
        }
        case kEquals2: {
            const Value b = f.pop(), x = f.pop();
            f.push(Value(looseEquals(x, b)));
            break;
        }
        case kStrictEquals: {
            const Value b = f.pop(), x = f.pop();
            f.push(Value(strictEquals(x, b)));
            break;
        }
        case kToNumber: f.push(Value(toNumber(f.pop()))); break;
        case kToString: f.push(Value(toString(f.pop()))); break;
        case kIncrement: f.push(Value(toNumber(f.pop()) + 1)); break;
        case kDecrement: f.push(Value(toNumber(f.pop()) - 1)); break;
        case kBitAnd:
        case kBitOr:
        case kBitXor:
        case kBitLShift:
        case kBitRShift:
        case kBitURShift: {
            const int32_t b = toInt32(toNumber(f.pop())), x = toInt32(toNumber(f.pop()));
            double r = 0;
            switch (op) {
            case kBitAnd: r = x & b; break;
            case kBitOr: r = x | b; break;
            case kBitXor: r = x ^ b; break;
            // Shift counts use the low five bits. The left shift goes through unsigned to avoid
            // signed overflow, then back to a signed 32-bit value.
            case kBitLShift: r = int32_t(uint32_t(x) << (b & 31)); break;
            case kBitRShift: r = x >> (b & 31); break;
            default: r = v >= 8 ? double(int32_t(uint32_t(x) >> (b & 31))) : double(uint32_t(x) >> (b & 31)); break;
            }
            f.push(Value(r));
            break;
        }
        case kTypeOf: f.push(Value(typeOf(f.pop()))); break;
        case kInstanceOf: {
            const Value ctor = f.pop(), x = f.pop();
            f.push(Value(instanceOf(x, ctor)));
            break;
        }
        case kCastOp: {
            // CastOp pops the object above the constructor, the reverse of InstanceOf. A failed
            // cast pushes null.
            const Value x = f.pop(), ctor = f.pop();
            f.push(instanceOf(x, ctor) ? x : Value::null());
            break;
        }
        case kImplementsOp: {
            const Value ctor = f.pop();
            // The interface count is clamped to 0..1000. The list is stored on the constructor's
            // prototype under a hidden key, and a prototype that is not an object stores nothing.
            const int n = boundedInt(toNumber(f.pop()), 0, 1000);
            std::vector<Value> interfaces;
            for (int i = 0; i < n; ++i) interfaces.push_back(f.pop());
            const Value proto = get(ctor, QStringLiteral("prototype"));
            if (proto.isObject()) proto.object->putHidden(QStringLiteral("__implements__"), newArray(interfaces));
            break;
        }

        // The stack and registers.
        case kPushDuplicate: {
            const Value x = f.pop();
            f.push(x);
            f.push(x);
            break;
        }
        case kStackSwap: {
            const Value b = f.pop(), x = f.pop();
            f.push(b);
            f.push(x);
            break;
        }
        case kStoreRegister: {
            const uint8_t reg = a.u8();
            // Copies the top of the stack without popping it. An empty stack stores undefined, and
            // an out-of-range register is ignored.
            if (reg < f.registers.size()) f.registers[reg] = f.stack.empty() ? Value() : f.stack.back();
            break;
        }

        // Variables, members, properties.
        case kGetVariable: f.push(lookup(f, toString(f.pop()))); break;
        case kSetVariable: {
            const Value x = f.pop();
            assign(f, toString(f.pop()), x);
            break;
        }
        case kDefineLocal:
        case kDefineLocal2: {
            // DefineLocal2 declares a name without a value. Inside a function the name goes on the
            // activation, where DefineLocal2 keeps an existing own value. Outside one, DefineLocal
            // assigns as SetVariable does, and DefineLocal2 only adds the name to the target
            // clip's object when it is missing.
            const Value x = op == kDefineLocal ? f.pop() : Value();
            const QString name = toString(f.pop());
            if (f.activation) {
                if (op == kDefineLocal || !f.activation->own(name)) f.activation->put(name, x);
            } else if (op == kDefineLocal) {
                assign(f, name, x);
            } else if (f.target && !has(clipObject(f.target), name)) {
                set(Value(clipObject(f.target)), name, x);
            }
            break;
        }
        case kGetMember: {
            const Value name = f.pop(), obj = f.pop();
            // A __super object reads members from its prototype rather than from itself.
            if (obj.isObject() && obj.object->className == QStringLiteral("__super"))
                f.push(get(Value(obj.object->proto), toString(name)));
            else
                f.push(get(obj, toString(name)));
            break;
        }
        case kSetMember: {
            const Value x = f.pop(), name = f.pop(), obj = f.pop();
            set(obj, toString(name), x);
            break;
        }
        case kDelete: {
            const QString name = toString(f.pop());
            const Value obj = f.pop();
            // Pushes whether the member was removed, and a value that is not an object gives
            // false.
            f.push(Value(obj.isObject() && obj.object->remove(name)));
            break;
        }
        case kDelete2: {
            const QString name = toString(f.pop());
            bool removed = false;
            // Walks scopes from innermost outward and stops at the first one that owns the name. A
            // Target scope stands for the current target clip's object.
            for (Scope* s = f.scope.get(); s && !removed; s = s->parent.get()) {
                ObjectPtr o = s->kind == Scope::Kind::Target && f.target ? clipObject(f.target) : s->object;
                if (o && o->own(name)) removed = o->remove(name);
            }
            f.push(Value(removed));
            break;
        }
        case kGetProperty: {
            const double index = toNumber(f.pop());
            const Value path = f.pop();
            // An object path is used as it is, an empty string means the current target, and any
            // other string is resolved as a path.
            Value at = path.isObject() ? path : (toString(path).isEmpty() ? Value(clipObject(f.target))
                                                                           : resolvePath(f, toString(path)));
            auto t = targetOf(at);
            // The index is clamped so that out-of-range values fail the check below, and an
            // invalid target or index pushes undefined.
            const int i = boundedInt(index, -1, int(std::size(kClipProperties)));
            f.push(t && i >= 0 && i < int(std::size(kClipProperties)) ? t->property(i) : Value());
            break;
        }
        case kSetProperty: {
            const Value x = f.pop();
            const double index = toNumber(f.pop());
            const Value path = f.pop();
            Value at = path.isObject() ? path : (toString(path).isEmpty() ? Value(clipObject(f.target))
                                                                           : resolvePath(f, toString(path)));
            auto t = targetOf(at);
            const int i = boundedInt(index, -1, int(std::size(kClipProperties)));
            if (t && i >= 0 && i < int(std::size(kClipProperties))) t->setProperty(i, x);
            break;
        }
        case kTargetPath: {
            auto t = targetOf(f.pop());
            // Before version 5 the slash form of the path is pushed, and from 5 on the dotted
            // form.
            f.push(t ? Value(t->path(v < 5)) : Value());
            break;
        }
        case kCloneSprite: {
            const double depth = toNumber(f.pop());
            const QString name = toString(f.pop());
            const Value source = f.pop();
            // The source may be a clip object or a path resolved from the current target.
            auto t = source.isObject() ? targetOf(source) : nullptr;
            if (!t && f.target) t = targets_(f.target)->resolve(toString(source));
            if (t) t->duplicate(name, int(depth));
            break;
        }
        case kRemoveSprite: {
            const Value source = f.pop();
            auto t = source.isObject() ? targetOf(source) : nullptr;
            if (!t && f.target) t = targets_(f.target)->resolve(toString(source));
            if (t) t->remove();
            break;
        }
        case kStartDrag: {
            const Value source = f.pop();
            const bool lock = toBool(f.pop());
            // When the constrain flag is set, four more values are popped and discarded.
            if (toBool(f.pop())) {
                for (int i = 0; i < 4; ++i) f.pop();
            }
            auto t = source.isObject() ? targetOf(source) : nullptr;
            if (!t && f.target) t = targets_(f.target)->resolve(toString(source));
            if (t) t->startDrag(lock);
            break;
        }
        case kEndDrag:
            // EndDrag acts on the frame's base clip, not the current target.
            if (f.base) targets_(f.base)->stopDrag();
            break;
        case kTrace: {
            const Value x = f.pop();
            // Undefined prints as the word 'undefined'.
            trace(x.isUndefined() ? QStringLiteral("undefined") : toString(x));
            break;
        }

        // Objects and functions.
        case kInitArray: {
            const int n = boundedInt(toNumber(f.pop()), 0, 100000);
            std::vector<Value> items;
            // The first value popped becomes element 0.
            for (int i = 0; i < n; ++i) items.push_back(f.pop());
            f.push(Value(newArray(items)));
            break;
        }
        case kInitObject: {
            const int n = boundedInt(toNumber(f.pop()), 0, 100000);
            ObjectPtr o = newObject();
            std::vector<std::pair<QString, Value>> pairs;
            for (int i = 0; i < n; ++i) {
                const Value x = f.pop();
                pairs.emplace_back(toString(f.pop()), x);
            }
            // Pairs were popped last-first, so setting them in reverse applies push order, and
            // with a repeated name the later-pushed value wins.
            for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) set(Value(o), it->first, it->second);
            f.push(Value(o));
            break;
        }
        case kDefineFunction:
        case kDefineFunction2: {
            // Reads the header from the arguments, then takes the body from the main stream right
            // after the action, clamped to the bytes left. This moves the reader past the body, so
            // execution continues after it.
            auto sf = std::make_shared<ScriptFunction>();
            sf->name = a.string(v);
            const int params = a.u16();
            sf->isFunction2 = op == kDefineFunction2;
            if (sf->isFunction2) {
                sf->registerCount = a.u8();
                sf->flags = a.u16();
                for (int i = 0; i < params; ++i) {
                    sf->paramRegisters.push_back(a.u8());
                    sf->params.push_back(a.string(v));
                }
            } else {
                for (int i = 0; i < params; ++i) sf->params.push_back(a.string(v));
            }
            const uint16_t size = a.u16();
            sf->code = f.r.bytes(std::min<qsizetype>(size, f.r.remaining()));
            // Captures the current pool and scope. A Target scope is rebuilt around the current
            // target clip's object so later calls see that clip.
            sf->pool = f.pool;
            sf->scope = f.scope;
            if (f.scope->kind == Scope::Kind::Target && f.target)
                sf->scope = std::make_shared<Scope>(Scope{Scope::Kind::Target, clipObject(f.target), f.scope->parent});
            sf->clip = f.target ? f.target : f.base;
            sf->version = v;
            ObjectPtr fn = newObject(functionProto);
            fn->className = QStringLiteral("Function");
            fn->script = sf;
            ObjectPtr proto = newObject();
            proto->putHidden(QStringLiteral("constructor"), fn);
            fn->putHidden(QStringLiteral("prototype"), proto);
            // An anonymous function is pushed as a value. A named one is stored as a local inside
            // a function, or as a variable otherwise.
            if (sf->name.isEmpty()) f.push(Value(fn));
            else if (f.activation) f.activation->put(sf->name, fn);
            else assign(f, sf->name, fn);
            break;
        }
        case kCallFunction: {
            const Value nameValue = f.pop();
            const QString name = toString(nameValue);
            const int n = boundedInt(toNumber(f.pop()), 0, 100000);
            std::vector<Value> args;
            for (int i = 0; i < n; ++i) args.push_back(f.pop());
            const Value fn = lookup(f, name);
            // Plain calls use the current target clip as this, or undefined when there is none.
            Value self = f.target ? Value(clipObject(f.target)) : Value();
            f.push(call(fn, self, std::move(args)));
            break;
        }
        case kCallMethod:
        case kNewMethod: {
            const Value nameValue = f.pop();
            const Value obj = f.pop();
            const int n = boundedInt(toNumber(f.pop()), 0, 100000);
            std::vector<Value> args;
            for (int i = 0; i < n; ++i) args.push_back(f.pop());
            // An undefined or empty name means obj itself is the function to call or construct.
            const QString name = nameValue.isUndefined() ? QString() : toString(nameValue);
            const bool onSuper = obj.isObject() && obj.object->className == QStringLiteral("__super");
            if (op == kNewMethod) {
                f.push(construct(name.isEmpty() ? obj : get(obj, name), std::move(args)));
                break;
            }
            // On a __super object, this stays the object saved in it, and an empty name calls the
            // superclass constructor found on the prototype.
            if (onSuper) {
                const ObjectPtr& sp = obj.object->proto;
                const Value self = obj.object->primitive;
                Value fn;
                if (name.isEmpty()) {
                    const Property* c = sp ? sp->find(QStringLiteral("__constructor__")) : nullptr;
                    fn = c ? c->value : get(Value(sp), QStringLiteral("constructor"));
                } else {
                    fn = get(Value(sp), name);
                }
                if (fn.isObject() && fn.object->script) {
                    // Script calls count toward kMaxCallDepth, and going past it halts the
                    // machine.
                    if (depth_ >= kMaxCallDepth) throw Halt{QStringLiteral("256 levels of recursion were exceeded")};
                    ++depth_;
                    const Value r = callScript(fn.object, self, args, name.isEmpty() ? sp : sp);
                    --depth_;
                    f.push(r);
                } else {
                    f.push(call(fn, self, std::move(args)));
                }
                break;
            }
            if (name.isEmpty()) {
                f.push(call(obj, Value(), std::move(args)));
                break;
            }
            const Value fn = get(obj, name);
            if (fn.isObject() && fn.object->script) {
                // Finds which object in obj's prototype chain holds the method and passes it to
                // callScript.
                const Object* holder = nullptr;
                ObjectPtr base = obj.isObject() ? obj.object : nullptr;
                if (base) base->find(name, &holder);
                ObjectPtr holderPtr;
                for (ObjectPtr o = base; o && holder; o = o->proto)
                    if (o.get() == holder) {
                        holderPtr = o;
                        break;
                    }
                if (depth_ >= kMaxCallDepth) throw Halt{QStringLiteral("256 levels of recursion were exceeded")};
                ++depth_;
                Value r;
                // The depth is restored on every exit, including when an exception passes through.
                try {
                    r = callScript(fn.object, obj, args, holderPtr);
                } catch (...) {
                    --depth_;
                    throw;
                }
                --depth_;
                f.push(r);
            } else {
                f.push(call(fn, obj, std::move(args)));
            }
            break;
        }
        case kNewObject: {
            const QString name = toString(f.pop());
            const int n = boundedInt(toNumber(f.pop()), 0, 100000);
            std::vector<Value> args;
            for (int i = 0; i < n; ++i) args.push_back(f.pop());
            f.push(construct(lookup(f, name), std::move(args)));
            break;
        }
        case kReturn:
            // Return stores the popped value and ends this run, and enclosing runs see returned
            // and stop too.
            f.result = f.pop();
            f.returned = true;
            break;
        case kExtends: {
            // Gives subclass a new prototype that inherits from superclass.prototype and records
            // superclass as its constructor. A subclass that is not an object is ignored.
            const Value superclass = f.pop(), subclass = f.pop();
            const Value superProto = get(superclass, QStringLiteral("prototype"));
            if (!subclass.isObject()) break;
            ObjectPtr proto = newObject(superProto.isObject() ? superProto.object : nullptr);
            proto->putHidden(QStringLiteral("__constructor__"), superclass);
            if (v < 7) proto->putHidden(QStringLiteral("constructor"), superclass);
            subclass.object->putHidden(QStringLiteral("prototype"), proto);
            break;
        }
        case kEnumerate:
        case kEnumerate2: {
            const Value x = f.pop();
            const Value obj = op == kEnumerate ? lookup(f, toString(x)) : x;
            // null marks the end of the names, which are pushed so the first listed name ends up
            // on top.
            f.push(Value::null());
            if (!obj.isObject()) break;
            std::vector<QString> names = obj.object->enumerable();
            if (obj.object->isClip) {
                // A clip's children are listed among its members.
                if (std::shared_ptr<Clip> c = obj.object->clip.lock())
                    for (auto& [depth, d] : c->displayList)
                        if (d.clip && !d.name.isEmpty()) names.push_back(d.name);
            }
            for (auto it = names.rbegin(); it != names.rend(); ++it) f.push(Value(*it));
            break;
        }
        case kWith: {
            // The body spans size bytes after this action, and a value that is not an object skips
            // it. The body runs nested with the object as the innermost scope, and the outer scope
            // is restored even when an exception passes through.
            const uint16_t size = a.u16();
            const Value obj = Value(toObject(f.pop()));
            const qsizetype stop = f.r.pos() + size;
            if (!obj.isObject()) {
                f.r.seek(std::min<qsizetype>(stop, f.r.size()));
                break;
            }
            auto outer = f.scope;
            f.scope = std::make_shared<Scope>(Scope{Scope::Kind::With, obj.object, outer});
            try {
                execute(f, std::min<qsizetype>(stop, end));
            } catch (...) {
                f.scope = outer;
                throw;
            }
            f.scope = outer;
            break;
        }
        case kTry: {
            const uint8_t flags = a.u8();
            // The try, catch and finally blocks follow each other directly after this action.
            const uint16_t trySize = a.u16(), catchSize = a.u16(), finallySize = a.u16();
            QString catchName;
            uint8_t catchRegister = 0;
            // Flag 4 puts the caught value in a register instead of a named variable.
            if (flags & 4) catchRegister = a.u8();
            else catchName = a.string(v);
            const qsizetype start = f.r.pos();
            const qsizetype catchAt = start + trySize, finallyAt = catchAt + catchSize,
                            after = finallyAt + finallySize;
            std::optional<Thrown> pending;
            // The try block runs up to the catch start. A thrown value runs the catch block when
            // flag 1 is set and is otherwise held as pending; a throw from inside the catch block
            // is also held.
            try {
                execute(f, catchAt);
            } catch (const Thrown& t) {
                if (flags & 1) {
                    f.r.seek(catchAt);
                    if (flags & 4) {
                        if (catchRegister < f.registers.size()) f.registers[catchRegister] = t.value;
                    } else if (f.activation) {
                        f.activation->put(catchName, t.value);
                    } else {
                        assign(f, catchName, t.value);
                    }
                    try {
                        execute(f, finallyAt);
                    } catch (const Thrown& again) {
                        pending = again;
                    }
                } else {
                    pending = t;
                }
            }
            // A return from try or catch is remembered because the finally block runs with
            // returned cleared.
            const bool returned = f.returned;
            const Value result = f.result;
            if (flags & 2) {
                f.returned = false;
                f.r.seek(finallyAt);
                execute(f, after);
                // A return inside finally drops any pending throw.
                if (f.returned) pending.reset();
            }
            // If finally did not return, the earlier return and its value are put back.
            if (!f.returned && returned) {
                f.returned = true;
                f.result = result;
            }
            if (pending) throw *pending;
            // Without a return, execution continues after all three blocks.
            if (!f.returned) f.r.seek(std::min<qsizetype>(after, f.r.size()));
            break;
        }
        // Throw unwinds as a C++ Thrown exception to the nearest enclosing Try.
        case kThrow: throw Thrown{f.pop()};
        default: break;
        }
        // The machine halts once the stack holds more than 100000 values.
        if (f.stack.size() > 100000) throw Halt{QStringLiteral("the stack grew too large")};
    }
}

}  // namespace swf::avm1
