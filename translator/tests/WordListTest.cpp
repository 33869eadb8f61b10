// The word list is written as text; libxml2's saver, given the same tree, is the judge of its bytes.
#include "WordList.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

namespace {

// A word and its meaning, passed both to AddWordToList and to the libxml2 builder.
struct Entry {
    QString word, meaning;
};

// Builds the expected tree: a stylesheet instruction, then a Pagecraft root holding one Word per
// entry. Each Word has the word as text, an eng child, a chinese child and an eng attribute. The
// tree is then serialized by libxml2's saver.
QByteArray savedByLibxml2(const QString& xsl, const std::vector<Entry>& entries) {
    xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
    const QByteArray instruction = "type='text/xsl' href='" + xsl.toUtf8() + "'";
    // The document node is the parent, so the instruction is written at document level ahead of
    // the root, which is added next.
    xmlAddChild(reinterpret_cast<xmlNodePtr>(doc), xmlNewDocPI(doc, BAD_CAST "xml-stylesheet", BAD_CAST instruction.constData()));
    xmlNodePtr root = xmlNewDocNode(doc, nullptr, BAD_CAST "Pagecraft", nullptr);
    xmlAddChild(reinterpret_cast<xmlNodePtr>(doc), root);
    for (const Entry& e : entries) {
        // The converted bytes are kept in named arrays so the constData pointers stay valid
        // through the libxml2 calls.
        const QByteArray w = e.word.toUtf8(), m = e.meaning.toUtf8();
        xmlNodePtr word = xmlNewChild(root, nullptr, BAD_CAST "Word", nullptr);
        // Adding text nodes rather than content strings makes the saver escape "&", "<" and quotes
        // itself.
        xmlAddChild(word, xmlNewDocText(doc, BAD_CAST w.constData()));
        xmlAddChild(xmlNewChild(word, nullptr, BAD_CAST "eng", nullptr), xmlNewDocText(doc, BAD_CAST w.constData()));
        xmlAddChild(xmlNewChild(word, nullptr, BAD_CAST "chinese", nullptr), xmlNewDocText(doc, BAD_CAST m.constData()));
        xmlNewProp(word, BAD_CAST "eng", BAD_CAST w.constData());
    }
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlSaveCtxtPtr context = xmlSaveToBuffer(buffer, "UTF-8", 0);
    xmlSaveDoc(context, doc);
    // Closing the save context flushes its output into the buffer; the content is read only after
    // this.
    xmlSaveClose(context);
    const QByteArray out(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
    xmlBufferFree(buffer);
    // The document is freed only after saving, and `out` has already taken the buffer's bytes.
    xmlFreeDoc(doc);
    return out;
}

}  // namespace

// Cases cover an empty list, the same word added twice (both kept, in order), markup characters,
// tab, newline and carriage return, and a character outside the BMP.
TEST(WordList, SameBytesAsLibxml2Writes) {
    const QString xsl = QStringLiteral("/opt/Orvo/Pagecraft/WordXMLFormat.XSL");
    const struct {
        const char* what;
        std::vector<Entry> entries;
    } cases[] = {
        {"no entries", {}},
        {"plain", {{"cat", "n. 猫，猫科动物"}, {"zebra", "-"}, {"cat", "vt. 把锚吊放在锚架上"}}},
        {"markup characters", {{"a<b>&c\"d'e", "<i>&amp;</i> \"x\""}}},
        {"white space", {{"a\tb\nc\rd e", "one\ttwo\nthree\rfour"}, {" ", ""}}},
        {"letters beyond ASCII", {{"café naïve", "咖啡馆 ə 𠀋"}}},
    };
    for (const auto& c : cases) {
        // Each case starts from a new list so no entries carry over.
        WordList list(xsl);
        for (const Entry& e : c.entries) list.AddWordToList(e.word, e.meaning);
        // The bytes are compared as std::string so a failure prints both texts, labelled by the
        // case name.
        EXPECT_EQ(list.toXml().toStdString(), savedByLibxml2(xsl, c.entries).toStdString()) << c.what;
    }
}

// A meaning may hold characters XML 1.0 forbids; the saved list must still be XML.
TEST(WordList, ForbiddenCharactersNeverReachTheList) {
    // The meaning is given with forbidden characters, paired with the text expected after parsing.
    // For example, "n.\x0B猫" must read back as "n. 猫", and U+FFFE becomes U+FFFD.
    const struct {
        QString meaning, kept;
    } cases[] = {
        {QStringLiteral("n.\x0B猫"), QStringLiteral("n. 猫")},
        {QStringLiteral("\x01\x08\x0C\x1F"), QStringLiteral("    ")},
        {QStringLiteral("a\tb\nc") + QChar(0xFFFE) + QChar(0xFFFF), QStringLiteral("a\tb\nc\uFFFD\uFFFD")},
    };
    for (const auto& c : cases) {
        WordList list(QStringLiteral("/x.xsl"));
        // The word carries a vertical tab as well, so the eng attribute is checked too and must
        // read "cat ".
        list.AddWordToList(QStringLiteral("cat\x0B"), c.meaning);
        const QByteArray xml = list.toXml();
        xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET);
        // If parsing fails, the saved list is not well-formed XML, and the raw bytes are printed.
        ASSERT_TRUE(doc) << xml.toStdString();
        // The root's first child is taken to be the single Word element. Its last child is the
        // chinese element.
        const xmlNodePtr word = xmlDocGetRootElement(doc)->children;
        xmlChar* chinese = xmlNodeGetContent(word->last);
        EXPECT_EQ(QString::fromUtf8(reinterpret_cast<const char*>(chinese)), c.kept);
        xmlChar* eng = xmlGetProp(word, BAD_CAST "eng");
        EXPECT_STREQ(reinterpret_cast<const char*>(eng), "cat ");
        xmlFree(eng);
        xmlFree(chinese);
        xmlFreeDoc(doc);
    }
}
