#pragma once
// The one connection of the server to its map database. clsDao and clsAdo are interchangeable.
#include "dictserver/engine/ServerEnums.h"
#include "dictserver/engine/MapReader.h"
#include "dictserver/engine/RowsBlobWriter.h"

class MapAccess : public MapReader {
public:
    // Whether the variant's database layer is usable on this machine.
    virtual bool CheckConn() const = 0;
    // 1 open and verified; 0 opened but not a map database (closed again); -1 no file or error.
    virtual int OpenFile(const QString& spFileName, const QString& DAOClassID) = 0;
    // Both verification counts run and answer a row. Each counts at most one row: what is
    // checked is that the tables and columns are there and can be read, and counting every
    // pairing would put a scan of both tables into the server's start.
    bool CheckDB() {
        return GetData(QStringLiteral("Select Count(CID) as aCount From (Select CID From EC_Map Limit 1)")) &&
               GetData(QStringLiteral("Select Count(ID) as aCount From (Select ID From EF_Map Limit 1)"));
    }
    // GetData's rows as the message that carries them to a client (rowsToBlob); empty for nothing.
    virtual QByteArray GetRows(const QString& spSql) { return rowsToBlob(GetData(spSql).get()); }
    // 1 done, -1 failed ("Run Operoate Error." is shown), 0 no open connection.
    virtual int Execute(const QString& spUpDateDeleteSql) = 0;
    virtual void Close() = 0;
    // Why the last GetData answered nothing when a limit stopped it; "" otherwise.
    const QString& queryError() const { return queryError_; }

protected:
    QString queryError_;
};
