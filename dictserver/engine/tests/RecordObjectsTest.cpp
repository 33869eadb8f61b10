/*
 * Checks the record classes that wrap query results over the map database: how each opens its
 * rows, in what order they come, what the column readers give for nulls or when there are no rows,
 * how lessons become a tree of nodes, and where a busy tick is raised. Every test starts from the
 * five EC_Map rows and three LessMap rows that SetUp inserts into MapDbFixture's new file.
 */
#include "common/BusyTick.h"
#include "dictserver/engine/clsCXA.h"
#include "dictserver/engine/clsCXB.h"
#include "dictserver/engine/clsEC_Map.h"
#include "dictserver/engine/clsEF_Map.h"
#include "dictserver/engine/clsLessonList.h"
#include "dictserver/engine/clsLessonMap.h"
#include "dictserver/engine/clsMapSearch.h"
#include "dictserver/engine/clsPron.h"
#include "MapDbFixture.h"

#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int, int>>;  // (Eid, Cid) in row order

// Two English words (12, 40) sharing the meaning 7; word 12 has three meanings with weights.
class RecordObjects : public MapDbFixture {
protected:
    void SetUp() override {
        MapDbFixture::SetUp();
        // Mid 2 to 4 are word 12's meanings 5, 7 and 9, with CXA 1, 2 and 3 and State 3 only on
        // meaning 7; Mid 1 pairs word 40 with 7; Mid 5 has nulls in every column but its ids.
        exec("insert into EC_Map (Mid, Eid, Cid, CXA, CXB, PronID, State) values"
             " (1, 40, 7, 1, 0, 2, 0), (2, 12, 5, 1, 0, 1, 0), (3, 12, 7, 2, 0, 1, 3),"
             " (4, 12, 9, 3, 1, 1, 0), (5, 99, 8, null, null, null, null)");
        // Lesson 1 holds Mid 2 and 1, and lesson 2 holds Mid 4.
        exec("insert into LessMap (Lid, Mid) values (1, 2), (1, 1), (2, 4)");
    }

    static Pairs rows(RecordCursor& c, qint32 (*eid)(const RecordCursor&), qint32 (*cid)(const RecordCursor&)) {
        Pairs out;
        // Walks from moveFirst to Eof, recording (Eid, Cid) for each row in cursor order.
        for (c.moveFirst(); !c.Eof(); c.moveNext()) out.emplace_back(eid(c), cid(c));
        return out;
    }
    static Pairs rows(clsEC_Map& m) {
        // Captureless lambdas convert to the function pointers rows expects; the cast relies on
        // the cursor being the named class.
        return rows(m, [](const RecordCursor& c) { return static_cast<const clsEC_Map&>(c).Eid(); },
                    [](const RecordCursor& c) { return static_cast<const clsEC_Map&>(c).Cid(); });
    }
    static Pairs rows(clsLessonMap& m) {
        return rows(m, [](const RecordCursor& c) { return static_cast<const clsLessonMap&>(c).Eid(); },
                    [](const RecordCursor& c) { return static_cast<const clsLessonMap&>(c).Cid(); });
    }
};

