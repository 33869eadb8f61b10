/*
 * Answers the D-Bus factory calls: one class name maps to the fixed path of a shared object, any
 * other name gets an InvalidArgs error, and Release does nothing.
 */
#include "funcserver/ObjectFactory.h"

#include "funcserver/clsManger.h"

QDBusObjectPath ObjectFactory::CreateObject(const QString& className) {
    if (className == QLatin1String("clsManger")) return QDBusObjectPath(clsManger::path);
    sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("no creatable class %1").arg(className));
    return {};
}

void ObjectFactory::Release(const QDBusObjectPath&) {}
