#pragma once
// A script object: named properties in the order they were made, a prototype, and for functions
// their code or native body. Movies before version 7 name things without regard to case.
#include "Value.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace swf {
struct Clip;
}

namespace swf::avm1 {

class Machine;
struct Scope;

using NativeFn = std::function<Value(Machine&, const Value& self, std::vector<Value>& args)>;

struct ScriptFunction {
    QByteArray code;
    QString name;
    std::vector<QString> params;
    std::vector<uint8_t> paramRegisters;  // 0: the parameter is a local variable
    bool isFunction2 = false;
    uint8_t registerCount = 4;
    uint16_t flags = 0;
    std::vector<QString> pool;  // the constant pool when it was defined
    std::shared_ptr<Scope> scope;
    std::weak_ptr<Clip> clip;  // the timeline it was defined on
    int version = 6;
};

// The high flags hide a property from movies older than a version (6, 7, 8, 9).
enum PropertyFlag : uint16_t {
    kDontEnum = 1, kDontDelete = 2, kReadOnly = 4, kVersion6 = 0x80, kVersion7 = 0x100, kVersion8 = 0x1000,
    kVersion9 = 0x2000 | 0x4000
};

struct Property {
    QString name;
    Value value;
    uint16_t flags = 0;
    ObjectPtr getter, setter;
};

class Object {
public:
    explicit Object(int version) : version_(version), caseless_(version < 7) {}

    QString className = QStringLiteral("Object");
    ObjectPtr proto;
    NativeFn native;
    NativeFn nativeConstructor;  // when `new` differs from a call (Number, String, Boolean, Array)
    std::shared_ptr<ScriptFunction> script;
    std::weak_ptr<Clip> clip;  // a movie clip's object
    bool isClip = false;
    bool isArray = false;
    Value primitive;  // boxed Number, String, Boolean; a Date's time
    qint64 arrayLength = 0;

    bool callable() const { return native || script; }

    const Property* own(const QString& name) const;
    Property* own(const QString& name);
    // Own then prototype chain; null when none has it.
    const Property* find(const QString& name, const Object** holder = nullptr) const;
    // Creates or replaces an own property (a read-only one stays unless `force`).
    void put(const QString& name, const Value& v, uint16_t flags = 0);
    void putHidden(const QString& name, const Value& v) { put(name, v, kDontEnum); }
    bool remove(const QString& name);
    // Enumerable names of this object and its prototypes, newest first, each once.
    std::vector<QString> enumerable() const;
    const std::vector<Property>& properties() const { return props_; }
    std::vector<Property>& properties() { return props_; }
    void replaceAll(std::vector<Property> props);
    QString key(const QString& name) const { return caseless_ ? name.toLower() : name; }
    bool caseless() const { return caseless_; }
    // Breaks the links that would keep a group of objects alive.
    void clear();

private:
    bool visible(const Property& p) const;
    int version_;
    bool caseless_;
    std::vector<Property> props_;
    QHash<QString, int> index_;
};

}  // namespace swf::avm1