TEST_F(RecordObjects, PairingListsByEnglishOrChineseIds) {
    const QList<qint32> english{40, 12}, chinese{7}, none;
    struct Case {
        const char* what;
        bool search;
        const QList<qint32>* ids;
        int language;
        Pairs expected;
    };
    // Word 12's meanings come as 7 (State 3), then 9 before 5 (CXA 3 against 1); word 99 appears
    // only when no ids filter the rows.
    const Case cases[] = {
        {"English ids: by Eid, then weight", false, &english, 1, {{12, 7}, {12, 9}, {12, 5}, {40, 7}}},
        {"search by English ids is the same", true, &english, 1, {{12, 7}, {12, 9}, {12, 5}, {40, 7}}},
        {"Chinese ids: the pairings of that meaning", false, &chinese, 0, {{12, 7}, {40, 7}}},
        {"empty collection: every pairing by key", false, &none, 1,
         {{12, 7}, {12, 9}, {12, 5}, {40, 7}, {99, 8}}},
    };
    for (const Case& c : cases) {
        clsEC_Map map(db);
        ASSERT_TRUE(c.search ? map.OpenDataBySearch(c.ids, c.language) : map.OpenData(c.ids, c.language)) << c.what;
        EXPECT_EQ(rows(map), c.expected) << c.what;
    }

    clsEC_Map map(db);
    // Searching by meaning 7 finds words 12 and 40 and returns all their meanings; the list is
    // sorted because only the set of rows is checked.
    ASSERT_TRUE(map.OpenDataBySearch(&chinese, 0));
    Pairs words = rows(map);
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (Pairs{{12, 5}, {12, 7}, {12, 9}, {40, 7}})) << "every meaning of every word that has 7";

    ASSERT_TRUE(map.OpenData(nullptr, 1));
    EXPECT_EQ(map.Count(), 5) << "no collection: every pairing";
    // A failed OpenData drops the earlier result set, so Count goes from 5 to 0.
    EXPECT_FALSE(map.OpenData(&english, 5));
    EXPECT_EQ(map.Count(), 0) << "an unknown language leaves no result set";
    EXPECT_FALSE(map.OpenData(&chinese, 1)) << "no English word 7";
    EXPECT_EQ(map.Count(), 0);
}

TEST_F(RecordObjects, ColumnsOfTheCurrentRowAndTheirNullDefaults) {
    exec("insert into CXA (Aid, Text, Eng, English) values (1, '名词', 'n.', 'noun'), (2, null, null, null)");
    exec("insert into CXB (Bid, Text) values (1, null)");
    exec("insert into abc (id, abc) values (1, null)");
    exec("insert into Lesson (Levid, LessonName, Property) values (null, null, null)");

    clsEC_Map map(db);
    ASSERT_TRUE(map.OpenDataBySql("select * from EC_Map where Mid in (3, 5) order by Mid"));
    // Mid 3: Eid 12, Cid 7, CXA 2, CXB 0, PronID 1, State 3.
    EXPECT_EQ((std::vector<int>{map.Eid(), map.Cid(), map.CXA(), map.CXB(), map.PronID(), map.iState()}),
              (std::vector<int>{12, 7, 2, 0, 1, 3}));
    map.moveNext();
    // Mid 5 holds nulls in CXA, CXB, PronID and State, and each number reader gives 0 for them.
    EXPECT_EQ((std::vector<int>{map.Eid(), map.Cid(), map.CXA(), map.CXB(), map.PronID(), map.iState()}),
              (std::vector<int>{99, 8, 0, 0, 0, 0}));

    clsCXA cxa(db);
    ASSERT_TRUE(cxa.OpenData());
    // setFilter moves to the row matching a condition written in either case and answers true when
    // one matches.
    ASSERT_TRUE(cxa.setFilter("AID=1"));
    EXPECT_EQ(QStringList({cxa.Text(), cxa.Eng(), cxa.English()}), QStringList({"名词", "n.", "noun"}));
    ASSERT_TRUE(cxa.setFilter("aid=2"));
    // A null Text or Eng reads as a dash, but a null English reads as empty text.
    EXPECT_EQ(QStringList({cxa.Text(), cxa.Eng(), cxa.English()}), QStringList({"-", "-", ""}));
    clsCXB cxb(db);
    ASSERT_TRUE(cxb.OpenData());
    EXPECT_EQ(cxb.Text(), "-");
    clsPron pron(db);
    ASSERT_TRUE(pron.OpenData());
    EXPECT_EQ(pron.abc(), "-");
    clsLessonList lessons(db);
    ASSERT_TRUE(lessons.OpenData());
    // A null lesson name and a null property each fall back to a fixed text.
    EXPECT_EQ(lessons.LessonName(), "Un Find Lesson Name");
    EXPECT_EQ(lessons.Property(), "Un Find Property");
}

