/*
 * Compares the caller's bus name with the owner; on a mismatch it sends AccessDenied naming the
 * object path and returns false.
 */
#include "CallerCheck.h"

#include <QDBusError>

bool callerOwns(const QDBusMessage& call, const QDBusConnection& bus, const QString& owner) {
    if (call.service() == owner) return true;
    call.setDelayedReply(true);  // no ordinary reply after the error
    bus.send(call.createErrorReply(QDBusError::AccessDenied,
                                   QStringLiteral("%1 is not an object of the caller").arg(call.path())));
    return false;
}
