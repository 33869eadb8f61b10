/*
 * Holds the state of one running block of actions: its byte code and reader, the constant pool,
 * the registers, the operand stack and the scope chain. It also tracks the timeline the code
 * belongs to and the one SetTarget points at, plus the this value and the object used for super.
 * The interpreter moves operands through push and pop, and an underflow yields undefined instead
 * of failing. The file also defines the clip property names, in the order of their indexes, and
 * the action byte codes.
 */
#pragma once
// What runs one block of actions: its reader, stack, registers and scope; and the action codes.
#include "BitReader.h"
#include "Machine.h"

#include <limits>

namespace swf::avm1 {

// A quiet NaN, used as the result of numeric operations that have no defined value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A name's position in this list is its property index: _x is 0, _alpha is 6 and _ymouse is 21.
inline const char* const kClipProperties[] = {
    "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible", "_width", "_height",
    "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url", "_highquality", "_focusrect",
    "_soundbuftime", "_quality", "_xmouse", "_ymouse"};

// Matches names regardless of case, so "_X" gives 0. A name without a leading underscore, or an
// unknown one, gives -1.
inline int clipPropertyIndex(const QString& name) {
    if (!name.startsWith(u'_')) return -1;
    for (int i = 0; i < int(std::size(kClipProperties)); ++i)
        if (name.compare(QLatin1String(kClipProperties[i]), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Action byte codes. Those from 0x80 up are the ones whose SWF action records carry a length and a
// payload.
enum Op : uint8_t {
    kEnd = 0x00, kNextFrame = 0x04, kPrevFrame = 0x05, kPlay = 0x06, kStop = 0x07, kToggleQuality = 0x08,
    kStopSounds = 0x09, kAdd = 0x0a, kSubtract = 0x0b, kMultiply = 0x0c, kDivide = 0x0d, kEquals = 0x0e,
    kLess = 0x0f, kAnd = 0x10, kOr = 0x11, kNot = 0x12, kStringEquals = 0x13, kStringLength = 0x14,
    kStringExtract = 0x15, kPop = 0x17, kToInteger = 0x18, kGetVariable = 0x1c, kSetVariable = 0x1d,
    kSetTarget2 = 0x20, kStringAdd = 0x21, kGetProperty = 0x22, kSetProperty = 0x23, kCloneSprite = 0x24,
    kRemoveSprite = 0x25, kTrace = 0x26, kStartDrag = 0x27, kEndDrag = 0x28, kStringLess = 0x29, kThrow = 0x2a,
    kCastOp = 0x2b, kImplementsOp = 0x2c, kRandomNumber = 0x30, kMBStringLength = 0x31, kCharToAscii = 0x32,
    kAsciiToChar = 0x33, kGetTime = 0x34, kMBStringExtract = 0x35, kMBCharToAscii = 0x36, kMBAsciiToChar = 0x37,
    kDelete = 0x3a, kDelete2 = 0x3b, kDefineLocal = 0x3c, kCallFunction = 0x3d, kReturn = 0x3e, kModulo = 0x3f,
    kNewObject = 0x40, kDefineLocal2 = 0x41, kInitArray = 0x42, kInitObject = 0x43, kTypeOf = 0x44,
    kTargetPath = 0x45, kEnumerate = 0x46, kAdd2 = 0x47, kLess2 = 0x48, kEquals2 = 0x49, kToNumber = 0x4a,
    kToString = 0x4b, kPushDuplicate = 0x4c, kStackSwap = 0x4d, kGetMember = 0x4e, kSetMember = 0x4f,
    kIncrement = 0x50, kDecrement = 0x51, kCallMethod = 0x52, kNewMethod = 0x53, kInstanceOf = 0x54,
    kEnumerate2 = 0x55, kBitAnd = 0x60, kBitOr = 0x61, kBitXor = 0x62, kBitLShift = 0x63, kBitRShift = 0x64,
    kBitURShift = 0x65, kStrictEquals = 0x66, kGreater = 0x67, kStringGreater = 0x68, kExtends = 0x69,
    kGotoFrame = 0x81, kGetURL = 0x83, kStoreRegister = 0x87, kConstantPool = 0x88, kWaitForFrame = 0x8a,
    kSetTarget = 0x8b, kGoToLabel = 0x8c, kWaitForFrame2 = 0x8d, kDefineFunction2 = 0x8e, kTry = 0x8f,
    kWith = 0x94, kPush = 0x96, kJump = 0x99, kGetURL2 = 0x9a, kDefineFunction = 0x9b, kIf = 0x9d, kCall = 0x9e,
    kGotoFrame2 = 0x9f,
};


struct Machine::Frame {
    // Points to the block's bytes without owning them, so the bytes must outlive the frame.
    const QByteArray* code = nullptr;
    BitReader r{QByteArray()};
    std::vector<QString> pool;
    std::vector<Value> registers;
    std::vector<Value> stack;
    std::shared_ptr<Scope> scope;
    Value self;
    std::shared_ptr<Clip> base;    // the timeline the block belongs to
    // When lost is set, target operations have no clip to act on.
    std::shared_ptr<Clip> target;  // where SetTarget points, else `base`; null: a lost target
    bool lost = false;
    ObjectPtr activation;
    // result holds the returned value, and returned tells the loop that a Return has run so it
    // stops.
    ObjectPtr holder;  // where the running function was found, for super
    Value result;
    bool returned = false;

    // Popping an empty stack gives undefined, so malformed code cannot read past the bottom.
    Value pop() {
        if (stack.empty()) return {};
        Value v = std::move(stack.back());
        stack.pop_back();
        return v;
    }
    void push(Value v) { stack.push_back(std::move(v)); }
};


}  // namespace swf::avm1
