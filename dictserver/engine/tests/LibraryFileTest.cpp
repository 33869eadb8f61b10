// The word library file, byte for byte.
#include "LibraryFixture.h"

#include "dictserver/engine/clsFieldBuffer.h"

#include "common/MessageBox.h"

namespace {

using FileLayout = LibraryFixture;

TEST_F(FileLayout, EmptyLibraryIs742Bytes) {
    const QByteArray b = bytesOf(build({}));
    ASSERT_EQ(b.size(), 742);
    // Header.
    EXPECT_EQ(b.left(10), QByteArray("ChineseVer"));
    EXPECT_EQ(b.mid(10, 20), QByteArray("LanguageLibrary     "));
    EXPECT_EQ(b.mid(30, 15), QByteArray(15, '\0'));  // never set
    EXPECT_EQ(long32(b, 45), 2);                     // lBuffCount: the two indexes
    EXPECT_EQ(long32(b, 49), 0);
    EXPECT_EQ(long32(b, 53), 0);
    EXPECT_EQ(byteAt(b, 591), enumEnglish);
    EXPECT_EQ(b.mid(592, 20), QByteArray("ForMyLoveGirl       "));
    EXPECT_EQ(byteAt(b, 620), 255);
    EXPECT_EQ(byteAt(b, 621), 0);  // the unused byte
    // String index head at 622, its node 0 at 649; FixID index head at 669, node 0 at 696.
    struct Head { int at; int listPos; int type; };
    for (Head h : {Head{622, 1, enTreeIndexBuff}, Head{669, 2, enFixTreeIndexBuff}}) {
        EXPECT_EQ(long32(b, h.at), h.listPos);
        EXPECT_EQ(short16(b, h.at + 4), h.type);
        EXPECT_EQ(long32(b, h.at + 6), 0);   // node count
        EXPECT_EQ(long32(b, h.at + 14), 1);  // SelIndex
        EXPECT_EQ(long32(b, h.at + 22), 0);
        EXPECT_EQ(b.mid(h.at + 27, 19), QByteArray(19, '\0'));
    }
    // End marker.
    EXPECT_EQ(short16(b, 716 + 4), enEndBuff);
    EXPECT_EQ(b.mid(716 + 10, 4), QByteArray(4, char(255)));
    EXPECT_EQ(long32(b, 716 + 14), 0);
}

TEST_F(FileLayout, SlotRecordsAndIndexNodes) {
    const QByteArray b = bytesOf(build({{u"book", 7}, {u"New York", 9}}));
    // Two buffers (classes 0 and 1), then the indexes.
    ASSERT_EQ(b.size(), 622 + (27 + 51 * 17 + 1) + (27 + 51 * 23 + 1) + 2 * (27 + 3 * 19 + 1) + 26);
    EXPECT_EQ(long32(b, 45), 4);
    EXPECT_EQ(long32(b, 49), 2);
    EXPECT_EQ(long32(b, 53), 2);

    const int head1 = 622;
    EXPECT_EQ(long32(b, head1), 3);  // list position of the first buffer
    EXPECT_EQ(short16(b, head1 + 4), enFieldValueBuff);
    EXPECT_EQ(long32(b, head1 + 6), 0);  // size class
    EXPECT_EQ(byteAt(b, head1 + 13), 1);  // used slots
    EXPECT_EQ(long32(b, head1 + 14), 1);
    EXPECT_EQ(long32(b, head1 + 22), 1);
    const int block1 = head1 + 27;
    EXPECT_EQ(long32(b, block1), 1);  // record 0: first GUID
    EXPECT_EQ(b.mid(block1 + 4, 13), QByteArray(13, '\0'));
    const int slot1 = block1 + 17;
    EXPECT_EQ(long32(b, slot1), 1);
    EXPECT_EQ(b.mid(slot1 + 4, 6), QByteArray("book\0\0", 6));
    EXPECT_EQ(byteAt(b, slot1 + 10), 1);  // slot number
    EXPECT_EQ(byteAt(b, slot1 + 11), 1);  // in use
    EXPECT_EQ(byteAt(b, slot1 + 12), 0);  // a word
    EXPECT_EQ(long32(b, slot1 + 13), 7);
    const int slot50 = block1 + 50 * 17;
    EXPECT_EQ(long32(b, slot50), 50);
    EXPECT_EQ(byteAt(b, slot50 + 10), 50);
    EXPECT_EQ(byteAt(b, slot50 + 11), 0);

    const int head2 = block1 + 51 * 17 + 1;
    EXPECT_EQ(long32(b, head2 + 6), 1);
    EXPECT_EQ(long32(b, head2 + 22), 51);  // second buffer of the library: GUIDs from 51
    const int slot2 = head2 + 27 + 23;
    EXPECT_EQ(long32(b, slot2), 51);
    EXPECT_EQ(b.mid(slot2 + 4, 12), QByteArray("New York\0\0\0\0", 12));
    EXPECT_EQ(byteAt(b, slot2 + 18), 200);  // phrase mark
    EXPECT_EQ(long32(b, slot2 + 19), 9);

    const int strings = head2 + 27 + 51 * 23 + 1;
    EXPECT_EQ(short16(b, strings + 4), enTreeIndexBuff);
    EXPECT_EQ(long32(b, strings + 6), 2);
    const int node0 = strings + 27;
    EXPECT_EQ(long32(b, node0 + 14), 1);  // root: node 1 ("book")
    const int node1 = node0 + 19;
    EXPECT_EQ(long32(b, node1 + 0), -1);
    EXPECT_EQ(long32(b, node1 + 4), 2);  // "new york" sorts after "book"
    EXPECT_EQ(long32(b, node1 + 10), 1);
    EXPECT_EQ(long32(b, node1 + 14), 1);
    EXPECT_EQ(byteAt(b, node1 + 18), 200);
    const int node2 = node1 + 19;
    EXPECT_EQ(long32(b, node2 + 10), 51);
    EXPECT_EQ(long32(b, node2 + 14), 2);
}

TEST_F(FileLayout, WrittenReadAndSavedAgainIsTheSameBytes) {
    std::vector<Entry> entries;
    std::vector<std::u16string> words;
    for (int i = 0; i < 300; ++i) words.push_back(u"w" + std::u16string(1 + i % 40, char16_t('a' + i % 26)) + char16_t('0' + i % 10) + char16_t('A' + i / 26));
    words.push_back(u"放弃");
    words.push_back(u"ˈæpl");
    for (std::size_t i = 0; i < words.size(); ++i) entries.push_back({words[i].c_str(), int32_t(1000 - i)});
    const QByteArray original = bytesOf(build(entries));

    clsOrvoWordLibrary lib;
    QString err;
    ASSERT_EQ(lib.LoadData(path(), err), 1);
    QByteArray again;
    lib.blockList().Save(again);
    EXPECT_EQ(again, original);
}

// Byte lengths decide the size class; the block list answers with a GUID or 0.
TEST_F(FileLayout, SizeClassesAndTheBuffersTheyOpen) {
    common::RecordingPresenter messages;
    clsHeadList list;
    clsVersion header;
    header.setUseState(enumChinese);
    list.Clear(header);
    EXPECT_EQ(list.AddNew(QStringLiteral("放弃抛"), 1), 1);         // 6 bytes: class 0, first buffer
    EXPECT_EQ(list.AddNew(QStringLiteral("放弃抛弃"), 2), 51);      // 8 bytes: class 1, second buffer
    EXPECT_EQ(list.AddNew(QString(70, u'码'), 3), 101);  // 140 bytes: class 12
    EXPECT_EQ(list.AddNew(QString(70, u'码') + u'a', 4), 0);
    EXPECT_EQ(messages.texts(), QStringList({"Data Is Too Long", "Create New Field Buff Faile.", "Add buff Faile."}));
    EXPECT_EQ(list.fieldCellCount(), 3);
    EXPECT_EQ(list.fieldBuffer(3).myFieldClass, 12);

    // Slots 2..50 of the class-0 buffer fill first; the 51st value of the class opens a new buffer.
    for (int i = 2; i <= 50; ++i) EXPECT_EQ(list.AddNew(QString::number(i), 100 + i), i);
    EXPECT_EQ(list.AddNew(QStringLiteral("x"), 200), 151);
    EXPECT_EQ(list.fieldHead(1).usedSlots(), 50);
    EXPECT_EQ(list.Value(50), QStringLiteral("50"));

    // An empty value fits no buffer that exists, so each one opens a buffer of class 0.
    EXPECT_EQ(list.AddNew(QString(), 300), 201);
    EXPECT_EQ(list.AddNew(QString(), 301), 251);
}

// A buffer never set up, or set up for GUID 0, is not ready: it takes no value and writes
// nothing, saying so.
TEST_F(FileLayout, ABufferThatIsNotReadyWritesNothing) {
    common::RecordingPresenter messages;
    for (const bool setUp : {false, true}) {
        clsFieldOf<3> buffer;
        if (setUp) buffer.NewBuff(0);
        EXPECT_EQ(buffer.AddNewValue("abc", 7, 0), 0) << setUp;
        QByteArray out("before");
        EXPECT_FALSE(buffer.SaveData(out)) << setUp;
        EXPECT_EQ(out, "before") << setUp;
        EXPECT_EQ(buffer.Size(), 0) << setUp;
    }
    ASSERT_EQ(messages.messages().size(), 2u);
    for (const common::Message& m : messages.messages()) {
        EXPECT_EQ(m.text, QStringLiteral("Have Define Data Size!"));
        EXPECT_EQ(m.icon, common::MsgIcon::Information);
        EXPECT_EQ(m.title, QStringLiteral("Vuze2004"));
    }
}

TEST_F(FileLayout, GuidLookupsOutsideTheLibraryFindNothing) {
    clsHeadList list;
    list.AddNew(QStringLiteral("book"), 7);
    for (int32_t g : {0, -5, 2, 51, 1'000'000}) {
        EXPECT_EQ(list.Value(g), QString()) << g;
        EXPECT_EQ(list.fixid(g), 0) << g;
    }
    EXPECT_EQ(list.Value(1), QStringLiteral("book"));
    EXPECT_EQ(list.OnlyWordValue(1).enorvoType, enorvoUse);
}

TEST_F(FileLayout, HeaderSummary) {
    clsVersion v;
    v.setiMaxVersion(1);
    v.setiVersion(2);
    v.setiMiniVersion(3);
    v.setPublicSpecial(QStringLiteral("  demo  "));
    EXPECT_EQ(v.toXMl(), QStringLiteral("<data><special>ChineseVer</special><sname>LanguageLibrary</sname>"
                                        "<buffcount>0</buffcount><fieldcount>0</fieldcount><indexcount>0</indexcount>"
                                        "<version>1.2.3</version><publicspecial>demo</publicspecial><for></for></data>"));
}

}  // namespace
