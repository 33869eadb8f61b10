// The XML export byte for byte, its escaping and its encoding.
#include "ReaderFixture.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

// The empty subclass gives these tests their own suite name while using the fixture's `doc_`,
// `tokenize` and `dir_` unchanged.
class XmlExport : public ReaderFixture {};

}  // namespace

// The whole output is compared exactly, so even the double space after `d` in the serial items
// matters. "Hi" becomes a word item (s='1' t='0') and also gets an English entry; "." is a mark
// item (s='0' t='1'); both texts appear in thisValue.
TEST_F(XmlExport, ExampleDocument) {
    tokenize(QStringLiteral("Hi."));
    EXPECT_EQ(doc_.toXml(),
              QByteArray("<?xml version='1.0' encoding='gb2312'?><data><Main Type='DocumentSerial'>"
                         "<i d='1'  e='0' s='1' t='0' v='Hi'/><i d='2'  e='0' s='0' t='1' v='.'/>"
                         "</Main><Main Type='ChineseDocument'></Main><Main Type='StoryWord'></Main>"
                         "<Main Type='thisEnglishArr'><i d='1' c='0' e='0' s='0' v='Hi' x=''/></Main>"
                         "<Main Type='thisValue'><i d='1' v='Hi' /><i d='2' v='.' /></Main></data>"));
}

TEST_F(XmlExport, EveryTableAndItsAttributes) {
    tokenize(QStringLiteral("cat"));
    doc_.EnglishModifyDictEnglishId(1, 77);
    // Ids 5, 6 and 0 are added in that order. The id-0 meaning, added third, is expected as d='3'
    // with an empty s and e='True'; the others carry "[n.]" and e='False'.
    for (qint32 chid : {5, 6, 0}) doc_.AddNewChinese(chid, chid ? QStringLiteral("[n.]") : QString(), QStringLiteral("猫"), chid == 0);
    // The relations appear as '_3_1_2', in the order they were added and not sorted.
    for (qint32 m : {3, 1, 2}) doc_.AddEnglishMapWordRelation(1, m);
    doc_.EnglishModifyFirstChinese(1, 2);
    doc_.EnglishModifyABC(1, QStringLiteral("kæt"));
    PageCollection page;
    doc_.Top5Statement(page);
    doc_.StoryWordModify_HideChinese(1, true);
    doc_.StoryWordModify_iUserDefineChinese(1, 2);
    const QByteArray xml = doc_.toXml();
    // e='77' is the dictionary id set above.
    EXPECT_TRUE(xml.contains("<i d='1'  e='77' s='1' t='0' v='cat'/>"));
    EXPECT_TRUE(xml.contains("<i d='3' c='0' e='True' s='' v='" + common::toCodePage(u"猫") + "'/>"));
    EXPECT_TRUE(xml.contains("<i d='1' c='5' e='False' s='[n.]' v='"));
    // c='1' follows the hidden-meaning flag and v='2' follows the user-defined meaning set just
    // before export.
    EXPECT_TRUE(xml.contains("<Main Type='StoryWord'><i d='1' c='1' e='0' s='1' v='2'/></Main>"));
    // c='2' is the first Chinese meaning chosen above.
    EXPECT_TRUE(xml.contains("<i d='1' c='2' e='77' s='4' v='cat' x='_3_1_2'/>"));
    // æ is GBK-less: a character reference.
    EXPECT_TRUE(xml.contains("<i d='4' v='k&#230;t' />"));
}

// Each case uses a fresh document, so its value is always item d='1'. Attributes are
// single-quoted, yet both quote marks are escaped while '>' is left as it is. A lone space trims
// away to nothing, and characters outside the code page become decimal references, such as 決 →
// &#27770;.
TEST_F(XmlExport, Escaping) {
    const struct { const char* text; QByteArray v; } cases[] = {
        {" ", ""},
        {"<", "&lt;"},
        {"'", "&apos;"},
        {"\"", "&quot;"},
        {"&", "&amp;"},
        {">", ">"},
        {"\n", "&#10;"},
        {"中", common::toCodePage(u"中")},
        {"決", "&#27770;"},  // GBK has it, GB2312 does not
        {"ə", "&#601;"},
        {"😀", "&#128512;"},
    };
    for (const auto& c : cases) {
        clsDocument one;
        one.AddValue(QString::fromUtf8(c.text));
        // Streaming the input names the failing case in the test output.
        EXPECT_TRUE(one.toXml().contains("<i d='1' v='" + c.v + "' />")) << c.text;
    }
    // Whole texts: NULs removed, spaces trimmed before and after escaping.
    doc_.AddValue(QString::fromUtf8("  a\0b & c  ", 11));
    EXPECT_TRUE(doc_.toXml().contains("v='ab &amp; c' />"));
}

// A second save to the same path with a shorter document must leave exactly that document's bytes,
// with no tail left over from the longer file. An empty path must make the save fail.
TEST_F(XmlExport, SecondExportReplacesTheFirstEvenWhenShorter) {
    const QString path = dir_.filePath(QStringLiteral("a.xml"));
    tokenize(QStringLiteral("a long text with many words"));
    ASSERT_TRUE(doc_.SaveToXML(path));
    tokenize(QStringLiteral("a"));
    clsDocument shortDoc;
    QString t = QStringLiteral("a");
    shortDoc.ProcessFiletoWord(t);
    ASSERT_TRUE(shortDoc.SaveToXML(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), shortDoc.toXml());
    EXPECT_FALSE(doc_.SaveToXML(QString()));
}

// What a real parser makes of an export: the file it declares, with every text as it was.
TEST_F(XmlExport, ParsesBackToTheSameTexts) {
    const QStringList texts = {QStringLiteral("中文"), QStringLiteral("決定"), QStringLiteral("ˈkæt ə"),
                               QStringLiteral("a—b·c…"), QStringLiteral("〇丟鍊"), QStringLiteral("[n.] 猫 & <x>")};
    for (const QString& t : texts) doc_.AddValue(t);
    const QByteArray xml = doc_.toXml();
    // With no encoding argument, libxml2 decodes by the declared encoding, so this also checks
    // that the declaration matches the bytes; XML_PARSE_NONET blocks network access.
    xmlDocPtr parsed = xmlReadMemory(xml.constData(), int(xml.size()), "export.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(parsed, nullptr);
    QStringList read;
    // Only the children of the thisValue table are collected. libxml2 returns UTF-8 strings that
    // have to be released with `xmlFree`.
    for (xmlNodePtr main = xmlDocGetRootElement(parsed)->children; main; main = main->next) {
        xmlChar* type = xmlGetProp(main, BAD_CAST "Type");
        if (QByteArray(reinterpret_cast<const char*>(type)) == "thisValue")
            for (xmlNodePtr i = main->children; i; i = i->next) {
                xmlChar* v = xmlGetProp(i, BAD_CAST "v");
                read << QString::fromUtf8(reinterpret_cast<const char*>(v));
                xmlFree(v);
            }
        xmlFree(type);
    }
    xmlFreeDoc(parsed);
    // The texts must come back in the same order and unchanged.
    EXPECT_EQ(read, texts);
}
