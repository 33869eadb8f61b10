// Damaged and hostile library files: a message, never a crash, a hang or a huge allocation.
#include "LibraryFixture.h"

#include "common/MessageBox.h"

#include <QDir>
#include <QRandomGenerator>
#include <sys/stat.h>

namespace {

// book, desk, lamp: one class-0 buffer, then the two indexes of three nodes each.
constexpr int kBufferHead = 622;
// The string index head follows the class-0 buffer: a 27-byte head, 51 records of 17 bytes and one
// trailing byte, so 622 + 27 + 867 + 1 = 1517.
constexpr int kStringHead = kBufferHead + 27 + 51 * 17 + 1;
constexpr int kStringNodes = kStringHead + 27;
// Four 19-byte nodes (node 0 and the three words) and a trailing byte come before the FixID index
// head.
constexpr int kFixHead = kStringNodes + 4 * 19 + 1;
// kEnd is the head of the end marker; the sound file ends 26 bytes after it.
constexpr int kEnd = kFixHead + 27 + 4 * 19 + 1;

class DamagedFile : public LibraryFixture {
protected:
    // Each test starts from the bytes of a sound three-word library and damages a copy of them.
    void SetUp() override { good_ = bytesOf(build({{u"book", 1}, {u"desk", 2}, {u"lamp", 3}})); }

    // Loads `bytes` and exercises every lookup; returns the messages shown.
    QStringList loadAndUse(const QByteArray& bytes, int* result = nullptr) {
        // Collects the messages shown during the load and the lookups; they are the test's result.
        common::RecordingPresenter messages;
        writeBytes(path(), bytes);
        clsOrvoWordLibrary lib;
        QString err;
        const int r = lib.LoadData(path(), err);
        if (result) *result = r;
        // Every lookup and an insert run even after a failed load; getting through all of them
        // without a crash is part of the check.
        lib.FindForFullMatch(QStringLiteral("desk"), false);
        lib.Find(QStringLiteral("d"), enumLeftInclude, enumFullMatch, false);
        lib.Find(QStringLiteral("k"), enumRightInclude, enumFullMatch, true);
        lib.getValueByFixid(2);
        lib.FindWordExpand(QStringLiteral("lamps"));
        lib.AddNew(QStringLiteral("chair"), 4);
        lib.FindForFullMatch(QStringLiteral("chair"), false);
        return messages.texts();
    }

    // These write the raw bytes of v at a file offset, so a case can patch one field.
    static void put32(QByteArray& b, int offset, int32_t v) { std::memcpy(b.data() + offset, &v, 4); }
    static void put16(QByteArray& b, int offset, int16_t v) { std::memcpy(b.data() + offset, &v, 2); }

    QByteArray good_;
};

TEST_F(DamagedFile, FixtureLayoutIsAsAssumed) {
    ASSERT_EQ(good_.size(), kEnd + 26);
    EXPECT_EQ(short16(good_, kStringHead + 4), enTreeIndexBuff);
    EXPECT_EQ(short16(good_, kFixHead + 4), enFixTreeIndexBuff);
    EXPECT_EQ(short16(good_, kEnd + 4), enEndBuff);
}

TEST_F(DamagedFile, TargetedDamageGivesItsMessage) {
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> damage;
        QStringList messages;
    };
    const QString undefinedBlock = QStringLiteral("文件读数据，发现未定义类型的数据块");
    // The node count sits at head + 6. Negative counts give two messages, a count past the file
    // gives one, and a bad child link or a cycle loads and answers with no message at all.
    const Case cases[] = {
        {"negative node count", [](QByteArray& b) { put32(b, kStringHead + 6, -1); }, {"TreeIndex Count Error.", undefinedBlock}},
        {"very negative node count", [](QByteArray& b) { put32(b, kStringHead + 6, -100000); }, {"TreeIndex Count Error.", undefinedBlock}},
        {"node count past the file", [](QByteArray& b) { put32(b, kFixHead + 6, 1 << 30); }, {"The index block runs past the end of the file."}},
        {"largest size class past the file", [](QByteArray& b) { put32(b, kBufferHead + 6, 99); }, {"Field Buff Data Load Faile!"}},
        {"block type 0", [](QByteArray& b) { put16(b, kFixHead + 4, 0); }, {undefinedBlock}},
        {"no end marker", [](QByteArray& b) { b.truncate(kEnd); }, {undefinedBlock}},
        {"child outside the node array", [](QByteArray& b) { put32(b, kStringNodes + 19 * 2, 999999); }, {}},
        {"children forming a cycle", [](QByteArray& b) {
             // Node n starts at kStringNodes + 19 * n, with its left link in the first 4 bytes and
             // its right link in the next 4. Node 1 points left to 2, and node 2 points both ways
             // back to 1.
             put32(b, kStringNodes + 19 * 1, 2);  // node 1 (book) <-> node 2 (desk)
             put32(b, kStringNodes + 19 * 2, 1);
             put32(b, kStringNodes + 19 * 2 + 4, 1);
         }, {}},
    };
    for (const Case& c : cases) {
        QByteArray b = good_;
        c.damage(b);
        EXPECT_EQ(loadAndUse(b), c.messages) << c.what;
    }
}

