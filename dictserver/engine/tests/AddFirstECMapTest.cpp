/*
 * Tests addFirstECMapStatement, which turns an instruction text into an update of the state of one
 * EC_Map pairing, and AddFirstECMap, which runs that update on a database. The first test pins the
 * statement for each form of instruction. The fixture reads the state back so the database tests
 * can check that only the named pairing changes. It also checks that an overflowing number reports
 * "Overflow" and changes nothing, and that a failure reaches the caller through the out-parameter.
 */
#include "common/MessageBox.h"
#include "dictserver/engine/AddFirstECMap.h"
#include "dictserver/engine/clsEC_Map.h"
#include "MapDbFixture.h"

namespace {

// Blank or non-numeric text adds 1, and exactly "0" resets the state. Other numbers are trimmed
// and truncated to an integer ("2.5" adds 2), so "00" adds 0 instead of resetting. Text after a
// number makes the whole instruction non-numeric, which falls back to +1.
TEST(AddFirstECMap, StatementForEachInstruction) {
    const struct {
        const char* instruction;
        const char* statement;
    } cases[] = {
        {"", "update ec_map set state=state+1 where eid=12 and cid=40"},
        {"abc", "update ec_map set state=state+1 where eid=12 and cid=40"},
        {"0", "update ec_map set state=0 where eid=12 and cid=40"},
        {"3", "update ec_map set state=state+ 3 where eid=12 and cid=40"},
        {" -2 ", "update ec_map set state=state+ -2 where eid=12 and cid=40"},
        {"2.5", "update ec_map set state=state+ 2 where eid=12 and cid=40"},
        {"00", "update ec_map set state=state+ 0 where eid=12 and cid=40"},
        {"1;drop table EC_Map", "update ec_map set state=state+1 where eid=12 and cid=40"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(addFirstECMapStatement(12, 40, QString::fromUtf8(c.instruction), error), c.statement)
            << c.instruction;
        EXPECT_TRUE(error.isEmpty());
    }
    // 99999999999 does not fit 32 bits: the statement comes back empty and the error text is
    // "Overflow".
    QString error;
    EXPECT_TRUE(addFirstECMapStatement(12, 40, "99999999999", error).isEmpty());
    EXPECT_EQ(error, "Overflow");
}

class AddFirstECMapOnDatabase : public MapDbFixture {
protected:
    // A fresh clsEC_Map opens the 12/40 row on each call, so every read sees the state after the
    // latest step.
    int state() {
        clsEC_Map map(db);
        map.OpenDataBySql("select * from EC_Map where Eid=12 and Cid=40");
        return map.iState();
    }
};

TEST_F(AddFirstECMapOnDatabase, ChangesTheWeightOfThatPairingOnly) {
    exec("insert into EC_Map (Eid, Cid, State) values (12, 40, 0), (12, 41, 0)");
    const struct {
        const char* instruction;
        int state;
    } steps[] = {{"", 1}, {"3", 4}, {"abc", 5}, {"0", 0}, {"-2", -2}};
    for (const auto& s : steps) {
        QString out = QString::fromUtf8(s.instruction);
        AddFirstECMap(db, 12, 40, out);
        EXPECT_EQ(out, QString::fromUtf8(s.instruction)) << "left as it came on success";
        EXPECT_EQ(state(), s.state) << s.instruction;
    }
    // The neighbouring pairing 12/41 must still hold its starting 0.
    clsEC_Map other(db);
    other.OpenDataBySql("select * from EC_Map where Cid=41");
    EXPECT_EQ(other.iState(), 0);

    // On overflow the out text is replaced with "Overflow" and the state stays at the -2 left by
    // the steps.
    QString out = "99999999999";
    AddFirstECMap(db, 12, 40, out);
    EXPECT_EQ(out, "Overflow");
    EXPECT_EQ(state(), -2);
}

TEST_F(AddFirstECMapOnDatabase, FailureReachesTheCaller) {
    // With the table gone the statement fails, and the failure arrives as "Run Operoate Error." in
    // out.
    exec("drop table EC_Map");
    common::RecordingPresenter messages;
    QString out;
    AddFirstECMap(db, 12, 40, out);
    EXPECT_EQ(out, "Run Operoate Error.");
    // A closed database must also leave a non-empty out, or the caller would take it for success.
    db.Close();
    out.clear();
    AddFirstECMap(db, 12, 40, out);
    EXPECT_FALSE(out.isEmpty()) << "a closed database is not a success";
}

}  // namespace
