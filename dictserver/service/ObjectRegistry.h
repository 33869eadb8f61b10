#pragma once
// Objects created by clients: each belongs to the client that created it and lives until
// that client releases it or leaves the bus. Says when the last one is gone.
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <map>
#include <memory>

class ObjectRegistry : public QObject {
    Q_OBJECT
public:
    explicit ObjectRegistry(const QDBusConnection& bus);
    ~ObjectRegistry() override;

    // Exports `object` (with its adaptors) under a new path below `prefix`; "" when it fails.
    QString add(const QString& owner, std::unique_ptr<QObject> object, const QString& prefix);
    // Frees the object at `path` when `owner` holds it; false otherwise.
    bool release(const QString& owner, const QString& path);
    bool isEmpty() const { return objects_.empty(); }

signals:
    void lastObjectGone();

private:
    void ownerLeft(const QString& owner);
    void remove(std::map<QString, std::pair<QString, std::unique_ptr<QObject>>>::iterator it);

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    std::map<QString, std::pair<QString, std::unique_ptr<QObject>>> objects_;  // path -> owner, object
    quint64 next_ = 0;
};
