// The two access variants behave alike; every case runs against both on real SQLite files.
#include "common/MessageBox.h"
#include "dictserver/engine/MapSchema.h"
#include "dictserver/engine/SqliteReadGuard.h"
#include "dictserver/engine/clsAdo.h"
#include "dictserver/engine/clsDao.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Typed fixture: each test body runs once with Access = clsDao and once with clsAdo, each run with
// a new folder, message recorder and unopened connection.
template <typename Access>
class MapAccessTest : public ::testing::Test {
protected:
    // Without a valid temporary folder every path below would be meaningless, so the test stops
    // here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A new map database with one pairing; `drop` names a table to remove afterwards.
    QString makeDatabase(const QString& name, const QString& drop = {}) {
        const QString path = dir.filePath(name);
        QString error;
        // The file is always set up through clsDao, whatever Access is, so both variants read the
        // same kind of file.
        EXPECT_TRUE(createMapDatabase(path, error)) << error.toStdString();
        clsDao setup;
        EXPECT_EQ(setup.OpenFile(path, {}), 1);
        // One pairing with State 0, so pairings() reads 1000 on an untouched file.
        setup.Execute(QStringLiteral("insert into EC_Map (Eid, Cid, State) values (12, 40, 0)"));
        // Dropping one required table lets a test check that OpenFile refuses an incomplete
        // schema.
        if (!drop.isEmpty()) setup.Execute(QStringLiteral("drop table ") + drop);
        return path;
    }

    long pairings() {
        auto rs = db.GetData(QStringLiteral("select count(*) as n, max(State) as s from EC_Map"));
        // Packs row count and highest State into one number, count * 1000 + max State: one row
        // with State 3 gives 1003; -1 means no result set came back.
        return rs ? rs->value(u"n").toInt() * 1000 + rs->value(u"s").toInt() : -1;
    }

    QTemporaryDir dir;
    // Collects the message texts reported while it exists, so tests can check that none, or
    // exactly one, was shown.
    common::RecordingPresenter messages;
    Access db;
};

using Variants = ::testing::Types<clsDao, clsAdo>;
// Every TYPED_TEST below is instantiated for both access classes.
TYPED_TEST_SUITE(MapAccessTest, Variants);

