// The two balanced-tree indexes, seen through a real library.
#include "LibraryFixture.h"
#include "dictserver/engine/ExactMatchTable.h"

#include <QRandomGenerator>
#include <cmath>
#include <functional>

namespace {

// Each test gets an empty library set to English; values are added with FixIds 1, 2, 3 and so on,
// and node numbers follow the order of insertion, so node n holds FixId n while every add
// succeeds.
class TreeIndex : public ::testing::Test {
protected:
    TreeIndex() { lib.SetLibraryType(enumEnglish); }  // phrases are marked in English libraries
    void add(std::initializer_list<const char*> values) {
        // ASSERT only returns from add; the test goes on after a refused value.
        for (const char* v : values) ASSERT_EQ(lib.AddNew(QString::fromUtf8(v), ++fixId), enInsertOK) << v;
    }
    clsTreeIndex& tree() { return lib.blockList().stringIndex(); }
    QString valueAt(int32_t node) { return lib.Value(node); }

    // Height of the subtree at n, checking order and balance marks on the way.
    int checkedHeight(BalancedTree& t, int32_t n) {
        // A child number of 0 or below means no child.
        if (n <= 0) return 0;
        const int l = checkedHeight(t, t.LeftChieldID(n)), r = checkedHeight(t, t.RightChieldID(n));
        // From the subtree heights l and r the expected mark is 0 when they are equal, LeftHigh
        // when the left is taller and RightHigh otherwise; a difference over 1 breaks the balance
        // rule.
        const uint8_t expected = l == r ? 0 : l > r ? BalancedTree::LeftHigh : BalancedTree::RightHigh;
        EXPECT_LE(std::abs(l - r), 1) << "node " << n;
        EXPECT_EQ(t.balance(n), expected) << "node " << n;
        return 1 + std::max(l, r);
    }

    // Node numbers in the order node, left subtree, right subtree.
    std::vector<int32_t> preorder(int32_t n) {
        std::vector<int32_t> out;
        // std::function lets the lambda call itself for the recursion.
        std::function<void(int32_t)> walk = [&](int32_t x) {
            if (x <= 0) return;
            out.push_back(x);
            walk(tree().LeftChieldID(x));
            walk(tree().RightChieldID(x));
        };
        walk(n);
        return out;
    }

