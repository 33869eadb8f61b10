/*
 * CreateObject builds an object through make_, with the caller's unique bus name as owner, and has
 * the registry export it below "/<className>"; Release frees it only for that same caller.
 */
#include "FactoryObject.h"

#include "ObjectRegistry.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

FactoryObject::FactoryObject(ObjectRegistry& registry, std::function<std::unique_ptr<QObject>(const QString&, const QString&)> make)
    : registry_(registry), make_(std::move(make)) {}

QDBusObjectPath FactoryObject::CreateObject(const QString& className) {
    std::unique_ptr<QObject> object = make_(className, message().service());
    if (!object) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no class %1 here").arg(className));
        return {};
    }
    const QString path = registry_.add(message().service(), std::move(object), QLatin1Char('/') + className);
    if (path.isEmpty()) sendErrorReply(QDBusError::Failed, QStringLiteral("the object could not be exported"));
    // After the error reply the returned path is not used; "/" is returned because an empty string
    // is not a valid object path.
    return QDBusObjectPath(path.isEmpty() ? QStringLiteral("/") : path);
}

void FactoryObject::Release(const QDBusObjectPath& path) {
    if (!registry_.release(message().service(), path.path()))
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("%1 is not an object of the caller").arg(path.path()));
}
