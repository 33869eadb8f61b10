#pragma once
// What a record object may do with the map database: read. Writing stays with the server's own
// members, which hold the full MapAccess.
#include "dictserver/engine/clsRecordset.h"

#include <QString>
#include <memory>

class MapReader {
public:
    virtual ~MapReader() = default;
    // Runs one statement that only reads. Nothing (nullptr) when the statement would write,
    // fails, or finds no row.
    virtual std::unique_ptr<clsRecordset> GetData(const QString& spSql) = 0;
};
