#pragma once
// A whole result set as one compact message: how record rows cross the bus.
#include "dictserver/engine/clsRecordset.h"

#include <QByteArray>
#include <memory>

QByteArray rowsToBlob(const clsRecordset* rows);  // empty for "no result set"
std::unique_ptr<clsRecordset> rowsFromBlob(const QByteArray& blob);  // nullptr for empty or damaged
