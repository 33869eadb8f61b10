// Sound: the volume and pan a movie sets and reads back; playing goes through the timeline's sounds.
#include "Builtins.h"

namespace swf::avm1 {

// The prototype is created and stored on the machine before defineClass, and every method below is
// put on it.
void installSound(Machine& m) {
    m.soundProto = m.newObject();
    defineClass(
        m, QStringLiteral("Sound"), m.soundProto, [](Machine&, const Value&, std::vector<Value>&) { return Value(); },
        [](Machine&, const Value& self, std::vector<Value>& args) {
            self.object->className = QStringLiteral("Sound");
            // The constructor keeps its first argument under the hidden key "__target" and returns
            // the same object.
            self.object->putHidden(QStringLiteral("__target"), arg(args, 0));
            return self;
        });
    const ObjectPtr& p = m.soundProto;
    // Builds a method that converts its first argument to a number and stores it under the given
    // hidden key. On a receiver that is not an object it stores nothing, and it always returns
    // undefined.
    auto setter = [](const char* field) {
        return [field](Machine& m, const Value& s, std::vector<Value>& args) {
            if (s.isObject()) s.object->putHidden(QString::fromLatin1(field), Value(m.toNumber(arg(args, 0))));
            return Value();
        };
    };
    // Builds a method that reads the key back as an own property. A Sound whose setVolume was
    // never called answers 100, and one without setPan answers 0. A receiver that is not an object
    // also gets the fallback.
    auto getter = [](const char* field, double fallback) {
        return [field, fallback](Machine&, const Value& s, std::vector<Value>&) {
            const Property* p = s.isObject() ? s.object->own(QString::fromLatin1(field)) : nullptr;
            return p ? p->value : Value(fallback);
        };
    };
    m.method(p, QStringLiteral("setVolume"), setter("__volume"));
    m.method(p, QStringLiteral("getVolume"), getter("__volume", 100));
    m.method(p, QStringLiteral("setPan"), setter("__pan"));
    m.method(p, QStringLiteral("getPan"), getter("__pan", 0));
    m.method(p, QStringLiteral("attachSound"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        // attachSound records its first argument, converted to a string, under "__sound".
        if (s.isObject()) s.object->putHidden(QStringLiteral("__sound"), Value(m.toString(arg(args, 0))));
        return Value();
    });
    for (const char* name : {"start", "stop", "loadSound"})
        m.method(p, QString::fromLatin1(name), [](Machine&, const Value&, std::vector<Value>&) { return Value(); });
    m.method(p, QStringLiteral("getBytesLoaded"), getter("__bytes", 0));
    m.method(p, QStringLiteral("getBytesTotal"), getter("__bytes", 0));
}

}  // namespace swf::avm1