    clsOrvoWordLibrary lib;
    int32_t fixId = 0;
};

TEST_F(TreeIndex, RotationsLeaveTheExpectedShape) {
    struct Case {
        std::vector<const char*> values;
        const char* root;
        const char* left;
        const char* right;
    };
    // Each order of three values forces one of the four rotations; all must end with b at the
    // root.
    const Case cases[] = {
        {{"a", "b", "c"}, "b", "a", "c"},  // single left
        {{"c", "b", "a"}, "b", "a", "c"},  // single right
        {{"c", "a", "b"}, "b", "a", "c"},  // double left-right
        {{"a", "c", "b"}, "b", "a", "c"},  // double right-left
    };
    for (const Case& c : cases) {
        clsOrvoWordLibrary fresh;
        int32_t id = 0;
        for (const char* v : c.values) fresh.AddNew(QString::fromUtf8(v), ++id);
        clsTreeIndex& t = fresh.blockList().stringIndex();
        const int32_t root = t.lRootID();
        EXPECT_EQ(fresh.Value(root), QString::fromUtf8(c.root));
        EXPECT_EQ(fresh.Value(t.LeftChieldID(root)), QString::fromUtf8(c.left));
        EXPECT_EQ(fresh.Value(t.RightChieldID(root)), QString::fromUtf8(c.right));
        // Nodes 1 to 3 are all the nodes, so every mark must be 0.
        for (int32_t n = 1; n <= 3; ++n) EXPECT_EQ(t.balance(n), 0);
    }
}

TEST_F(TreeIndex, StaysWithinTheHeightBoundForAnyInsertOrder) {
    const int n = 3000;
    QStringList sorted, shuffled;
    // Zero padding to five digits keeps string order the same as numeric order, so sorted is the
    // worst order for an unbalanced tree.
    for (int i = 0; i < n; ++i) sorted << QStringLiteral("w%1").arg(i, 5, 10, QChar('0'));
    shuffled = sorted;
    std::shuffle(shuffled.begin(), shuffled.end(), *QRandomGenerator::global());
    for (const auto* order : {&sorted, &shuffled}) {
        clsOrvoWordLibrary fresh;
        int32_t id = 0;
        for (const QString& v : *order) ASSERT_EQ(fresh.AddNew(v, ++id), enInsertOK);
        // Both indexes are checked; FixIds always arrive in increasing order, the worst case for
        // the FixId index.
        for (BalancedTree* t : {static_cast<BalancedTree*>(&fresh.blockList().stringIndex()),
                                static_cast<BalancedTree*>(&fresh.blockList().fixIndex())}) {
            const int h = checkedHeight(*t, t->lRootID());
            // The AVL height bound: for n = 3000, 1.4405 * log2(3002) - 0.3277 is about 16.3, so
            // no index may be taller than 16.
            EXPECT_LE(h, 1.4405 * std::log2(n + 2) - 0.3277);
        }
    }
}

TEST_F(TreeIndex, ExactSearch) {
    // Search answers 0 on an empty tree and -1 for a value not found.
    EXPECT_EQ(tree().Search(QStringLiteral("apple"), false), 0);  // empty tree
    add({"pear", "apple", "New York", "plum"});
    EXPECT_EQ(tree().Search(QStringLiteral("apple"), false), 2);
    EXPECT_EQ(tree().Search(QStringLiteral("plum"), false), 4);
    // With true, Search answers the node's GUID rather than its number, which here differs from
    // node 4.
    EXPECT_EQ(tree().Search(QStringLiteral("plum"), true), 3);  // its GUID: New York took a buffer of its own
    EXPECT_EQ(tree().Search(QStringLiteral("fig"), false), -1);
    // A phrase is passed over by exact search.
    EXPECT_EQ(tree().Search(QStringLiteral("new york"), false), -1);
    // Values compare without case: 'Apple' is refused as a repeat and Count stays 4.
    EXPECT_EQ(lib.AddNew(QStringLiteral("Apple"), 99), enInsertExist);
    EXPECT_EQ(lib.Count(), 4);
}

TEST_F(TreeIndex, PrefixSearchFindsExactlyTheMatchesInTreeOrder) {
    add({"m", "abc", "b", "a", "xab", "abd", "ab", "abe-f", "abz", "ac", "aa", "zzz", "ABX"});
    // The expected list comes from a preorder walk over values that start with ab in any case and
    // hold no hyphen, which leaves out 'abe-f'.
    const std::vector<int32_t> found = tree().FindLeftInclude(QStringLiteral("ab"), false);
    std::vector<int32_t> expected;
    for (int32_t n : preorder(tree().lRootID())) {
        const QString v = valueAt(n).toLower();
        if (v.startsWith(QStringLiteral("ab")) && !v.contains(u'-')) expected.push_back(n);
    }
    EXPECT_EQ(found, expected);
    QStringList values;
    for (int32_t n : found) values << valueAt(n);
    values.sort();
    // ABX matches despite its case; aa, ac, xab and abe-f do not.
    EXPECT_EQ(values, QStringList({"ABX", "ab", "abc", "abd", "abz"}));
    EXPECT_TRUE(tree().FindLeftInclude(QStringLiteral("q"), false).empty());
}

// Many values, searched, then more added and searched again: the matches are always those of
// the walk, in its order.
TEST_F(TreeIndex, PrefixSearchKeepsTheWalksOrderAsValuesAreAdded) {
    // A fixed seed gives the same values on every run.
    QRandomGenerator rng(5);
    // Only a, b, A, B and a hyphen, so values often repeat, differ only in case, or share a
    // prefix.
    const QString letters = QStringLiteral("abAB-");
    auto addRandom = [&](int n) {
        for (int i = 0; i < n; ++i) {
            QString v;
            for (int len = 1 + int(rng.bounded(5)); len > 0; --len) v += letters[int(rng.bounded(letters.size()))];
            lib.AddNew(v, ++fixId);  // repeats, also in another case, are refused
        }
    };
    auto expected = [&](const QString& prefix) {
        std::vector<int32_t> out;
        for (int32_t n : preorder(tree().lRootID())) {
            const QString v = valueAt(n).toLower();
            if (v.startsWith(prefix) && !v.contains(u'-')) out.push_back(n);
        }
        return out;
    };
    // Prefixes in upper case, with a hyphen, and one longer than any value, since values have at
    // most five characters.
    const QString prefixes[] = {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("Ba"), QStringLiteral("aab"),
                                QStringLiteral("b-"), QStringLiteral("bbbbbb")};
    // The second round searches again after 400 more values have reshaped the tree.
    for (int round = 0; round < 2; ++round) {
        addRandom(400);
        for (const QString& p : prefixes)
            EXPECT_EQ(tree().FindLeftInclude(p, false), expected(p.toLower())) << p.toStdString() << " round " << round;
    }
}

TEST_F(TreeIndex, SuffixAndSubstringScansGoInNodeOrder) {
    add({"xab", "b", "cab", "a-b", "ab"});
    // Matches come in node order without case: xab (1), cab (3) and ab (5); a-b (4) holds a hyphen
    // and is left out of both scans.
    EXPECT_EQ(tree().FindRightInclude(QStringLiteral("AB"), false), (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(tree().FindInclude(QStringLiteral("a"), false), (std::vector<int32_t>{1, 3, 5}));
    // An empty text matches every word.
    EXPECT_EQ(tree().FindRightInclude(QString(), false), (std::vector<int32_t>{1, 2, 3, 5}));
    EXPECT_EQ(tree().FindInclude(QString(), true).size(), 4u);
}

TEST_F(TreeIndex, ChineseValuesSortByCodeUnitsNotByCodePageBytes) {
    clsOrvoWordLibrary zh;
    // In the code page 一 (D2BB) sorts last of these; as UTF-16 (4E00) it sorts first.
    const QString values[] = {QStringLiteral("码头"), QStringLiteral("一"), QStringLiteral("放弃"), QStringLiteral("啊"),
                              QStringLiteral("放任")};
    int32_t id = 0;
    for (const QString& v : values) ASSERT_EQ(zh.AddNew(v, ++id), enInsertOK);
    std::vector<QString> inOrder;
    // An in-order walk (left, node, right) gives the index's sort order.
    std::function<void(int32_t)> walk = [&](int32_t n) {
        if (n <= 0) return;
        walk(zh.LeftChieldID(n));
        inOrder.push_back(zh.Value(n));
        walk(zh.RightChieldID(n));
    };
    walk(zh.RootID());
    std::vector<QString> expected(std::begin(values), std::end(values));
    std::sort(expected.begin(), expected.end());  // QString compares UTF-16 code units
    EXPECT_EQ(inOrder, expected);
    zh.SetLibraryType(enumChinese);  // has values: stays as it was
    EXPECT_EQ(zh.LibraryType(), 0);
}

TEST_F(TreeIndex, NodeToString) {
    add({"m", "c", "x", "a"});
    // m, c, x and a give m at the root with c (2) and x (3) under it, and a (4) as c's left child;
    // -1 marks a missing child, and the last field is the balance mark, 1 for c, whose left side
    // is taller.
    EXPECT_EQ(tree().NodeToString(4), QStringLiteral("L[-0001]    -R[-0001] --4 -[0]"));
    EXPECT_EQ(tree().NodeToString(2), QStringLiteral("L[0004]    -R[-0001] --2 -[1]"));
}

TEST_F(TreeIndex, FixIDIndexFindsGuidsAndRefusesRepeats) {
    clsFixIDTreeIndex& fix = lib.blockList().fixIndex();
    // Find answers 0 on an empty index and -1 for a FixId not stored.
    EXPECT_EQ(fix.Find(5), 0);
    add({"one", "two", "three"});
    // For a stored FixId, Find gives the same GUID that the string index holds for that node.
    EXPECT_EQ(fix.Find(2), tree().NodeGuID(2));
    EXPECT_EQ(fix.Find(4), -1);
    // Inserting FixId 2 again answers 0 and leaves Count at 3.
    EXPECT_EQ(fix.AVL_Insert(2, 1), 0);
    EXPECT_EQ(fix.Count(), 3);
    // Value answers an optional: set for node 3 and empty for 4, when only three entries exist.
    EXPECT_EQ(fix.Value(3), std::optional<int32_t>(3));
    EXPECT_EQ(fix.Value(4), std::nullopt);
    EXPECT_EQ(fix.lRootID(), 2);  // increasing FixIDs: one single left rotation
}

}  // namespace

namespace {

// A damaged library may hold one value many times. Only its first node enters the exact-search
// table, so a search (and every placement) passes it once instead of walking all its repeats.
TEST(ExactMatchTable, RepeatedValuesEnterOnceAndDistinctOnesWithOneHashAllEnter) {
    constexpr int32_t kNodes = 100'000;
    ExactMatchTable repeated;
    // Every node gets hash 42 and GUID n + 1000, and every pair counts as equal, so nodes 2 to
    // 100000 are repeats of node 1.
    repeated.build(
        kNodes, [](int32_t) { return uint64_t(42); }, [](int32_t n) { return n + 1000; },
        [](int32_t, int32_t) { return true; });
    int looked = 0;
    // A check that refuses its candidate is called exactly once and gives node 0, because the
    // repeats were never stored.
    EXPECT_EQ(repeated.find(42, [&](int32_t) { return ++looked, false; }).node, 0);
    EXPECT_EQ(looked, 1);
    const ExactMatchTable::Hit first = repeated.find(42, [](int32_t) { return true; });
    EXPECT_EQ(first.node, 1) << "the first node stands for its repeats";
    EXPECT_EQ(first.guid, 1001);

    ExactMatchTable colliding;
    colliding.build(
        100, [](int32_t) { return uint64_t(7); }, [](int32_t n) { return n + 1000; }, [](int32_t, int32_t) { return false; });
    EXPECT_EQ(colliding.find(7, [](int32_t guid) { return guid == 1099; }).node, 99);
}

}  // namespace

namespace {

// The table read back from its cache file answers as the one saved; a file damaged anywhere,
// cut, or made for another library or another node count is refused and leaves the table empty.
class ExactMatchCache : public LibraryFixture {};

TEST_F(ExactMatchCache, FileIsTakenOnlyWhenWholeAndForThisLibrary) {
    const QString file = path(QStringLiteral("t.exact"));
    constexpr int32_t kNodes = 1000;
    constexpr uint64_t kLibrary = 0x1234;
    // n * 7919 gives distinct hashes for nodes 1 to 1000.
    const auto hashOf = [](int32_t n) { return uint64_t(n) * 7919u; };
    ExactMatchTable built;
    built.build(kNodes, hashOf, [](int32_t n) { return n + 1000; }, [](int32_t, int32_t) { return false; });
    // save stores the library key and the node count with the table, and load must be given the
    // same pair.
    ASSERT_TRUE(built.save(file, kLibrary, kNodes));
    const QByteArray sound = bytesOf(file);

    ExactMatchTable read;
    ASSERT_TRUE(read.load(file, kLibrary, kNodes));
    for (int32_t n : {1, 500, kNodes}) {
        // Nodes 1, 500 and 1000 are found with GUID n + 1000; the hash of node 1001 was never
        // built and gives node 0.
        const ExactMatchTable::Hit hit = read.find(hashOf(n), [&](int32_t guid) { return guid == n + 1000; });
        EXPECT_EQ(hit.node, n);
        EXPECT_EQ(hit.guid, n + 1000);
    }
    EXPECT_EQ(read.find(hashOf(kNodes + 1), [](int32_t) { return true; }).node, 0);

    const struct {
        const char* what;
        std::function<void(QByteArray&)> damage;
        uint64_t library;
        int32_t count;
    } cases[] = {
        {"a slot changed", [](QByteArray& b) { b[b.size() - 100] = char(b[b.size() - 100] ^ 1); }, kLibrary, kNodes},
        {"the head changed", [](QByteArray& b) { b[20] = char(b[20] ^ 1); }, kLibrary, kNodes},
        {"cut short", [](QByteArray& b) { b.chop(12); }, kLibrary, kNodes},
        {"empty", [](QByteArray& b) { b.clear(); }, kLibrary, kNodes},
        {"another library", [](QByteArray&) {}, kLibrary + 1, kNodes},
        {"another node count", [](QByteArray&) {}, kLibrary, kNodes + 1},
    };
    for (const auto& c : cases) {
        // Each case starts again from the saved bytes, so the damage never adds up.
        QByteArray bytes = sound;
        c.damage(bytes);
        writeBytes(file, bytes);
        ExactMatchTable refused;
        EXPECT_FALSE(refused.load(file, c.library, c.count)) << c.what;
        // A refused load leaves built() false rather than a half-read table.
        EXPECT_FALSE(refused.built()) << c.what;
    }
    ExactMatchTable none;
    // A missing file is refused the same way.
    EXPECT_FALSE(none.load(path(QStringLiteral("absent.exact")), kLibrary, kNodes));
}

}  // namespace
