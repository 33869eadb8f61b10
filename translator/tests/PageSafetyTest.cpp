// What a browser makes of the translator's output: nothing inert in the page becomes live, and
// the page comes out whole or not at all.
#include "LiveMarkup.h"
#include "TrainerFixture.h"
#include "clsTamsynTransLate.h"
#include "common/Gb18030.h"

#include <string_view>

using namespace std::literals;

namespace {

QByteArray translated(const QByteArray& html) {
    QString error;
    auto page = HtmlPage::fromHtml(html, error);
    EXPECT_TRUE(page) << error.toStdString();
    if (!page) return {};
    clsTamsynTransLate translator;
    EXPECT_TRUE(translator.TranslationAll(page.get())) << translator.ErrorStr().toStdString();
    return page->toHtml();
}

QByteArray withNuls(std::string_view bytes) { return QByteArray(bytes.data(), qsizetype(bytes.size())); }

QByteArray wrapped(const QByteArray& body) { return "<html><head><title>T</title></head><body>" + body + "</body></html>"; }

}  // namespace

// Junk a browser reads as a comment or as text stays so, whatever libxml2 would make of it.
TEST(PageSafety, InertMarkupStaysInert) {
    TrainerFixture fixture(sampleWords());
    const QSet<QString> translatorsOwn = liveMarkup(translated(wrapped("<p>cat</p>")));
    const QByteArray img = "<img src=x onerror=alert(1)>";
    const QByteArray junk[] = {
        "<![CDATA[ " + img + " ]]>",
        "</ " + img + ">",
        "</3 " + img + ">",
        "<!x " + img + ">",
        "<? " + img + " ?>",
        "<title></head><body>" + img + "</title>",
        "<textarea></p>" + img + "</textarea>",
        "<script>var s = \"</b>" + img + "\";</script>",
        "<\xE7\x8C\xAB onerror=alert(1)>",
        "<i a\"=\"\" b'c=\"x>y\" d<img src=x onerror=alert(1)>i</i>",
    };
    for (const QByteArray& j : junk) {
        const QByteArray input = wrapped("<p>cat " + j + " book</p>");
        const QByteArray output = translated(input);
        const QSet<QString> added = liveMarkup(output) - liveMarkup(input) - translatorsOwn;
        EXPECT_TRUE(added.isEmpty()) << j.toStdString() << " made live: " << QStringList(added.values()).join(u' ').toStdString()
                                     << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains("book(书)")) << j.toStdString();
    }
}

// libxml2 stops at 256 levels unless told otherwise, and at a NUL byte; either would leave the
// rest of the page out without a word. A page nested far deeper than any real one is refused.
TEST(PageSafety, PageComesOutWholeOrIsRefused) {
    QByteArray deep;
    for (int i = 1; i <= 400; ++i) deep += "<p><font>part" + QByteArray::number(i) + " ";
    QString error;
    auto page = HtmlPage::fromHtml(wrapped(deep), error);
    ASSERT_TRUE(page) << error.toStdString();
    const QString text = page->innerText(page->body());
    EXPECT_TRUE(text.contains(u"part255 ") && text.contains(u"part400 "));

    QByteArray deeper;
    for (int i = 0; i < 5000; ++i) deeper += "<div>";
    EXPECT_FALSE(HtmlPage::fromHtml(wrapped(deeper + "end"), error));
    EXPECT_TRUE(error.startsWith(u"the page could not be read whole")) << error.toStdString();

    const struct {
        const char* what;
        QByteArray head, body;
    } nulls[] = {
        {"UTF-8", "", withNuls("caf\xC3\xA9 a\0b <i title='x\0y'>c</i>"sv)},
        {"GB18030", "<meta charset=gbk>", common::toCodePage(u"猫 a") + withNuls("\0b <i title='x\0y'>c</i>"sv)},
        {"unlabelled Latin-1", "", withNuls("caf\xE9 a\0b <i title='x\0y'>c</i>"sv)},
    };
    for (const auto& c : nulls) {
        auto p = HtmlPage::fromHtml("<html><head>" + c.head + "</head><body><p>" + c.body + "</p><p>tail</p></body></html>",
                                    error);
        ASSERT_TRUE(p) << c.what;
        EXPECT_TRUE(p->innerText(p->body()).endsWith(u"a\uFFFDb ctail")) << c.what << ": " << p->innerText(p->body()).toStdString();
        EXPECT_TRUE(QString::fromUtf8(p->toHtml()).contains(u"title=\"x\uFFFDy\"")) << c.what;
    }
}

// A script or style sheet runs to its own end tag; end tags of other elements in its text stay.
TEST(PageSafety, ScriptsAndStylesKeepTheirText) {
    const QByteArray texts[] = {
        "<script>document.write(\"<b>x</b>\");</script>",
        "<script>var s = '<!x <img src=x onerror=alert(1)>>' + '</' + 'script>';</script>",
        "<style>p::after { content: \"</p>\" }</style>",
    };
    for (const QByteArray& text : texts) {
        QString error;
        auto page = HtmlPage::fromHtml(wrapped(text + "<p>cat</p>"), error);
        ASSERT_TRUE(page) << error.toStdString();
        EXPECT_TRUE(page->toHtml().contains(text)) << text.toStdString();
    }
}