TYPED_TEST(MapAccessTest, OpensAMapDatabaseAndRefusesOthers) {
    EXPECT_TRUE(this->db.CheckConn());
    // OpenFile answers -1 for an empty or missing path, 0 for a file that is not a complete map
    // database, and 1 on success.
    EXPECT_EQ(this->db.OpenFile(QString(), {}), -1);
    EXPECT_EQ(this->db.OpenFile(this->dir.filePath("absent.mdb"), {}), -1);
    EXPECT_FALSE(QFile::exists(this->dir.filePath("absent.mdb"))) << "opening must not create a file";

    // Each pass drops one of the two tables; either one missing gives 0 and leaves the connection
    // closed.
    for (const char* table : {"EC_Map", "EF_Map"}) {
        const QString path = this->makeDatabase(QStringLiteral("no_%1.mdb").arg(table), QString::fromUtf8(table));
        EXPECT_EQ(this->db.OpenFile(path, {}), 0) << table;
        EXPECT_FALSE(this->db.isOpen()) << table;
    }
    QFile text(this->dir.filePath("text.mdb"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database at all, just some text that is long enough to fill a header block");
    text.close();
    // Plain text is answered with 0, like an incomplete schema, not with -1 as for a missing path.
    EXPECT_EQ(this->db.OpenFile(text.fileName(), {}), 0);

    const QString empty = this->dir.filePath("empty tables.mdb");
    QString error;
    ASSERT_TRUE(createMapDatabase(empty, error));
    EXPECT_EQ(this->db.OpenFile(empty, {}), 1) << "two empty tables still answer their counts";
    // None of the refusals above may have reported a message; they are signalled only by return
    // values.
    EXPECT_TRUE(this->db.CheckDB());
    EXPECT_TRUE(this->messages.texts().isEmpty());
}

TYPED_TEST(MapAccessTest, QueryWithoutRowsGivesNoResultSet) {
    ASSERT_EQ(this->db.OpenFile(this->makeDatabase("m.mdb"), {}), 1);
    // GetData gives nullptr both when a query finds no rows and when it fails, as on an unknown
    // table.
    EXPECT_EQ(this->db.GetData("select * from EC_Map where Eid = 99"), nullptr);
    EXPECT_EQ(this->db.GetData("select * from NoSuchTable"), nullptr);
    // The inner Order By names the cxa and cxb columns inside a sub-query; the statement must run
    // as written and return the single matching row.
    auto rs = this->db.GetData("Select distinct * From EC_Map Where eid in (Select eid from EC_Map "
                               " Where Cid in (40) Order By Cid,State DESC,cxa desc,cxb desc)");
    ASSERT_NE(rs, nullptr) << "a sub-query with its own Order By runs unchanged";
    EXPECT_EQ(rs->RecordCount(), 1);
}

TYPED_TEST(MapAccessTest, GetDataRefusesEveryStatementThatWrites) {
    const QString path = this->makeDatabase("m.mdb");
    ASSERT_EQ(this->db.OpenFile(path, {}), 1);
    const long before = this->pairings();
    const QString attached = this->dir.filePath("attached.db");
    // Writes, an attach, schema changes, a transaction, and writes hidden after a first select,
    // behind a WITH or in an insert with returning.
    const QStringList writes = {
        "insert into EC_Map (Eid, Cid) values (1, 2)",
        "update EC_Map set State = 9",
        "delete from EC_Map",
        "drop table EC_Map",
        "create table t (x)",
        "attach database '" + attached + "' as other",
        "pragma writable_schema = 1",
        "begin",
        "select 1; delete from EC_Map",
        "select * from EC_Map; update EC_Map set State = 9",
        "with x as (select 1) delete from EC_Map",
        "insert into EC_Map (Eid, Cid) select Eid, Cid from EC_Map returning Mid",
    };
    // Each must give nullptr; afterwards count and State are unchanged and the attach target was
    // never created.
    for (const QString& sql : writes) EXPECT_EQ(this->db.GetData(sql), nullptr) << sql.toStdString();
    EXPECT_EQ(this->pairings(), before);
    EXPECT_FALSE(QFile::exists(attached));
    // A trailing comment alone does not make a select look like a second statement.
    EXPECT_NE(this->db.GetData("select * from EC_Map -- a trailing comment"), nullptr);
    EXPECT_TRUE(this->messages.texts().isEmpty());
}

TYPED_TEST(MapAccessTest, AQueryWithoutEndIsStoppedAndTheConnectionServesOn) {
    ASSERT_EQ(this->db.OpenFile(this->makeDatabase("m.mdb"), {}), 1);
    // An endless recursive query must be stopped by the read bounds, giving nullptr and an error
    // text.
    EXPECT_EQ(this->db.GetData("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c"), nullptr);
    EXPECT_FALSE(this->db.queryError().isEmpty());
    // The next query on the same connection runs normally and clears queryError, so an error
    // belongs to one query only.
    EXPECT_EQ(this->pairings(), 1000);
    EXPECT_TRUE(this->db.queryError().isEmpty());
}

// readOnlyQuery on a bare in-memory handle; as the expected error texts show, the first
// QueryLimits field bounds time and the second bounds bytes.
TEST(ReadOnlyQuery, StopsAtItsTimeAndSizeLimits) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    struct Case {
        const char* sql;
        QueryLimits limits;
        const char* error;  // part of the error text; nullptr for rows
    };
    // count(*) over an endless series makes no rows, so only the time bound can stop it; select x
    // makes rows until the 1 MiB size bound; the 1000-row query fits both and returns exactly 1000
    // rows.
    const Case cases[] = {
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c", {200, 1 << 20}, "stopped after"},
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c", {60'000, 1 << 20}, "1 MiB"},
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c WHERE x < 1000) SELECT x FROM c", {200, 1 << 20}, nullptr},
    };
    for (const Case& c : cases) {
        QString error;
        auto rows = readOnlyQuery(db, QString::fromLatin1(c.sql), error, c.limits);
        if (c.error) {
            EXPECT_EQ(rows, nullptr) << c.sql;
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
        } else {
            ASSERT_NE(rows, nullptr) << c.sql;
            EXPECT_EQ(rows->RecordCount(), 1000);
            EXPECT_TRUE(error.isEmpty());
        }
    }
    sqlite3_close(db);
}

// One row wider than the whole result may be is stopped while it is made, before its cells
// are copied: neither SQLite nor the copy grows past the size limit, and it takes no time.
TEST(ReadOnlyQuery, AWideRowIsStoppedAsItIsMade) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // 16 MiB, the bound that every stopped case must name in its error text.
    constexpr qint64 kLimit = 16 << 20;
    const QueryLimits limits{5'000, kLimit};
    struct Case {
        const char* sql;
        bool stopped;
    };
    // Only the last row, about 2 KB, fits under the bound; every other row alone needs more than
    // 16 MiB.
    const Case cases[] = {
        {"select zeroblob(900000000), zeroblob(900000000), zeroblob(900000000)", true},  // each past SQLite's bound
        {"select zeroblob(10000000), zeroblob(10000000), 1", true},                      // the row past it, not yet made
        {"select randomblob(10000000), randomblob(10000000)", true},                     // made, memory runs out
        {"select length(zeroblob(900000000))", true},
        {"select zeroblob(1000), randomblob(1000), 'text'", false},
    };
    for (const Case& c : cases) {
        // Each case runs through both readOnlyQuery and readOnlyRowsBlob, which must agree on
        // stopping.
        for (const bool blob : {false, true}) {
            // Resetting the high-water mark and noting current use lets the check below measure
            // this query's peak alone.
            sqlite3_memory_highwater(1);
            const qint64 before = sqlite3_memory_used();
            QElapsedTimer clock;
            clock.start();
            QString error;
            const bool rows = blob ? !readOnlyRowsBlob(db, QString::fromLatin1(c.sql), error, limits).isEmpty()
                                   : readOnlyQuery(db, QString::fromLatin1(c.sql), error, limits) != nullptr;
            // A stopped wide row must be refused within two seconds, not built first.
            EXPECT_LT(clock.elapsed(), 2'000) << c.sql;
            // Peak extra SQLite memory must stay under the bound plus 1 MiB of slack.
            EXPECT_LT(sqlite3_memory_highwater(0) - before, kLimit + (1 << 20)) << c.sql;
            EXPECT_EQ(rows, !c.stopped) << c.sql << " " << blob;
            // The error names the 16 MiB bound exactly when the case is expected to stop.
            EXPECT_EQ(error.contains(QLatin1String("16 MiB")), c.stopped) << c.sql << " " << error.toStdString();
        }
    }
    // The bounds were the query's alone.
    QString error;
    // Without explicit limits the same handle evaluates a 100 MB zeroblob, and a hard heap limit
    // of 0 (no limit) shows the per-query bounds were lifted again.
    EXPECT_NE(readOnlyQuery(db, QStringLiteral("select length(zeroblob(100000000))"), error), nullptr) << error.toStdString();
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 0);
    sqlite3_close(db);
}

