// Key, Mouse, Stage and AsBroadcaster: objects that tell listeners what happened.
#include "Builtins.h"

namespace swf::avm1 {

namespace {

// addListener, removeListener and broadcastMessage on `o`, its listeners in `_listeners`.
void makeBroadcaster(Machine& m, const ObjectPtr& o) {
    // Each broadcaster gets its own hidden listener array. The three methods below read
    // `_listeners` from their `this`, so the same functions work on any object they are attached
    // to.
    o->putHidden(QStringLiteral("_listeners"), m.newArray());
    m.method(o, QStringLiteral("addListener"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const Value list = m.get(s, QStringLiteral("_listeners"));
        if (!list.isObject()) return Value(false);
        // Listeners are copied out, edited as a vector and written back with setElements. A
        // listener already present (by strict equality) is not added twice, but the call still
        // returns true.
        std::vector<Value> items = m.elements(list.object);
        for (const Value& v : items)
            if (m.strictEquals(v, arg(args, 0))) return Value(true);
        items.push_back(arg(args, 0));
        m.setElements(list.object, items);
        return Value(true);
    });
    m.method(o, QStringLiteral("removeListener"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const Value list = m.get(s, QStringLiteral("_listeners"));
        if (!list.isObject()) return Value(false);
        std::vector<Value> items = m.elements(list.object);
        // Only the first strictly equal entry is removed; false means nothing matched.
        for (auto it = items.begin(); it != items.end(); ++it)
            if (m.strictEquals(*it, arg(args, 0))) {
                items.erase(it);
                m.setElements(list.object, items);
                return Value(true);
            }
        return Value(false);
    });
    m.method(o, QStringLiteral("broadcastMessage"), [](Machine& m, const Value& s, std::vector<Value>& args) {
        const Value list = m.get(s, QStringLiteral("_listeners"));
        // Without a message name nothing is sent and undefined is returned.
        if (!list.isObject() || args.empty()) return Value();
        const QString name = m.toString(args[0]);
        std::vector<Value> rest(args.begin() + 1, args.end());
        // The listener list is copied once before the loop. A listener that adds or removes
        // listeners during the broadcast does not change who receives this message. Each
        // listener's named method is called with the remaining arguments.
        for (const Value& l : m.elements(list.object)) m.callMethod(l, name, rest);
        return Value(true);
    });
}

}  // namespace

void installKeyMouseStage(Machine& m) {
    ObjectPtr broadcaster = m.newObject();
    m.global->putHidden(QStringLiteral("AsBroadcaster"), broadcaster);
    // Turns any object passed in into a broadcaster; non-objects are ignored.
    m.method(broadcaster, QStringLiteral("initialize"), [](Machine& m, const Value&, std::vector<Value>& args) {
        if (arg(args, 0).isObject()) makeBroadcaster(m, args[0].object);
        return Value();
    });

    ObjectPtr key = m.newObject();
    m.global->putHidden(QStringLiteral("Key"), key);
    makeBroadcaster(m, key);
    const std::pair<const char*, int> codes[] = {
        {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
        {"ENTER", 13},    {"ESCAPE", 27},   {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37}, {"PGDN", 34},
        {"PGUP", 33},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},   {"UP", 38},
        {"ALT", 18}};
    // The key codes are constants: hidden, undeletable and read-only.
    for (const auto& [name, code] : codes) key->put(QString::fromLatin1(name), Value(code), kDontEnum | kDontDelete | kReadOnly);
    // No keyboard state is tracked here: isDown and isToggled always answer false, and getCode and
    // getAscii always answer 0.
    for (const char* name : {"isDown", "isToggled"})
        m.method(key, QString::fromLatin1(name), [](Machine&, const Value&, std::vector<Value>&) { return Value(false); });
    for (const char* name : {"getCode", "getAscii"})
        m.method(key, QString::fromLatin1(name), [](Machine&, const Value&, std::vector<Value>&) { return Value(0); });

    ObjectPtr mouse = m.newObject();
    m.global->putHidden(QStringLiteral("Mouse"), mouse);
    makeBroadcaster(m, mouse);
    // show and hide change nothing and always return 0.
    for (const char* name : {"show", "hide"})
        m.method(mouse, QString::fromLatin1(name), [](Machine&, const Value&, std::vector<Value>&) { return Value(0); });

    ObjectPtr stage = m.newObject();
    m.global->putHidden(QStringLiteral("Stage"), stage);
    makeBroadcaster(m, stage);
    // Stage starts with fixed scaleMode and align values as hidden properties, and can broadcast
    // to listeners.
    stage->putHidden(QStringLiteral("scaleMode"), Value(QStringLiteral("showAll")));
    stage->putHidden(QStringLiteral("align"), Value(QString()));
}

}  // namespace swf::avm1