TEST_F(RecordObjects, GotoLineAndMovesStayInsideTheRows) {
    clsEC_Map map(db);
    // Before any open, GotoLine fails, Count is 0 and Eof is true.
    EXPECT_FALSE(map.GotoLine(1)) << "no result set yet";
    EXPECT_EQ(map.Count(), 0);
    EXPECT_TRUE(map.Eof());
    ASSERT_TRUE(map.OpenData(nullptr, 1));
    // Lines run from 1 to Count: with five rows, 1 and 5 are reachable and 0 and 6 are refused.
    EXPECT_TRUE(map.GotoLine(1));
    EXPECT_EQ(map.CurLine(), 1);
    EXPECT_TRUE(map.GotoLine(5));
    EXPECT_EQ(map.CurLine(), 5);
    EXPECT_FALSE(map.GotoLine(6));
    EXPECT_FALSE(map.GotoLine(0));
    // moveLast reaches row 5; one more moveNext answers false and leaves the cursor at Eof.
    EXPECT_TRUE(map.moveLast());
    EXPECT_FALSE(map.moveNext());
    EXPECT_TRUE(map.Eof());
}

// Without a result set (never opened, or the query found nothing) a column read fails: a
// default would pass for a row's value. Count is 0, moves and GotoLine answer false.
TEST_F(RecordObjects, ColumnsOfNoResultSetAreAnError) {
    using NoResultSet = RecordCursor::NoResultSet;
    clsEC_Map map(db);
    for (const bool opened : {false, true}) {
        if (opened) {
            // A query that finds nothing must leave the same state as never opening.
            ASSERT_FALSE(map.OpenDataBySql("select * from EC_Map where Mid = 1234"));
        }
        EXPECT_FALSE(map.hasResultSet()) << opened;
        EXPECT_EQ(map.Count(), 0) << opened;
        EXPECT_FALSE(map.moveFirst()) << opened;
        EXPECT_FALSE(map.GotoLine(1)) << opened;
        // Column readers throw NoResultSet rather than return a default.
        EXPECT_THROW(map.Eid(), NoResultSet) << opened;
        EXPECT_THROW(map.iState(), NoResultSet) << opened;
    }
    clsCXA cxa(db);  // an empty table: no result set either
    ASSERT_FALSE(cxa.OpenData());
    EXPECT_THROW(cxa.Text(), NoResultSet);
    // A record object that was only constructed throws the same way.
    EXPECT_THROW(clsCXB(db).Bid(), NoResultSet);
    EXPECT_THROW(clsPron(db).abc(), NoResultSet);
    EXPECT_THROW(clsLessonList(db).LessonName(), NoResultSet);
    EXPECT_THROW(clsLessonMap(db).PronID(), NoResultSet);
    EXPECT_THROW(clsEF_Map(db).SysFCID(), NoResultSet);

    // Once a query finds rows, reads work again on the same object.
    ASSERT_TRUE(map.OpenDataBySql("select * from EC_Map where Mid = 1"));
    EXPECT_EQ(map.Eid(), 40);
}

TEST_F(RecordObjects, EFMapReadsItsNumbers) {
    exec("insert into EF_Map (ID, Eid, SysFCID, UserFCID, SysPronId) values (1, 12, 5, 0, 1)");
    clsEF_Map ef(db);
    ASSERT_TRUE(ef.OpenData("select * from EF_Map"));
    EXPECT_EQ(ef.Count(), 1);
    // SysPron gives the SysPronId column, here 1.
    EXPECT_EQ((std::vector<int>{ef.Eid(), ef.SysFCID(), ef.UserFCID(), ef.SysPron()}), (std::vector<int>{12, 5, 0, 1}));
}

