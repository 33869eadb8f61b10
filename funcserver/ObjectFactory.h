#pragma once
// Creation by class name at "/". The function server's objects are shared and its window
// keeps the process alive, so releasing one frees nothing.
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>

class ObjectFactory : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    QDBusObjectPath CreateObject(const QString& className);
    void Release(const QDBusObjectPath& path);
};
