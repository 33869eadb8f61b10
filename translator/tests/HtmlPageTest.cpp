// The page model's output against libxml2's own writing of the same page.
#include "HtmlPage.h"

#include <gtest/gtest.h>
#include <libxml/HTMLtree.h>

namespace {

// Parses with errors, warnings and network access off, sets the meta charset to UTF-8 and dumps
// without formatting into a memory buffer. The bytes are copied out before the buffer that owns
// them is closed.
QByteArray writtenByLibxml2(const QByteArray& html) {
    htmlDocPtr doc = htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    htmlSetMetaEncoding(doc, BAD_CAST "UTF-8");
    xmlOutputBufferPtr out = xmlAllocOutputBuffer(nullptr);
    htmlDocContentDumpFormatOutput(out, doc, "UTF-8", 0);
    const QByteArray bytes(reinterpret_cast<const char*>(xmlOutputBufferGetContent(out)),
                           qsizetype(xmlOutputBufferGetSize(out)));
    xmlOutputBufferClose(out);
    xmlFreeDoc(doc);
    return bytes;
}

// Uses EXPECT rather than ASSERT, so the caller's ASSERT can stop with the case's name.
std::unique_ptr<HtmlPage> parse(const QByteArray& html) {
    QString error;
    auto page = HtmlPage::fromHtml(html, error);
    EXPECT_TRUE(page) << error.toStdString();
    return page;
}

}  // namespace

// Each page is written twice, once before and once after bodyMarkup caches the body's markup, so
// both the fresh path and the cached path must match the reference.
TEST(HtmlPage, WritesThePageAsLibxml2Does) {
    const struct {
        const char* what;
        QByteArray html;
    } cases[] = {
        {"plain", "<html><head><title>T</title></head><body class=\"a\" onload=\"f()\"><p>x &amp; y</p>\n"
                  "<script>if (a < b) go();</script><br></body></html>"},
        {"no body", "<html><frameset><frame src=\"a.html\"></frameset></html>"},
        {"two bodies", "<html><body><p>one</p></body><body><p>two</p></body></html>"},
        {"the stand-in's text before the body", "<html><head><!--the body of the page--></head><body>x</body></html>"},
        {"the stand-in's text in the body", "<html><body><!--the body of the page-->x</body></html>"},
        {"content after the body", "<html><body>x</body></html><!--after-->"},
    };
    for (const auto& c : cases) {
        auto page = parse(c.html);
        ASSERT_TRUE(page) << c.what;
        EXPECT_EQ(page->toHtml().toStdString(), writtenByLibxml2(c.html).toStdString()) << c.what;
        page->bodyMarkup();  // kept, and used by the next writing
        EXPECT_EQ(page->toHtml().toStdString(), writtenByLibxml2(c.html).toStdString()) << c.what;
    }
}

// The body's markup is kept between writings only while the body stays as it was.
TEST(HtmlPage, ChangesReachTheWrittenPage) {
    auto page = parse("<html><head><title>Old</title></head><body><p>cat</p><div>dog <i>bird</i></div></body></html>");
    ASSERT_TRUE(page);
    const HtmlPage::Node body = page->body();
    // The source has no whitespace between tags, so the paragraph is the body's first child and
    // the division its next sibling.
    const HtmlPage::Node paragraph = body->children, division = paragraph->next;
    EXPECT_EQ(page->bodyMarkup(), "<p>cat</p><div>dog <i>bird</i></div>");

    // Changes a text node directly, without going through its parent element.
    page->setNodeValue(paragraph->children, u"cat(猫)");
    EXPECT_TRUE(page->toHtml().contains("<p>cat(猫)</p>"));
    page->setInnerText(division, u"dog(狗) bird(鸟)");
    EXPECT_EQ(page->bodyMarkup(), "<p>cat(猫)</p><div>dog(狗) bird(鸟)</div>");
    page->setTitle(QStringLiteral("New"));
    const QByteArray html = page->toHtml();
    EXPECT_TRUE(html.contains("<title>New</title>") && html.contains("<div>dog(狗) bird(鸟)</div>")) << html.toStdString();
    page->wrapBody(QStringLiteral("<b>before</b>"), QStringLiteral("<i>after</i>"));
    EXPECT_TRUE(page->toHtml().contains("<body><b>before</b><p>cat(猫)</p><div>dog(狗) bird(鸟)</div><i>after</i></body>"));
    // Replacing the html element's children removes the body as well, so no body markup remains.
    page->setInnerText(body->parent, u"gone");  // the body with the rest
    EXPECT_EQ(page->bodyMarkup(), "");
    EXPECT_FALSE(page->toHtml().contains("cat"));
}
