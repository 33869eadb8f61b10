#pragma once
// Map database access over Qt SQL, opened with a connection string. The provider names the
// Qt driver: QSQLITE (the default) for a file, or any installed driver, e.g. QPSQL for a shared
// server whose database name stands in Data Source.
#include "dictserver/engine/MapAccess.h"

#include <QString>

class clsAdo : public MapAccess {
public:
    clsAdo();
    ~clsAdo() override;
    clsAdo(const clsAdo&) = delete;
    clsAdo& operator=(const clsAdo&) = delete;

    bool CheckConn() const override;
    // DAOClassID is the Qt driver; blank means QSQLITE.
    int OpenFile(const QString& spFileName, const QString& DAOClassID) override;
    std::unique_ptr<clsRecordset> GetData(const QString& spSql) override;
    // SQLite's rows go straight into the message; other servers' through GetData.
    QByteArray GetRows(const QString& spSql) override;
    int Execute(const QString& spUpDateDeleteSql) override;
    void Close() override;

    bool isOpen() const;
    // The connection string last used.
    QString ConnectionString() const { return connectionString_; }

private:
    std::unique_ptr<clsRecordset> readSqlite(const QString& sql);
    std::unique_ptr<clsRecordset> readInRolledBackTransaction(const QString& sql);

    QString name_;  // this object's own Qt connection
    QString connectionString_;
};
