#pragma once
// The one connection of the server to its map database. clsDao and clsAdo are interchangeable.
#include "dictserver/engine/ServerEnums.h"
#include "dictserver/engine/MapReader.h"

class MapAccess : public MapReader {
public:
    // Whether the variant's database layer is usable on this machine.
    virtual bool CheckConn() const = 0;
    // 1 open and verified; 0 opened but not a map database (closed again); -1 no file or error.
    virtual int OpenFile(const QString& spFileName, const QString& DAOClassID) = 0;
    // Both verification counts run and answer a row.
    virtual bool CheckDB() = 0;
    // 1 done, -1 failed ("Run Operoate Error." is shown), 0 no open connection.
    virtual int Execute(const QString& spUpDateDeleteSql) = 0;
    virtual void Close() = 0;
    // Why the last GetData answered nothing when a limit stopped it; "" otherwise.
    const QString& queryError() const { return queryError_; }

protected:
    QString queryError_;
};
