#pragma once
// A whole result set as one compact message: how record rows cross the bus.
#include "dictserver/engine/RowsBlobWriter.h"

#include <QByteArray>
#include <memory>

std::unique_ptr<clsRecordset> rowsFromBlob(const QByteArray& blob);  // nullptr for empty or damaged
