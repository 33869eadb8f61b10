/*
 * Checks checkLibrary against libraries made by the fixture. Sound libraries, both tiny and large
 * random ones, must give no result. Copies of a known-good file, each with a few bytes overwritten
 * at fixed offsets, must give a fault starting with an expected text. The offsets follow the byte
 * layout of the five-value library named below, and each case starts from a fresh copy so damage
 * never accumulates.
 */
#include "dictserver/engine/tests/LibraryFixture.h"
#include "dictserver/tools/libinspect/LibraryCheck.h"

#include <QRandomGenerator>
#include <functional>
#include <set>

namespace {

// m, c, x, a, d: one class-0 buffer; the string index is m(c(a, d), x).
constexpr int kSlot1 = 622 + 27 + 17;
// Node records lie 19 bytes apart, and field is an offset inside one record. kNodes =
// 622+27+867+1+27 = 1544, so node(1, Balance) = 1544+19+18 = 1581.
constexpr int kNodes = 622 + 27 + 51 * 17 + 1 + 27;
int node(int n, int field) { return kNodes + 19 * n + field; }
// Left, Right and Guid are overwritten as 4-byte values through put32, and Balance as a single
// byte.
enum NodeField { Left = 0, Right = 4, Guid = 10, Balance = 18 };

class LibraryCheck : public LibraryFixture {
protected:
    // Copies the value in host byte order into the file image. The offset must leave four bytes
    // inside b.
    void put32(QByteArray& b, int offset, int32_t v) { std::memcpy(b.data() + offset, &v, 4); }
};

TEST_F(LibraryCheck, SoundLibrariesPass) {
    EXPECT_EQ(checkLibrary(build({{u"m", 1}, {u"c", 2}, {u"x", 3}, {u"a", 4}, {u"d", 5}})), std::nullopt);
    // A library with no values must pass too.
    EXPECT_EQ(checkLibrary(build({})), std::nullopt);
    // Many values of many lengths and both scripts, added in random order.
    std::vector<std::u16string> words;
    // The fixed seed makes the 2000 words the same on every run, so a failure can be repeated.
    QRandomGenerator rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::u16string w;
        for (int len = 1 + int(rng.bounded(30)); len > 0; --len)
            w.push_back(rng.bounded(4) ? char16_t(u'a' + rng.bounded(26)) : char16_t(u'一' + rng.bounded(500)));
        // The suffix makes each word distinct. i%10, i/10%26 and i/260 together give back i for
        // every i below 2600. For example, i=1234 gives "-4Te" (4, 123%26=19 → 'T', 1234/260=4 →
        // 'e').
        words.push_back(w + u"-" + std::u16string(1, char16_t(u'0' + i % 10)) + char16_t(u'A' + i / 10 % 26) +
                        char16_t(u'a' + i / 260));
    }
    std::vector<Entry> entries;
    // FixIDs are random in [1, 2^30), so two entries can draw the same one.
    for (std::size_t i = 0; i < words.size(); ++i) entries.push_back({words[i].c_str(), int32_t(rng.bounded(1, 1 << 30))});
    std::vector<Entry> unique;
    std::set<int32_t> ids;
    // Only the first entry with each FixID is kept, so no two values share a FixID.
    for (const Entry& e : entries)
        if (ids.insert(e.fixId).second) unique.push_back(e);
    // Built as a Chinese library under a name that has both "language" and ".lib".
    EXPECT_EQ(checkLibrary(build(unique, enumChinese, QStringLiteral("language2.lib"))), std::nullopt);
}

TEST_F(LibraryCheck, EachFaultIsNamed) {
    const QByteArray good = bytesOf(build({{u"m", 1}, {u"c", 2}, {u"x", 3}, {u"a", 4}, {u"d", 5}}));
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        const char* fault;  // the start of the reported fault
    };
    // Each expected text shows how checkLibrary names things. For example, swapping the Guid
    // fields of nodes 4 and 5 must be reported as nodes 4 and 2 out of order.
    const Case cases[] = {
        {"keys out of order", [&](QByteArray& b) { put32(b, node(4, Guid), 5); put32(b, node(5, Guid), 4); },
         "string index: nodes 4 and 2 are out of order"},
        {"wrong balance mark", [](QByteArray& b) { b[node(1, Balance)] = 0; }, "string index node 1: balance mark 0"},
        {"a cycle", [&](QByteArray& b) { put32(b, node(4, Left), 1); }, "string index node 1: reached twice"},
        {"a lost subtree", [&](QByteArray& b) { put32(b, node(2, Right), -1); }, "string index node 5: not reachable"},
        {"a link outside the array", [&](QByteArray& b) { put32(b, node(3, Right), 6); }, "string index node 3: child outside"},
        {"header count", [&](QByteArray& b) { put32(b, 53, 9); }, "header: 9 values recorded"},
        {"slot without FixID", [&](QByteArray& b) { put32(b, kSlot1 + 13, 0); }, "field buffer 1 slot 1: FixID 0"},
        {"phrase mark on a word", [](QByteArray& b) { b[kSlot1 + 12] = char(200); }, "field buffer 1 slot 1: mark 200"},
        {"bytes after the end marker", [](QByteArray& b) { b.append("xyz"); }, "block chain: the file has"},
        {"no end marker", [](QByteArray& b) { b.chop(26); }, "loading: 文件读数据"},
    };
    for (const Case& c : cases) {
        QByteArray b = good;
        c.damage(b);
        writeBytes(path(), b);
        const auto fault = checkLibrary(path());
        ASSERT_TRUE(fault.has_value()) << c.what;
        EXPECT_TRUE(fault->startsWith(QString::fromUtf8(c.fault))) << c.what << ": " << fault->toStdString();
    }
    // A path with no file behind it must still give a fault, one starting with "cannot be loaded".
    EXPECT_TRUE(checkLibrary(path(QStringLiteral("missing.lib")))->startsWith(QStringLiteral("cannot be loaded")));
}

// An empty library: the string index head at 622, its node 0 (holding the root field) right after.
TEST_F(LibraryCheck, AnEmptyLibraryIsCheckedAsClosely) {
    const QByteArray good = bytesOf(build({}));
    // kRootField = 622 + 27 + 14 = 663.
    constexpr int kStringHead = 622, kRootField = kStringHead + 27 + 14;
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        const char* fault;
    };
    const Case cases[] = {
        {"garbage root field", [&](QByteArray& b) { put32(b, kRootField, 12345); }, "string index: root field 12345"},
        {"first block marked as the end", [](QByteArray& b) { b[kStringHead + 4] = char(0xFF); b[kStringHead + 5] = char(0xFF); },
         "block chain: the end marker comes before"},
    };
    for (const Case& c : cases) {
        QByteArray b = good;
        c.damage(b);
        writeBytes(path(), b);
        const auto fault = checkLibrary(path());
        ASSERT_TRUE(fault.has_value()) << c.what;
        EXPECT_TRUE(fault->startsWith(QString::fromUtf8(c.fault))) << c.what << ": " << fault->toStdString();
    }
}

}  // namespace
