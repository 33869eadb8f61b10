/*
 * Keeps each object's properties in a vector in creation order, plus a hash from each name's key
 * to its position; the key is lowercased for movies before version 7. own looks in one object, and
 * find follows the prototype chain. put, remove and replaceAll keep the vector and the hash in
 * step. enumerable lists for..in names along the same chain, and clear empties an object.
 */
#include "Object.h"

#include <QSet>

namespace swf::avm1 {

// A version flag hides a property from older movies: one flagged kVersion7 is absent on a
// version-6 object.
bool Object::visible(const Property& p) const {
    return !(((p.flags & kVersion6) && version_ < 6) || ((p.flags & kVersion7) && version_ < 7) ||
             ((p.flags & kVersion8) && version_ < 8) || ((p.flags & kVersion9) && version_ < 9));
}

const Property* Object::own(const QString& name) const {
    const auto it = index_.constFind(key(name));
    // A hidden property counts as absent, so find moves on to the prototype.
    if (it == index_.cend() || !visible(props_[size_t(*it)])) return nullptr;
    return &props_[size_t(*it)];
}

Property* Object::own(const QString& name) {
    const auto it = index_.constFind(key(name));
    if (it == index_.cend() || !visible(props_[size_t(*it)])) return nullptr;
    return &props_[size_t(*it)];
}

const Property* Object::find(const QString& name, const Object** holder) const {
    const Object* o = this;
    // The chain is followed through at most 256 objects, so a prototype loop cannot run forever.
    for (int depth = 0; o && depth < 256; ++depth, o = o->proto.get()) {
        if (const Property* p = o->own(name)) {
            if (holder) *holder = o;
            return p;
        }
    }
    return nullptr;
}

void Object::put(const QString& name, const Value& v, uint16_t flags) {
    // Replacing keeps the property's first spelling and position, so the for..in order does not
    // change.
    if (const auto it = index_.constFind(key(name)); it != index_.cend()) {
        Property* p = &props_[size_t(*it)];
        p->value = v;
        p->flags = flags;
        p->getter.reset();
        p->setter.reset();
        return;
    }
    index_.insert(key(name), int(props_.size()));
    props_.push_back({name, v, flags, {}, {}});
}

bool Object::remove(const QString& name) {
    const auto it = index_.constFind(key(name));
    if (it == index_.cend()) return false;
    if (props_[size_t(*it)].flags & kDontDelete) return false;
    // Erasing shifts every later position down by one, so the whole hash is rebuilt.
    props_.erase(props_.begin() + *it);
    index_.clear();
    for (int i = 0; i < int(props_.size()); ++i) index_.insert(key(props_[size_t(i)].name), i);
    return true;
}

void Object::replaceAll(std::vector<Property> props) {
    props_ = std::move(props);
    index_.clear();
    for (int i = 0; i < int(props_.size()); ++i) index_.insert(key(props_[size_t(i)].name), i);
}

std::vector<QString> Object::enumerable() const {
    std::vector<QString> names;
    QSet<QString> seen;
    const Object* o = this;
    for (int depth = 0; o && depth < 256; ++depth, o = o->proto.get()) {
        for (auto it = o->props_.rbegin(); it != o->props_.rend(); ++it) {
            const QString k = key(it->name);
            // A name is marked seen before the DontEnum and version checks, so a hidden or
            // non-enumerable own property also hides an enumerable one of the same name further
            // down the chain.
            if (seen.contains(k)) continue;
            seen.insert(k);
            if (!(it->flags & kDontEnum) && visible(*it)) names.push_back(it->name);
        }
    }
    return names;
}

void Object::clear() {
    props_.clear();
    index_.clear();
    proto.reset();
    native = nullptr;
    nativeConstructor = nullptr;
    script.reset();
    primitive = Value();
}

}  // namespace swf::avm1
