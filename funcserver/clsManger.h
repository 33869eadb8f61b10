#pragma once
// What clients create as "Hubwarden.clsManger": it hands out the one status object.
#include <QDBusObjectPath>
#include <QObject>

class clsManger : public QObject {
    Q_OBJECT
public:
    static inline const QString path = QStringLiteral("/clsManger");

    using QObject::QObject;

public slots:
    QDBusObjectPath getDictionaryManger();
};
