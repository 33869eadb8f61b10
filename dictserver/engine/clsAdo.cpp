/*
 * Map database access over Qt SQL, each object owning a Qt connection under its own name. OpenFile
 * builds the connection string, opens the named connection and keeps it only when CheckDB passes.
 * Reads take one of two paths: with the SQLite driver the native handle goes through readOnlyQuery
 * or readOnlyRowsBlob; with any other driver the query runs inside a transaction that is then
 * rolled back. Execute runs its SQL directly on the connection.
 */
#include "dictserver/engine/clsAdo.h"

#include "common/MessageBox.h"
#include "dictserver/engine/SqliteReadGuard.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

namespace {

const QString kDefaultDriver = QStringLiteral("QSQLITE");

template <typename Handle>
Handle* nativeHandle(const QVariant& v, const char* typeName) {
    if (!v.isValid() || qstrcmp(v.typeName(), typeName) != 0) return nullptr;
    return *static_cast<Handle* const*>(v.constData());
}

// Cells are pushed row after row; null values become invalid QVariants, as columnValue makes them.
// Like readOnlyQuery it answers null on an error or when no row came.
std::unique_ptr<clsRecordset> collect(QSqlQuery& q) {
    const QSqlRecord rec = q.record();
    QStringList columns;
    for (int i = 0; i < rec.count(); ++i) columns << rec.fieldName(i);
    std::vector<QVariant> cells;
    while (q.next())
        for (int i = 0; i < rec.count(); ++i) {
            QVariant v = q.value(i);
            cells.push_back(v.isNull() ? QVariant() : v);
        }
    if (q.lastError().isValid() || cells.empty()) return nullptr;
    return std::make_unique<clsRecordset>(std::move(columns), std::move(cells));
}

}  // namespace

clsAdo::clsAdo() {
    // Each object gets a distinct name, such as clsAdo-0 then clsAdo-1; only uniqueness matters,
    // so a relaxed increment is enough.
    static QAtomicInt counter;
    name_ = QStringLiteral("clsAdo-%1").arg(counter.fetchAndAddRelaxed(1));
}

clsAdo::~clsAdo() {
    Close();
    // Closed first, then the name is taken out of Qt's registry.
    QSqlDatabase::removeDatabase(name_);
}

bool clsAdo::CheckConn() const { return QSqlDatabase::isDriverAvailable(kDefaultDriver); }

bool clsAdo::isOpen() const {
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

void clsAdo::Close() {
    if (QSqlDatabase::contains(name_)) QSqlDatabase::database(name_, false).close();
}

int clsAdo::OpenFile(const QString& spFileName, const QString& DAOClassID) {
    const QString driver = DAOClassID.trimmed().isEmpty() ? kDefaultDriver : DAOClassID.trimmed();
    const bool fileBased = driver == kDefaultDriver;
    // Only the file driver needs an existing file; for other drivers the name is a database name.
    if (spFileName.trimmed().isEmpty() || (fileBased && !QFileInfo(spFileName).isFile())) return enError;
    Close();
    // Frees the name before addDatabase registers it again.
    QSqlDatabase::removeDatabase(name_);
    // Example: driver QPSQL and name maps give "Provider=QPSQL;Data Source=maps;Persist Security
    // Info=False". The string is only kept for ConnectionString, not used to open.
    connectionString_ = QStringLiteral("Provider=<-prod->;Data Source=<-DB->;Persist Security Info=False")
                            .replace(QStringLiteral("<-prod->"), driver)
                            .replace(QStringLiteral("<-DB->"), spFileName);
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
    db.setDatabaseName(spFileName);
    if (!db.open()) {
        common::showMessage(QStringLiteral("Open Map DataBase Error.") + db.lastError().text());
        return enError;
    }
    // A database that opens but fails CheckDB is closed and answers enCancel rather than enError.
    if (CheckDB()) return enOk;
    Close();
    return enCancel;
}

std::unique_ptr<clsRecordset> clsAdo::GetData(const QString& spSql) {
    queryError_.clear();
    if (!isOpen()) return nullptr;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (nativeHandle<sqlite3>(db.driver()->handle(), "sqlite3*")) return readSqlite(spSql);
    return readInRolledBackTransaction(spSql);
}

QByteArray clsAdo::GetRows(const QString& spSql) {
    queryError_.clear();
    if (!isOpen()) return {};
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (auto* handle = nativeHandle<sqlite3>(db.driver()->handle(), "sqlite3*")) return readOnlyRowsBlob(handle, spSql, queryError_);
    // The MapAccess version builds the message from GetData's result.
    return MapAccess::GetRows(spSql);
}

// SQLite: the same read as clsDao, on the driver's own connection (much faster than fetching
// every cell through the driver's query object).
std::unique_ptr<clsRecordset> clsAdo::readSqlite(const QString& sql) {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    return readOnlyQuery(nativeHandle<sqlite3>(db.driver()->handle(), "sqlite3*"), sql, queryError_);
}

// Other servers: the query runs in a transaction that is always rolled back, read-only where
// the server can say so, so nothing a client sends can stay written.
std::unique_ptr<clsRecordset> clsAdo::readInRolledBackTransaction(const QString& sql) {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    // Without transactions no read is tried and the answer is null.
    if (!db.driver()->hasFeature(QSqlDriver::Transactions) || !db.transaction()) return nullptr;
    std::unique_ptr<clsRecordset> result;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Only QPSQL is asked to make the transaction read-only; when that fails the query is not run.
    // Other drivers rely on the rollback alone.
    const bool readOnly = db.driverName() != QStringLiteral("QPSQL") ||
                          q.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
    // A prepared statement is a single statement on every server that prepares.
    if (readOnly && q.prepare(sql) && q.exec()) result = collect(q);
    // Releases the result before the rollback.
    q.finish();
    db.rollback();
    return result;
}

int clsAdo::Execute(const QString& spUpDateDeleteSql) {
    if (!isOpen()) return enCancel;
    QSqlQuery q(QSqlDatabase::database(name_, false));
    if (!q.exec(spUpDateDeleteSql)) {
        common::showMessage(QStringLiteral("Run Operoate Error."));
        return enError;
    }
    return enOk;
}
