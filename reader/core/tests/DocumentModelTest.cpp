// The document's table primitives and its word and occurrence objects.
#include "ReaderFixture.h"

namespace {

// Adds helpers that build one word and read its English row's meaning map.
class DocumentModel : public ReaderFixture {
protected:
    // Makes the word "w" with `n` dictionary meanings; returns its English row.
    qint32 wordWithMeanings(int n) {
        const qint32 row = doc_.EnglishAddWord(QStringLiteral("w"), 0, 0, false);
        for (int i = 1; i <= n; ++i)
            doc_.AddEnglishMapWordRelation(row, doc_.AddNewChinese(i, QString(), QStringLiteral("m%1").arg(i), false));
        return row;
    }
    QList<qint32> map(qint32 row) {
        const auto& r = doc_.tables().english[size_t(row)];
        // map[0] holds the count, and the mapped meaning rows follow from index 1.
        return QList<qint32>(r.map.begin() + 1, r.map.begin() + 1 + r.map[0]);
    }
};

}  // namespace

TEST_F(DocumentModel, ValuesAreCaseSensitiveWordsAreNot) {
    // Value rows are looked up by exact text, so "The" and "the" get rows 1 and 2.
    EXPECT_EQ(doc_.AddValue(QStringLiteral("The")), 1);
    EXPECT_EQ(doc_.AddValue(QStringLiteral("the")), 2);
    EXPECT_EQ(doc_.AddValue(QStringLiteral("The")), 1);
    // Word text is trimmed and matched without case, so " The ", "the" and "THE" share row a.
    const qint32 a = doc_.EnglishAddWord(QStringLiteral(" The "), 0, 0, false);
    // Without the last argument set, the dictionary id stays 0; with it set, it becomes 5.
    EXPECT_EQ(doc_.EnglishAddWord(QStringLiteral("the"), 5, 0, false), a);
    EXPECT_EQ(doc_.tables().english[size_t(a)].dictEnglish, 0);
    EXPECT_EQ(doc_.EnglishAddWord(QStringLiteral("THE"), 5, 0, true), a);
    EXPECT_EQ(doc_.tables().english[size_t(a)].dictEnglish, 5);
    EXPECT_EQ(doc_.wordOf(QStringLiteral("the"))->EnglishID(), 5);
    // The row keeps the trimmed first spelling, "The".
    EXPECT_EQ(doc_.getValue(doc_.tables().english[size_t(a)].value), QStringLiteral("The"));
    EXPECT_TRUE(doc_.getValue(99).isEmpty());
}

TEST_F(DocumentModel, MeaningsByChidAndUserMeaningsApart) {
    EXPECT_EQ(doc_.AddNewChinese(3, QStringLiteral("[n.]"), QStringLiteral("猫"), false), 1);
    // The same chid and class, trimmed, return row 1. The first text is kept, as getChinese(3)
    // shows below.
    EXPECT_EQ(doc_.AddNewChinese(3, QStringLiteral("[n.] "), QStringLiteral("other"), false), 1);
    // User meanings are never merged: the same text gives rows 2 and 3.
    EXPECT_EQ(doc_.AddNewChinese(0, QString(), QStringLiteral("我的"), true), 2);
    EXPECT_EQ(doc_.AddNewChinese(0, QString(), QStringLiteral("我的"), true), 3);
    // The same meaning under another word's class is a row of its own.
    EXPECT_EQ(doc_.AddNewChinese(3, QStringLiteral("[vt.]"), QStringLiteral("猫"), false), 4);
    EXPECT_EQ(doc_.AddNewChinese(3, QStringLiteral("[vt.] "), QStringLiteral("猫"), false), 4);
    // The chid lookup gives the first row for chid 3. Chid 0 and the default argument give 0.
    EXPECT_EQ(doc_.ChidToArrIndex(3), 1);
    EXPECT_EQ(doc_.ChidToArrIndex(0), 0);
    EXPECT_EQ(doc_.ChidToArrIndex(), 0);
    EXPECT_EQ(doc_.getChinese(3), QStringLiteral("猫"));
    EXPECT_EQ(doc_.getCx(3), QStringLiteral("[n.]"));
    // The flag comes back as the text "True" or "False", and as empty for an unknown row.
    EXPECT_EQ(doc_.bUserDefine(2), QStringLiteral("True"));
    EXPECT_EQ(doc_.bUserDefine(1), QStringLiteral("False"));
    EXPECT_TRUE(doc_.bUserDefine(9).isEmpty());
    // A user meaning with no class stores value row 0 for its class.
    EXPECT_EQ(doc_.tables().chinese[2].cx, 0);
}

TEST_F(DocumentModel, MapHoldsSixtyMeanings) {
    const qint32 row = wordWithMeanings(60);
    EXPECT_TRUE(messages_.texts().isEmpty());
    // Mapping a meaning that is already mapped returns it and reports nothing.
    EXPECT_EQ(doc_.AddEnglishMapWordRelation(row, 7), 7);  // already there
    const qint32 extra = doc_.AddNewChinese(61, QString(), QStringLiteral("x"), false);
    // The 61st meaning returns 0, reports the full map, and leaves the count at 60.
    EXPECT_EQ(doc_.AddEnglishMapWordRelation(row, extra), 0);
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("当前英文[w]的映射关系已经满了,不能再增加新的内容了")});
    EXPECT_EQ(doc_.tables().english[size_t(row)].map[0], 60);
}

