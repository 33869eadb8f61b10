#pragma once
// Changing the weight (State) of one English-Chinese pairing: the server's AddFirstECMap.
#include "dictserver/engine/MapAccess.h"

#include <QString>

// The update statement for an instruction: not a number adds 1, exactly "0" resets to 0, any
// other number n adds n. Empty, with `error` set, when n does not fit in 32 bits.
QString addFirstECMapStatement(qint32 iEid, qint32 iCid, const QString& instruction, QString& error);

// spOutError carries the instruction in; it is replaced by an error text when the statement
// cannot be built or run, and left as it came otherwise.
void AddFirstECMap(MapAccess& db, qint32 iEid, qint32 iCid, QString& spOutError);
