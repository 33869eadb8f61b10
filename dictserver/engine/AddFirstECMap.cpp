/*
 * Builds and runs the SQL that changes one ec_map row's state. addFirstECMapStatement picks the
 * update from the instruction text alone. AddFirstECMap takes that text from spOutError, runs the
 * statement through MapAccess::Execute, and turns a failed build or run into an error text.
 */
#include "dictserver/engine/AddFirstECMap.h"

#include <QLocale>
#include <cmath>
#include <limits>

QString addFirstECMapStatement(qint32 iEid, qint32 iCid, const QString& instruction, QString& error) {
    const QString where = QStringLiteral(" where eid=") + QString::number(iEid) + QStringLiteral(" and cid=") +
                          QString::number(iCid);
    bool numeric = false;
    // The C locale makes "1.5" parse whatever the system's decimal separator. Trimming lets " 7 "
    // count as 7. Infinite or NaN results are treated as not a number.
    const double n = QLocale::c().toDouble(instruction.trimmed(), &numeric);
    if (!numeric || !std::isfinite(n)) return QStringLiteral("update ec_map set state=state+1") + where;
    // Compared untrimmed. For example, "0.0" or " 0" is numeric but not exactly "0", so it yields
    // "state=state+ 0" rather than a reset.
    if (instruction == QStringLiteral("0")) return QStringLiteral("update ec_map set state=0") + where;
    // For example, 2.5 gives 2 and -3.5 gives -4.
    const double step = std::nearbyint(n);  // halves to the even neighbour
    // Checked on the double before the cast. For example, "3e9" gives Overflow.
    if (step < std::numeric_limits<qint32>::min() || step > std::numeric_limits<qint32>::max()) {
        error = QStringLiteral("Overflow");
        return {};
    }
    return QStringLiteral("update ec_map set state=state+ ") + QString::number(static_cast<qint32>(step)) + where;
}

void AddFirstECMap(MapAccess& db, qint32 iEid, qint32 iCid, QString& spOutError) {
    QString error;
    const QString sql = addFirstECMapStatement(iEid, iCid, spOutError, error);
    if (sql.isEmpty()) {
        spOutError = error;
        return;
    }
    // Execute answers rather than raising; a failure must still reach the caller.
    switch (db.Execute(sql)) {
    // On success spOutError keeps the instruction it came with.
    case enOk: break;
    case enCancel: spOutError = QStringLiteral("The map database is not open."); break;
    default: spOutError = QStringLiteral("Run Operoate Error."); break;
    }
}
