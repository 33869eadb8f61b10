#pragma once
// Small helpers the built-in objects share.
#include "Machine.h"

#include <vector>

namespace swf::avm1 {

double kNaNValue();

inline Value arg(const std::vector<Value>& args, size_t i) { return i < args.size() ? args[i] : Value(); }

// A constructor on the global object with its prototype.
ObjectPtr defineClass(Machine& m, const QString& name, const ObjectPtr& prototype, NativeFn call,
                      NativeFn construct = nullptr);

}  // namespace swf::avm1
