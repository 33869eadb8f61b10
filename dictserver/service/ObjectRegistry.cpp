/*
 * Keeps every exported client object in objects_, keyed by path, together with its owner's bus
 * name, and watches each owner so that ownerLeft frees all of that owner's objects when it leaves
 * the bus. Objects are unregistered before they are destroyed, and lastObjectGone fires whenever
 * removal leaves the map empty.
 */
#include "ObjectRegistry.h"

#include <algorithm>

ObjectRegistry::ObjectRegistry(const QDBusConnection& bus)
    : bus_(bus), watcher_(QString(), bus, QDBusServiceWatcher::WatchForUnregistration) {
    connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &ObjectRegistry::ownerLeft);
}

ObjectRegistry::~ObjectRegistry() {
    for (auto& [path, entry] : objects_) bus_.unregisterObject(path);
}

QString ObjectRegistry::add(const QString& owner, std::unique_ptr<QObject> object, const QString& prefix) {
    // next_ grows even when registration fails, so no path is given twice; the third add with
    // prefix "/X" gives "/X/3".
    const QString path = QStringLiteral("%1/%2").arg(prefix).arg(++next_);
    if (!bus_.registerObject(path, object.get(), QDBusConnection::ExportAdaptors)) return {};
    if (!watcher_.watchedServices().contains(owner)) watcher_.addWatchedService(owner);
    objects_.emplace(path, std::make_pair(owner, std::move(object)));
    return path;
}

bool ObjectRegistry::release(const QString& owner, const QString& path) {
    auto it = objects_.find(path);
    if (it == objects_.end() || it->second.first != owner) return false;
    remove(it);
    return true;
}

void ObjectRegistry::ownerLeft(const QString& owner) {
    watcher_.removeWatchedService(owner);
    for (auto it = objects_.begin(); it != objects_.end();) {
        // The next iterator is taken first because remove() erases the current one.
        auto next = std::next(it);
        if (it->second.first == owner) remove(it);
        it = next;
    }
}

void ObjectRegistry::remove(std::map<QString, std::pair<QString, std::unique_ptr<QObject>>>::iterator it) {
    bus_.unregisterObject(it->first);
    objects_.erase(it);
    if (objects_.empty()) emit lastObjectGone();
}
