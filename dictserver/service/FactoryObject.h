#pragma once
// "/" of the dictionary server: creates objects by class name for the calling client.
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <functional>
#include <memory>

class ObjectRegistry;

class FactoryObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tarnlow.Factory")
public:
    // `make(className, owner)` gives a new object of that class for the client `owner`, or nullptr
    // for an unknown class.
    FactoryObject(ObjectRegistry& registry, std::function<std::unique_ptr<QObject>(const QString&, const QString&)> make);

public slots:
    Q_SCRIPTABLE QDBusObjectPath CreateObject(const QString& className);
    Q_SCRIPTABLE void Release(const QDBusObjectPath& path);

private:
    ObjectRegistry& registry_;
    std::function<std::unique_ptr<QObject>(const QString&, const QString&)> make_;
};