TYPED_TEST(MapAccessTest, ExecuteNeedsAnOpenConnectionAndReportsFailure) {
    // Before OpenFile, Execute answers 0 and reports nothing; after it, 1 on success, and -1 with
    // one reported message on failure.
    EXPECT_EQ(this->db.Execute("update ec_map set state=1"), 0);
    EXPECT_TRUE(this->messages.texts().isEmpty());
    ASSERT_EQ(this->db.OpenFile(this->makeDatabase("m.mdb"), {}), 1);
    EXPECT_EQ(this->db.Execute("update ec_map set state=state+ 3 where eid=12 and cid=40"), 1);
    // The one row's State went from 0 to 3: 1 * 1000 + 3 = 1003.
    EXPECT_EQ(this->pairings(), 1003);
    EXPECT_EQ(this->db.Execute("update no_such_table set x=1"), -1);
    EXPECT_EQ(this->messages.texts(), QStringList{"Run Operoate Error."});
}

}  // namespace

// clsAdo builds its connection string from the driver name and the path as given, spaces included.
TEST(clsAdo, ConnectionStringNamesDriverAndPathUnchanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Word Map DB.mdb");
    QString error;
    ASSERT_TRUE(createMapDatabase(path, error));
    clsAdo ado;
    ASSERT_EQ(ado.OpenFile(path, {}), 1);
    EXPECT_EQ(ado.ConnectionString(),
              "Provider=QSQLITE;Data Source=" + path + ";Persist Security Info=False");

    common::RecordingPresenter messages;
    // An unknown driver gives -1 and exactly one message: the fixed text followed by the driver's
    // own description.
    EXPECT_EQ(ado.OpenFile(path, "QNOSUCHDRIVER"), -1);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("Open Map DataBase Error.")) << messages.texts()[0].toStdString();
    EXPECT_GT(messages.texts()[0].size(), QStringLiteral("Open Map DataBase Error.").size())
        << "the driver's own description follows";
}

namespace {

// Rows written straight into the bus message are the very bytes of the record set's message,
// whatever the cells hold; queries that answer nothing give an empty message, as rowsToBlob does.
TYPED_TEST(MapAccessTest, RowsGoStraightIntoTheSameMessage) {
    ASSERT_EQ(this->db.OpenFile(this->makeDatabase("m.mdb"), {}), 1);
    const QStringList queries = {
        "select * from EC_Map",
        "select 1 as i, -9223372036854775807 as big, 2.5 as r, null as n, x'00ff10' as b, '' as e",
        "select 'plain ascii' as t, 'café 书 😀' as u, char(0) as zero, cast(x'c328' as text) as bad",
        "select * from EC_Map where Eid = 99",
        "select * from NoSuchTable",
        "delete from EC_Map",
    };
    for (const QString& sql : queries) {
        // queryError is read right after GetData so each path is compared against the error of its
        // own query.
        const QByteArray viaRecordSet = rowsToBlob(this->db.GetData(sql).get());
        const QString recordSetError = this->db.queryError();
        // GetRows must give those same bytes and the same queryError, for 64-bit edge integers,
        // reals, nulls, blobs, empty text, non-ASCII text, a NUL character and invalid UTF-8.
        EXPECT_EQ(this->db.GetRows(sql), viaRecordSet) << sql.toStdString();
        EXPECT_EQ(this->db.queryError(), recordSetError) << sql.toStdString();
    }
    // Guards against both sides being empty: the full table gives a non-empty message.
    EXPECT_FALSE(rowsToBlob(this->db.GetData(queries.front()).get()).isEmpty());
    // Both paths refused the delete in the list, so the one pairing is still there with State 0.
    EXPECT_EQ(this->pairings(), 1000);
}

}  // namespace