TEST_F(DocumentModel, DeletingAndChoosingPositions) {
    const qint32 row = wordWithMeanings(3);
    // Deleting the last position only shortens the map.
    doc_.EnglishDeleteChinese(row, 3);
    EXPECT_EQ(map(row), (QList<qint32>{1, 2}));
    doc_.AddEnglishMapWordRelation(row, 3);
    // Deleting position 1 moves the last meaning into its slot, giving 3, 2.
    doc_.EnglishDeleteChinese(row, 1);
    EXPECT_EQ(map(row), (QList<qint32>{3, 2}));
    // With two meanings left, position 3 is past the count and position 0 clears, so both store 0.
    const struct { int position; quint8 stored; } cases[] = {{2, 2}, {3, 0}, {0, 0}};
    for (const auto& c : cases) {
        doc_.EnglishModifyFirstChinese(row, c.position);
        EXPECT_EQ(doc_.tables().english[size_t(row)].firstChinese, c.stored) << c.position;
    }
    doc_.EnglishClearMap(row);
    EXPECT_FALSE(doc_.IsMatchChinese(row));
}

// Only real changes mark the document dirty; setting the same id 0 or adding an existing value
// does not.
TEST_F(DocumentModel, DirtyOnlyOnChange) {
    const qint32 row = wordWithMeanings(1);
    doc_.IsDerty = false;
    doc_.EnglishModifyDictEnglishId(row, 0);
    doc_.AddValue(QStringLiteral("w"));
    EXPECT_FALSE(doc_.IsDerty);
    doc_.EnglishModifyDictEnglishId(row, 4);
    EXPECT_TRUE(doc_.IsDerty);
}

TEST_F(DocumentModel, WordMeaningsAndFirstChoice) {
    clsWord w;
    EXPECT_TRUE(w.FirstChinese(true, 0).isEmpty());
    EXPECT_FALSE(w.AddMap(5, QStringLiteral("猫"), QStringLiteral("[n.]"), 1, false, false));
    // A repeated dictionary chid is refused with true; user meanings with chid 0 are accepted.
    EXPECT_TRUE(w.AddMap(5, QStringLiteral("again"), QString(), 2, false, false));
    EXPECT_FALSE(w.AddMap(0, QStringLiteral("mine"), QString(), 3, false, true));
    EXPECT_EQ(w.ChineseCount(), 2);
    EXPECT_EQ(w.CX(1), QStringLiteral("[n.] "));
    EXPECT_EQ(w.firstMeaning(), 0);
    // Reading the default fixes first at 1.
    EXPECT_EQ(w.FirstChinese(false, 0), QStringLiteral("[n.] 猫"));
    EXPECT_EQ(w.firstMeaning(), 1);
    EXPECT_EQ(w.FirstChinese(true, 9), QStringLiteral("猫"));
    EXPECT_EQ(w.setFirstChinese(3, true), 0);
    // Meaning 1 is a dictionary meaning, so it cannot be deleted; meaning 2 is a user meaning.
    EXPECT_FALSE(w.DeleteChinese(1));
    EXPECT_TRUE(w.DeleteChinese(2));
    EXPECT_EQ(w.ChineseCount(), 1);
}

TEST_F(DocumentModel, OccurrenceFollowsItsWord) {
    auto word = std::make_shared<clsWord>();
    word->AddMap(5, QStringLiteral("a"), QString(), 1, false, false);
    word->AddMap(6, QStringLiteral("b"), QString(), 2, false, false);
    for (const char* text : {"The", "tHe", "the"}) {
        clsStoryWord o;
        o.Init(1, QString::fromLatin1(text), word);
        EXPECT_TRUE(o.bHideChinese) << text;
    }
    clsStoryWord own, follows;
    own.Init(1, QStringLiteral("w"), word);
    follows.Init(2, QStringLiteral("w"), word);
    // own picks its own meaning; follows has none and shows the word's.
    own.SetFirstChineseid(1);
    QList<qint32> announced;
    QObject::connect(&follows, &clsStoryWord::ChangeFirstChinese, [&](qint32 chid) { announced << chid; });
    // The whole-word choice reaches follows but not own, which keeps its own pick.
    word->setFirstChinese(2, true);
    word->setFirstChinese(2, true);  // the same pair again: announced once
    EXPECT_EQ(own.FirstChinese(true), QStringLiteral("a"));
    EXPECT_EQ(follows.FirstChinese(true), QStringLiteral("b"));
    // The repeated identical call is announced only once.
    EXPECT_EQ(announced, QList<qint32>{6});
    QStringList list;
    own.FillAListBox(list);
    // Each entry starts with a space, because the empty class plus CX's trailing space gives " ".
    EXPECT_EQ(list, (QStringList{QStringLiteral(" a"), QStringLiteral(" b")}));
}

TEST_F(DocumentModel, PunctuationCodes) {
    // '.' gives 46, and the Chinese characters give their 16-bit code-page values as negative
    // numbers.
    const struct { const char* ch; qint32 code; } cases[] = {{".", 46}, {"中", qint16(0xD6D0)}, {"。", qint16(0xA1A3)}};
    for (const auto& c : cases) {
        clsPunctuation p;
        const QString ch = QString::fromUtf8(c.ch);
        p.InitPunctuation(clsPunctuation::ansiCode(ch), true);
        EXPECT_EQ(p.Asc(), c.code) << c.ch;
        EXPECT_EQ(p.toString(), ch);
    }
    clsPunctuation ipa;
    // A character outside the code page gets a negative code and still converts back to itself.
    ipa.InitPunctuation(clsPunctuation::ansiCode(u"ɒ"), false);
    EXPECT_LT(ipa.Asc(), 0);
    EXPECT_EQ(ipa.toString(), QStringLiteral("ɒ"));
    clsPunctuation none;
    // No code at all reports one message.
    none.InitPunctuation(std::nullopt, false);
    EXPECT_EQ(messages_.texts(), QStringList{QStringLiteral("Undefine Punctuation Char.")});
}