// Nodes whose values are out of order (GUIDs of book and lamp swapped): the prefix search
// answers as the walk down this tree does, though the values in order would say otherwise.
TEST_F(DamagedFile, ValuesOutOfOrderArePrefixSearchedAsTheTreeIsWalked) {
    QByteArray b = good_;
    // Offset 10 in a node is its GUID; swapping 1 and 3 puts the value of lamp in node 1 and book
    // in node 3.
    put32(b, kStringNodes + 19 * 1 + 10, 3);
    put32(b, kStringNodes + 19 * 3 + 10, 1);
    writeBytes(path(), b);
    clsOrvoWordLibrary lib;
    QString err;
    ASSERT_EQ(lib.LoadData(path(), err), 1);
    const struct {
        const char* prefix;
        std::vector<int32_t> found;
    } cases[] = {{"l", {}}, {"b", {}}, {"d", {2}}};
    for (const auto& c : cases)
        EXPECT_EQ(lib.Find(QString::fromLatin1(c.prefix), enumLeftInclude, enumFullMatch, false).value_or(std::vector<int32_t>{-1}),
                  c.found)
            << c.prefix;
}

TEST_F(DamagedFile, UnknownBlockTypesAreSkipped) {
    // A 27-byte head of type enBuffIndexList with a count of zero and no data after it.
    QByteArray extra(27, '\0');
    put16(extra, 4, enBuffIndexList);
    QByteArray b = good_;
    b.insert(kBufferHead, extra);  // a type-3 head with no data before the first buffer
    int result = 0;
    EXPECT_EQ(loadAndUse(b, &result), QStringList());
    EXPECT_EQ(result, 1);
    writeBytes(path(), b);
    clsOrvoWordLibrary lib;
    QString err;
    ASSERT_EQ(lib.LoadData(path(), err), 1);
    EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("lamp"), false), 3);
}

TEST_F(DamagedFile, CutShortAnywhere) {
    // Every cut length is tried: below the 621-byte header the load returns 0, from 621 on it
    // returns 1.
    for (int size = 0; size < good_.size(); ++size) {
        int result = 0;
        loadAndUse(good_.left(size), &result);
        EXPECT_EQ(result, size < 621 ? 0 : 1) << size;
    }
}

// A running server's file cut, emptied or rewritten in place: the loaded library is unchanged.
TEST_F(DamagedFile, FileChangedUnderALoadedLibrary) {
    // A different library, built under another file name, used as rewritten content.
    const QByteArray other = bytesOf(build({{u"apple", 7}}, enumEnglish, QStringLiteral("language9.lib")));
    const QByteArray changes[] = {QByteArray(), good_.left(100), good_.left(700), other};
    for (const QByteArray& changed : changes) {
        // Each round loads the sound file and then replaces it. The lookups must still answer from
        // the content read at load time.
        writeBytes(path(), good_);
        clsOrvoWordLibrary lib;
        QString err;
        ASSERT_EQ(lib.LoadData(path(), err), 1) << err.toStdString();
        writeBytes(path(), changed);  // the same file, truncated and written again
        EXPECT_EQ(lib.FindForFullMatch(QStringLiteral("desk"), false), 2);
        EXPECT_EQ(lib.getValueByFixid(3), QStringLiteral("lamp"));
        EXPECT_EQ(lib.Count(), 3);
    }
}

TEST_F(DamagedFile, APipeOrAFolderIsRefusedAtOnce) {
    // A FIFO, a directory and a link to /dev/zero: LoadData must return -1 and leave the library
    // empty.
    const QString fifo = path(QStringLiteral("language_fifo.lib"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = path(QStringLiteral("language_dir.lib"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString device = path(QStringLiteral("language_zero.lib"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    for (const QString& p : {fifo, folder, device}) {
        common::RecordingPresenter messages;
        clsOrvoWordLibrary lib;
        QString err;
        EXPECT_EQ(lib.LoadData(p, err), -1) << p.toStdString();
        EXPECT_EQ(lib.Count(), 0);
    }
}

TEST_F(DamagedFile, RandomDamage) {
    // The fixed seed makes every run damage the same bytes. Each of the 400 rounds sets 1 to 8
    // random bytes to random values, and only a clean return is required.
    QRandomGenerator rng(20261212);
    for (int round = 0; round < 400; ++round) {
        QByteArray b = good_;
        for (int flips = 1 + int(rng.bounded(8)); flips > 0; --flips)
            b[int(rng.bounded(b.size()))] = char(rng.bounded(256));
        loadAndUse(b);
    }
}

}  // namespace
