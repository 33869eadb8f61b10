#pragma once
// Map database access over the sqlite3 C API.
#include "dictserver/engine/MapAccess.h"

struct sqlite3;

class clsDao : public MapAccess {
public:
    clsDao() = default;
    ~clsDao() override;
    clsDao(const clsDao&) = delete;
    clsDao& operator=(const clsDao&) = delete;

    bool CheckConn() const override;
    // There is one engine here; DAOClassID is accepted for the interface's sake and not used.
    int OpenFile(const QString& spFileName, const QString& DAOClassID) override;
    std::unique_ptr<clsRecordset> GetData(const QString& spSql) override;
    QByteArray GetRows(const QString& spSql) override;
    int Execute(const QString& spUpDateDeleteSql) override;
    void Close() override;

    bool isOpen() const { return db_ != nullptr; }

private:
    sqlite3* db_ = nullptr;
};