TEST_F(RecordObjects, LessonPairingsAndReadyMadeSearches) {
    clsLessonMap lesson(db);
    ASSERT_TRUE(lesson.OpenData(1));
    EXPECT_EQ(rows(lesson), (Pairs{{12, 5}, {40, 7}}));
    // Lesson 3 has no rows, so OpenData answers false.
    EXPECT_FALSE(lesson.OpenData(3));
    // A word's meanings by weight, then by class id (its order of use), whatever their Cid.
    exec("insert into LessMap (Lid, Mid) values (4, 2), (4, 3), (4, 4)");
    ASSERT_TRUE(lesson.OpenData(4));
    // Meaning 7 comes first for its State 3, then 9 and 5 by CXA 3 and 1.
    EXPECT_EQ(rows(lesson), (Pairs{{12, 7}, {12, 9}, {12, 5}}));

    clsMapSearch search(db);
    // Lesson 2's only Mid is 4: word 12 with meaning 9.
    auto byLesson = search.EC_Lesson(2);
    EXPECT_EQ(rows(*byLesson), (Pairs{{12, 9}})) << "a lesson's pairings are found by their Mid";
    // Meaning 7 belongs to two words and word 12 has three meanings; an unknown id gives an empty
    // set that can still be asked for its Count.
    auto english = search.EC_getEnglish(7);
    EXPECT_EQ(english->Count(), 2);
    auto chinese = search.EC_getChinese(12);
    EXPECT_EQ(chinese->Count(), 3);
    EXPECT_EQ(search.EC_getChinese(1234)->Count(), 0);
}

TEST_F(RecordObjects, FillLessionGroupsLessonsByCategory) {
    // Property and name are trimmed, so 'CET4 ' joins 'CET4'; a null property goes to the fallback
    // group, while the blank one of lesson 8 leaves that lesson out.
    exec("insert into Lesson (Levid, LessonName, Property, SortID1, Sortid2) values"
         " (3, 'CET4 第 2 课', 'CET4', 1, 2), (2, ' CET4 第 1 课 ', 'CET4 ', 1, 1),"
         " (7, '无类别', null, 2, 1), (8, '空类别', '  ', 3, 1), (9, '中考 第 1 课', '中考', 0, 1)");
    clsLessonList list(db);
    ASSERT_TRUE(list.OpenData());
    LessonNodeList tree;
    // A node left from before must be gone after FillLession.
    tree.addNode({"stale", {}, "left from before", 0});
    list.FillLession(tree);

    std::vector<std::tuple<QString, QString, QString, int>> nodes;
    for (const LessonNode& n : tree.nodes()) nodes.emplace_back(n.key, n.parentKey, n.text, n.tag);
    // Groups follow SortID1 (0, 1, 2) and lessons within a group follow Sortid2; the root's tag is
    // -2, a group's -1 and a lesson's its Levid, with keys Root_<property> and Less_<Levid>.
    const std::vector<std::tuple<QString, QString, QString, int>> expected = {
        {"Root", "", "系统课程列表", -2},
        {"Root_中考", "Root", "中考", -1},
        {"Less_9", "Root_中考", "中考 第 1 课", 9},
        {"Root_CET4", "Root", "CET4", -1},
        {"Less_2", "Root_CET4", "CET4 第 1 课", 2},
        {"Less_3", "Root_CET4", "CET4 第 2 课", 3},
        {"Root_Un Find Property", "Root", "Un Find Property", -1},
        {"Less_7", "Root_Un Find Property", "无类别", 7},
    };
    EXPECT_EQ(nodes, expected);
    // The first group becomes the visible key.
    EXPECT_EQ(tree.visibleKey(), "Root_中考");
}

TEST_F(RecordObjects, BusyTicksWhereTheServerShowsActivity) {
    exec("insert into CXA (Aid, Text) values (1, 'n')");
    int ticks = 0;
    common::setBusyTickHook([&](int) { ++ticks; });
    auto ticksOf = [&](auto&& action) {
        ticks = 0;
        action();
        return ticks;
    };
    clsEC_Map map(db);
    clsCXA cxa(db);
    clsLessonList lessons(db);
    // Opening or filtering the pairing map and opening the lesson list tick once each; the CXA
    // table ticks not at all.
    EXPECT_EQ(ticksOf([&] { map.OpenData(nullptr, 1); }), 1);
    EXPECT_EQ(ticksOf([&] { map.setFilter("eid=12"); }), 1);
    EXPECT_EQ(ticksOf([&] { cxa.OpenData(); cxa.setFilter("aid=1"); }), 0);
    EXPECT_EQ(ticksOf([&] { lessons.OpenData(); }), 1);
    // An empty hook is set back so later tests are not counted.
    common::setBusyTickHook({});
}

}  // namespace
