// The document file byte for byte, its round trip, damaged files and failed saves.
#include "ReaderFixture.h"

#include <QDir>
#include <QtEndian>

namespace {

// Adds file helpers over ReaderFixture's doc_, dir_ and messages_.
class DocumentFile : public ReaderFixture {
protected:
    QString path(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }
    // A file that cannot be opened reads as empty bytes, so a missing file compares equal to an
    // empty one.
    static QByteArray read(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void write(const QString& p, const QByteArray& bytes) {
        QFile f(p);
        // The ASSERT inside a void helper ends only this helper, not the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A document with something in every table.
    void fill() {
        // Words, a full stop, Chinese characters and an IPA character put rows into the token,
        // value and punctuation tables.
        tokenize(QStringLiteral("The cat sat. 中文 stɒp"));
        // A dictionary meaning with chid 7 goes to English row 2 ("cat"), followed by a user
        // meaning with no class.
        const qint32 m = doc_.AddNewChinese(7, QStringLiteral("[n.]"), QStringLiteral("猫"), false);
        doc_.AddEnglishMapWordRelation(2, m);
        doc_.AddEnglishMapWordRelation(2, doc_.AddNewChinese(0, QString(), QStringLiteral("我的"), true));
        doc_.EnglishModifyABC(2, QStringLiteral("kæt"));
        // Position 2 is the user meaning added just above.
        doc_.EnglishModifyFirstChinese(2, 2);
        doc_.EnglishModifyDictEnglishId(2, 42);
        PageCollection page;
        // The page is filled before the StoryWordModify calls, which edit occurrence row 2.
        doc_.Top5Statement(page);
        doc_.StoryWordModify_HideChinese(2, true);
        doc_.StoryWordModify_FirstChinese(2, 1);
        doc_.StoryWordModify_iUserDefineChinese(2, 3);
    }
};

// An empty document's bytes in order: a ".QDW" header padded to 2316 bytes, a 164-byte bounds
// block, 8 bytes, a 28-byte start marker, element 0 of the four fixed tables (20, 20, 20 and 264
// bytes), 6 bytes for thisValue element 0, 58 bytes and a 28-byte end marker.
QByteArray emptyDocumentBytes() {
    QByteArray b(".QDW");
    b += QByteArray(2316 - 4, '\0');
    b += QByteArray(164, '\0');
    b += QByteArray(8, '\0');
    b += QByteArray("1234567890ASDFGHJKL-\x01[START]", 28);
    b += QByteArray(20 + 20 + 20 + 264, '\0');  // element 0 of the four fixed tables
    b += QByteArray(6, '\0');                   // thisValue element 0: id and no dimensions
    b += QByteArray(58, '\0');
    b += QByteArray("QWERTYUIOPZXCVBNM<>?\x02[-END-]", 28);
    return b;
}

}  // namespace

TEST_F(DocumentFile, EmptyDocumentLayout) {
    // A successful save also clears the dirty flag.
    ASSERT_TRUE(doc_.SaveToFile(path("empty.QDW")));
    EXPECT_EQ(read(path("empty.QDW")), emptyDocumentBytes());
    EXPECT_FALSE(doc_.IsDerty);
}

TEST_F(DocumentFile, RecordLayouts) {
    tokenize(QStringLiteral("Hi."));
    doc_.AddNewChinese(9, QStringLiteral("[int.]"), QStringLiteral("嗨"), true);
    doc_.AddEnglishMapWordRelation(1, 1);
    const QByteArray b = doc_.toQdw();
    // The bounds block starts at 2316. The serial table follows the 164-byte block, the 8 bytes
    // and the 28-byte start marker.
    const int bounds = 2316, serial = bounds + 164 + 8 + 28;
    auto i32 = [&](int at) { return qFromLittleEndian<qint32>(b.constData() + at); };
    // The counts leave out element 0. "Hi." gives 2 tokens, and the values are Hi, ., 嗨 and
    // [int.], so 4.
    EXPECT_EQ(i32(bounds + 4), 2);   // tokens
    EXPECT_EQ(i32(bounds + 8), 1);   // meanings
    EXPECT_EQ(i32(bounds + 20), 1);  // English words
    EXPECT_EQ(i32(bounds + 24), 4);  // Hi . 嗨 [int.]
    // token 2: the full stop
    EXPECT_EQ(b.mid(serial + 40, 20), QByteArray::fromHex("02000000" "01000000" "02000000" "00000000" "00000000"));
    // The Chinese table starts after serial elements 0, 1 and 2, each 20 bytes.
    const int chinese = serial + 3 * 20;
    // Meaning row 1 holds chid 9, then value rows 4 ([int.]) and 3 (嗨) in that order. Its user
    // flag, set to true, is stored as the 16-bit value -1.
    EXPECT_EQ(b.mid(chinese + 20, 20), QByteArray::fromHex("09000000" "04000000" "03000000" "ffff0000" "01000000"));
    // English rows start after Chinese elements 0 and 1 and one 20-byte story row.
    const int english = chinese + 2 * 20 + 20;  // one StoryWord row: element 0
    // English row 1 starts 264 bytes in. Its fourth field is the map count (1), and map[1] follows
    // at +16.
    EXPECT_EQ(b.mid(english + 264, 16), QByteArray::fromHex("01000000" "01000000" "00000000" "01000000"));
    EXPECT_EQ(i32(english + 264 + 16), 1);  // map[1]
    // Values start after English elements 0 and 1 and the 6-byte thisValue element 0.
    const int values = english + 2 * 264 + 6;
    // Each value is written as its id, a 16-bit field, its byte count, a zero int, and then its
    // bytes: "Hi" has a byte count of 2.
    EXPECT_EQ(b.mid(values, 16), QByteArray::fromHex("01000000" "0100" "02000000" "00000000") + "Hi");
    // Chinese text is stored in the code page, so 嗨 has a byte count of 2.
    const QByteArray meaning = QByteArray::fromHex("03000000" "0100" "02000000" "00000000") + common::toCodePage(u"嗨");
    EXPECT_TRUE(b.contains(meaning));
}

TEST_F(DocumentFile, SaveLoadSaveGivesTheSameBytesAndTables) {
    fill();
    ASSERT_TRUE(doc_.SaveToFile(path("a.QDW")));
    clsDocument loaded;
    // The flag starts set so the test can show that loading clears it.
    loaded.IsDerty = true;
    loaded.LoadFileFromQDW(path("a.QDW"));
    EXPECT_FALSE(loaded.IsDerty);
    EXPECT_FALSE(loaded.IsNewFile);
    EXPECT_EQ(loaded.sQDWFileName, path("a.QDW"));
    // A loaded document saves back to the identical bytes.
    EXPECT_EQ(loaded.toQdw(), read(path("a.QDW")));
    // Token 8 is "中" alone, not "中文": each Chinese character is a token of its own.
    EXPECT_EQ(loaded.SearialValue(8), QStringLiteral("中"));
    EXPECT_EQ(loaded.getValue(loaded.tables().english[2].abc), QStringLiteral("kæt"));
    EXPECT_EQ(loaded.getChinese(7), QStringLiteral("猫"));
    // Indexes are rebuilt: words by text with both row references, meanings by chid.
    EXPECT_EQ(loaded.wordOf(QStringLiteral("CAT"))->lEnglish_sId, 2);
    EXPECT_EQ(loaded.wordOf(QStringLiteral("cat"))->fromThisEnglishArrSid, 2);
    EXPECT_EQ(loaded.wordOf(QStringLiteral("cat"))->EnglishID(), 42);
    EXPECT_TRUE(loaded.IsMatchChinese(QStringLiteral("Cat")));
    EXPECT_FALSE(loaded.IsMatchChinese(QStringLiteral("sat")));
    // The values index is rebuilt, so an existing text returns its old row in both documents.
    EXPECT_EQ(loaded.AddValue(QStringLiteral("sat")), doc_.AddValue(QStringLiteral("sat")));
    // The chid index is rebuilt, so chid 7 with the same class returns row 1 instead of a new row.
    EXPECT_EQ(loaded.AddNewChinese(7, QStringLiteral("[n.]"), QStringLiteral("x"), false), 1);
    EXPECT_TRUE(messages_.texts().isEmpty());
}

TEST_F(DocumentFile, DamagedFiles) {
    fill();
    const QByteArray good = doc_.toQdw();
    // The value records end just before the trailing 58 bytes and the 28-byte end marker.
    const qsizetype valuesEnd = good.size() - 58 - 28;
    QByteArray badStart = good;
    // This alters the last byte of the start marker.
    badStart[2316 + 164 + 8 + 27] = 'X';
    QByteArray hugeBound = good;
    // The token count is set far past what the file can hold; below, the value count is set
    // negative.
    qToLittleEndian<qint32>(0x7fffffff, hugeBound.data() + 2316 + 4);
    QByteArray negativeBound = good;
    qToLittleEndian<qint32>(-5, negativeBound.data() + 2316 + 24);
    QByteArray hugeText = good;  // the first text claims 2 GB
    // The first value record after element 0, with offsets as in RecordLayouts. Its byte count
    // sits 6 bytes in.
    const int firstValue = 2316 + 164 + 8 + 28 + (doc_.Count() + 1) * 20 + (doc_.ChineseCount() + 1) * 20 +
                           int(doc_.tables().story.size()) * 20 + (doc_.thisEnglishCount() + 1) * 264 + 6;
    qToLittleEndian<quint32>(0x7fffffff, hugeText.data() + firstValue + 6);

    const QString endLost = QStringLiteral("丢失了文件结束信息,但是并不影响数据.请使用保存文件功能,以使文件完整.");
    const QString refused = QStringLiteral("文件已损坏,表的大小超出了文件长度,没有读入任何内容.");
    // Each case lists the expected messages, the token count and the last value text. A wrong type
    // and a refused bound both leave the one-token "old" document in place.
    const struct { const char* name; QByteArray bytes; QStringList messages; qint32 tokens; QString lastText; } cases[] = {
        {"wrong type", "XQDW" + good.mid(4), {QStringLiteral("文件类型错误.")}, 1, QStringLiteral("old")},
        {"truncated in thisValue", good.left(valuesEnd - 5), {endLost}, doc_.Count(), QStringLiteral("k")},
        {"no end marker", good.left(good.size() - 28), {endLost}, doc_.Count(), QStringLiteral("kæt")},
        {"start marker altered", badStart, {endLost}, doc_.Count(), QString()},
        {"huge bound", hugeBound, {refused}, 1, QStringLiteral("old")},
        {"negative bound", negativeBound, {refused}, 1, QStringLiteral("old")},
        {"huge text", hugeText, {endLost}, doc_.Count(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(path("d.QDW"), c.bytes);
        clsDocument loaded;
        QString old = QStringLiteral("old");
        // The document is seeded with one token, so a refused load can be seen leaving it
        // untouched.
        loaded.ProcessFiletoWord(old);
        messages_.clear();
        loaded.LoadFileFromQDW(path("d.QDW"));
        EXPECT_EQ(messages_.texts(), c.messages);
        EXPECT_EQ(loaded.Count(), c.tokens);
        EXPECT_EQ(loaded.getValue(qint32(loaded.tables().values.size()) - 1), c.lastText);
        if (c.name == std::string("start marker altered")) {
            // With the start marker altered, the serial table's last row reads id 0.
            EXPECT_EQ(loaded.tables().serial.back().id, 0);
        }
    }
    // Saving a loaded damaged document writes a complete file again.
    write(path("d.QDW"), good.left(good.size() - 28));
    clsDocument loaded;
    loaded.LoadFileFromQDW(path("d.QDW"));
    EXPECT_EQ(loaded.toQdw(), good);
    // Texts cut short are saved with the byte counts they now have: the new file loads cleanly.
    for (const QByteArray& damaged : {good.left(valuesEnd - 5), hugeText}) {
        write(path("d.QDW"), damaged);
        clsDocument first;
        first.LoadFileFromQDW(path("d.QDW"));
        ASSERT_TRUE(first.SaveToFile(path("again.QDW")));
        messages_.clear();
        clsDocument second;
        second.LoadFileFromQDW(path("again.QDW"));
        EXPECT_TRUE(messages_.texts().isEmpty());
        EXPECT_EQ(second.toQdw(), first.toQdw());
        EXPECT_EQ(second.toXml(), first.toXml());
    }
}

// Neither a missing nor a zero-length file sets a file name or reports anything.
TEST_F(DocumentFile, MissingOrEmptyFileDoesNothing) {
    write(path("empty.QDW"), {});
    for (const char* name : {"none.QDW", "empty.QDW"}) {
        doc_.LoadFileFromQDW(path(name));
        EXPECT_TRUE(doc_.sQDWFileName.isEmpty());
    }
    EXPECT_TRUE(messages_.texts().isEmpty());
}

TEST_F(DocumentFile, FailedSaveKeepsThePreviousFileAndTheDocumentDirty) {
    fill();
    ASSERT_TRUE(doc_.SaveToFile(path("keep.QDW")));
    const QByteArray before = read(path("keep.QDW"));
    tokenize(QStringLiteral("changed"));
    // The folder is made read-only so the save cannot write there.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool canStillWrite = QFileInfo(dir_.path()).isWritable();  // root ignores permissions
    // The checks run only where the permission is really enforced.
    if (!canStillWrite) {
        EXPECT_FALSE(doc_.SaveToFile(path("keep.QDW")));
        EXPECT_TRUE(doc_.IsDerty);
        EXPECT_EQ(read(path("keep.QDW")), before);
        // A failed save reports exactly one message.
        EXPECT_EQ(messages_.messages().size(), 1u);
    }
    // Write access is restored so the rest of the test and the cleanup can write.
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A path that cannot be a file (a folder) fails the same way.
    QDir(dir_.path()).mkdir(QStringLiteral("folder.QDW"));
    messages_.clear();
    EXPECT_FALSE(doc_.SaveToFile(path("folder.QDW")));
    EXPECT_TRUE(doc_.IsDerty);
    EXPECT_EQ(messages_.messages().size(), 1u);
    // Nothing but the documents themselves is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.QDW")});
}
