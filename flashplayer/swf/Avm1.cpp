#include "Avm1.h"

#include "avm1/Machine.h"

namespace swf {

int Avm1::run(const QByteArray& code, Avm1Target& target, int /*swfVersion: the machine's own*/) {
    return target.machine().run(code, target);
}

}  // namespace swf
