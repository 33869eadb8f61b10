// The ten saved pages of the shared data through the whole translator, with trainer files made
// from ECDICT's core list by the same writers that set-up uses.
#include "BaseForms.h"
#include "LiveMarkup.h"
#include "TrainerFixture.h"
#include "WordRules.h"
#include "clsTamsynTransLate.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <libxml/HTMLparser.h>

namespace {

QString sharedData() { return qEnvironmentVariable("SHARED_DATA"); }

std::vector<TrainerWord> coreVocabulary() {
    TrainerVocabulary vocabulary(loadLemmaList(sharedData() + "/dict/lemma.en.txt"));
    QString error;
    const QByteArray csv = readAll(sharedData() + "/dict/ecdict.core.csv");
    EXPECT_TRUE(parseEcdict(csv, [&](const EcdictEntry& e) { vocabulary.add(e); }, error)) << error.toStdString();
    return vocabulary.words();
}

void collectError(void* errors, xmlErrorPtr error) {
    static_cast<QSet<QString>*>(errors)->insert(QString::fromUtf8(error->message).trimmed());
}

// The parser's complaints about a page, without positions, and its tables and lists outside
// list items (a list item is translated whole, into plain text).
QSet<QString> parseErrors(const QByteArray& html, int& tables, int& lists) {
    QSet<QString> errors;
    xmlSetStructuredErrorFunc(&errors, collectError);
    htmlDocPtr doc = htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8", HTML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    tables = lists = 0;
    std::function<void(xmlNode*)> count = [&](xmlNode* node) {
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) continue;
            if (xmlStrcasecmp(node->name, BAD_CAST "li") == 0) continue;
            tables += xmlStrcasecmp(node->name, BAD_CAST "table") == 0;
            lists += xmlStrcasecmp(node->name, BAD_CAST "ul") == 0 || xmlStrcasecmp(node->name, BAD_CAST "ol") == 0;
            count(node->children);
        }
    };
    count(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return errors;
}

}  // namespace

class SharedPages : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        if (QDir(sharedData() + "/html").exists()) fixture = new TrainerFixture(coreVocabulary());
    }
    static void TearDownTestSuite() {
        delete fixture;
        fixture = nullptr;
    }
    void SetUp() override {
        if (!fixture) GTEST_SKIP() << "SKIPPED: shared data missing at '" << sharedData().toStdString() << "'";
    }
    static TrainerFixture* fixture;
};

TrainerFixture* SharedPages::fixture = nullptr;

TEST_P(SharedPages, TranslateIntoWellFormedPagesWithEveryKnownWordMeant) {
    const QByteArray source = readAll(sharedData() + "/html/readability__" + GetParam() + ".html");
    ASSERT_FALSE(source.isEmpty());
    QString error;
    auto page = HtmlPage::fromHtml(source, error);
    ASSERT_TRUE(page) << error.toStdString();
    clsTamsynTransLate translator;
    ASSERT_TRUE(translator.TranslationAll(page.get())) << translator.ErrorStr().toStdString();
    EXPECT_TRUE(translator.ErrorStr().isEmpty());
    const QByteArray output = page->toHtml();

    // Every text node after the banner: a known word is followed by its short meaning.
    auto reread = HtmlPage::fromHtml(output, error);
    ASSERT_TRUE(reread);
    const std::vector<HtmlPage::Descendant> all = reread->All(reread->body()).entries;
    size_t start = 0;  // after the banner
    while (start < all.size() && !(HtmlPage::className(all[start].node) == "HTMLTable" &&
                                   reread->innerText(all[start].node).contains(u"版本号码")))
        ++start;
    ASSERT_LT(start, all.size());
    QHash<QString, QString> shortMeaning;
    int checked = 0;
    for (size_t p = all[start].end; p < all.size(); ++p) {
        const HtmlPage::Descendant& entry = all[p];
        if (entry.node->type != XML_TEXT_NODE) continue;
        const QStringList tokens = wordrules::SplitWords(reread->nodeValue(entry.node));
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const QString key = tokens[i].toLower();
            if (!shortMeaning.contains(key)) {
                const auto found = translator.lookUp(tokens[i]);
                shortMeaning.insert(key, found.empty() ? QString() : wordrules::GetFirstMeaning(found[0].sChinese));
            }
            // The re-split output has the meaning's capitals (Greek ones, say) in lower case.
            const QString meaning = shortMeaning.value(key).toLower();
            if (meaning.isEmpty()) continue;
            ++checked;
            ASSERT_TRUE(tokens.value(i + 1) == "(" && tokens.value(i + 2) == meaning &&
                        tokens.value(i + 3) == ")")
                << GetParam() << ": " << tokens[i].toStdString() << " not followed by (" << meaning.toStdString() << ")";
            i += 3;
        }
    }
    EXPECT_GT(checked, 100);

    // The output parses with no complaint the source did not already give, and keeps its
    // tables and lists (plus the two tables of the search form and the banner).
    int tablesBefore, listsBefore, tablesAfter, listsAfter;
    const QSet<QString> before = parseErrors(source, tablesBefore, listsBefore);
    const QSet<QString> after = parseErrors(output, tablesAfter, listsAfter);
    EXPECT_TRUE(before.contains(after)) << QStringList((after - before).values()).join(" | ").toStdString();
    EXPECT_EQ(tablesAfter, tablesBefore + 2);
    EXPECT_EQ(listsAfter, listsBefore);

    // A browser finds no element or attribute in the output that neither the page nor the
    // translator's own parts hold.
    auto small = HtmlPage::fromHtml("<html><body><p>cat</p></body></html>", error);
    ASSERT_TRUE(small && clsTamsynTransLate().TranslationAll(small.get()));
    const QSet<QString> added = liveMarkup(output) - liveMarkup(source) - liveMarkup(small->toHtml());
    EXPECT_TRUE(added.isEmpty()) << QStringList(added.values()).join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Readability, SharedPages,
                         ::testing::Values("wikipedia", "wikipedia-3", "wikipedia-4", "bbc-1", "google-sre-book-1",
                                           "v8-blog", "ietf-1", "keep-tabular-data", "mercurial", "daringfireball-1"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
