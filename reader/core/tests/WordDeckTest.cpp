// The learner's words as flashcards: which words a deck holds, with which meaning and sentence,
// and both files read back by real parsers (libxml2's HTML parser for the tab-separated file's
// fields, its XML parser for the vocabulary document), with text that could break either.
#include "ReaderFixture.h"

#include "reader/core/WordDeck.h"

#include <QFile>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace {

// One expected card, listed in the order the deck gives its cards.
struct Expected {
    const char* word;
    const char* transcription;
    const char* meaning;   // as the card shows it: word class, a space, the Chinese text
    const char* sentence;  // whole, as a reader sees it
    const char* marked;    // the text marked in the sentence
};

// chief: a meaning chosen for every occurrence, full of characters that mean something to a
// tab-separated file, HTML or XML. wharf: a meaning chosen for its second occurrence only, so its
// card shows that sentence. quay: a meaning of the learner's own. said and cat: meanings, none
// chosen or added, so no card.
const Expected kCards[] = {
    {"Chief", "tʃiːf", "[n.] 首领 \"头目\" <b>&amp;</b> 'x'", "Chief <of> the \"cat\" said: wharf!", "Chief"},
    {"wharf", "wɔːf", "码头", "Then a wharf, 码头 and quay.", "wharf"},
    {"quay", "", "码头 & 'pier'", "Then a wharf, 码头 and quay.", "quay"},
};

class Deck : public ReaderFixture {
protected:
    void SetUp() override {
        // The blank line (CR LF CR LF) separates two sentences. The LF plus space inside the
        // second sentence becomes one space on the card.
        tokenize(QStringLiteral("Chief <of> the \"cat\" said: wharf!\r\n\r\nThen a wharf,\n 码头 and quay."));
        // Adds a meaning to the word's English row and links it. Dictionary meanings get fresh ids
        // from 101 up; the learner's own meanings get id 0. Returns what AddEnglishMapWordRelation
        // returns.
        const auto meaning = [this](const char* word, const QString& cx, const QString& chinese, bool own) {
            const qint32 row = doc_.wordOf(QString::fromUtf8(word))->fromThisEnglishArrSid;
            return doc_.AddEnglishMapWordRelation(row, doc_.AddNewChinese(own ? 0 : ++chid_, cx, chinese, own));
        };
        const qint32 chief = doc_.wordOf(QStringLiteral("chief"))->fromThisEnglishArrSid;
        meaning("chief", QStringLiteral("[n.]"), QStringLiteral("首领"), false);
        // A tab, quotes, HTML tags, an entity and a CR LF. The card shows the tab and the CR LF
        // each as one space.
        const QString tricky = QStringLiteral("首领\t\"头目\" <b>&amp;</b>\r\n'x'");
        // Makes the second meaning, the tricky one, chief's first meaning, so every chief
        // occurrence shows it.
        doc_.EnglishModifyFirstChinese(chief, meaning("chief", QStringLiteral("[n.] "), tricky, false));
        doc_.EnglishModifyABC(chief, QStringLiteral("tʃiːf"));
        meaning("said", QString(), QStringLiteral("说"), false);
        meaning("cat", QString(), QStringLiteral("猫"), false);
        meaning("quay", QString(), QStringLiteral("驳岸"), false);
        meaning("quay", QString(), QStringLiteral("码头 & 'pier'"), true);
        meaning("wharf", QString(), QStringLiteral("停泊处"), false);
        // `dock` is wharf's second meaning. Only the second wharf occurrence is given it below.
        const int dock = meaning("wharf", QString(), QStringLiteral("码头"), false);
        doc_.EnglishModifyABC(doc_.wordOf(QStringLiteral("wharf"))->fromThisEnglishArrSid, QStringLiteral("wɔːf"));
        PageCollection page;
        // Building the page creates the occurrence rows that occurrenceRow looks up.
        doc_.Top5Statement(page);
        // The page's occurrences in order: Chief, of, the, cat, said, wharf, Then, a, wharf …
        doc_.StoryWordModify_FirstChinese(occurrenceRow(page, QStringLiteral("wharf"), 2), dock);
    }
    // Returns the StoryWordid of the `nth` occurrence (counting from 1) whose text equals `word`
    // exactly, or 0 if there are fewer.
    static qint32 occurrenceRow(const PageCollection& page, const QString& word, int nth) {
        for (const PageItem& item : page) {
            const auto* o = std::get_if<std::shared_ptr<clsStoryWord>>(&item);
            if (o && (*o)->English() == word && --nth == 0) return (*o)->StoryWordid;
        }
        return 0;
    }
    qint32 chid_ = 100;
};

QString expectedMeaning(const Expected& e) { return QString::fromUtf8(e.meaning).replace(u'\t', u' '); }

// The text of an HTML fragment as a browser would show it, and the text of its <b> element.
std::pair<QString, QString> htmlText(const QString& field) {
    const QByteArray html = "<html><body>" + field.toUtf8() + "</body></html>";
    htmlDocPtr doc = htmlReadMemory(html.constData(), int(html.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (!doc) return {};
    xmlNodePtr body = xmlDocGetRootElement(doc)->children;
    while (body && xmlStrcmp(body->name, BAD_CAST "body") != 0) body = body->next;
    QString text, bold;
    for (xmlNodePtr n = body ? body->children : nullptr; n; n = n->next) {
        xmlChar* content = xmlNodeGetContent(n);
        const QString part = QString::fromUtf8(reinterpret_cast<const char*>(content));
        xmlFree(content);
        text += part;
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST "b") == 0) bold += part;
    }
    xmlFreeDoc(doc);
    return {text, bold};
}

// Text of the first node the XPath matches, or an empty string when nothing matches.
QString xpathText(xmlDocPtr doc, const QString& path) {
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST path.toUtf8().constData(), context);
    QString text;
    if (found && found->nodesetval && found->nodesetval->nodeNr > 0) {
        xmlChar* content = xmlNodeGetContent(found->nodesetval->nodeTab[0]);
        text = QString::fromUtf8(reinterpret_cast<const char*>(content));
        xmlFree(content);
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return text;
}

// Number of nodes the XPath matches; 0 when evaluation fails.
int xpathCount(xmlDocPtr doc, const char* path) {
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST path, context);
    const int n = found && found->nodesetval ? found->nodesetval->nodeNr : 0;
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return n;
}

}  // namespace

TEST_F(Deck, HoldsTheWordsWorkedOnWithTheirChosenMeaningAndSentence) {
    const WordDeck deck = WordDeck::of(doc_);
    ASSERT_EQ(deck.cards().size(), std::size(kCards));
    for (size_t i = 0; i < std::size(kCards); ++i) {
        const Expected& e = kCards[i];
        const WordCard& card = deck.cards()[i];
        SCOPED_TRACE(e.word);
        EXPECT_EQ(card.word, QString::fromUtf8(e.word));
        EXPECT_EQ(card.transcription, QString::fromUtf8(e.transcription));
        // A card keeps the word class apart from the meaning. They are joined with a space only
        // when there is a class.
        EXPECT_EQ(card.wordClass.isEmpty() ? card.meaning : card.wordClass + u' ' + card.meaning, expectedMeaning(e));
        EXPECT_EQ(card.sentence, QString::fromUtf8(e.sentence));
        // `wordAt` is the offset of the marked word within the card's sentence.
        EXPECT_EQ(card.sentence.mid(card.wordAt, qsizetype(strlen(e.marked))), QString::fromUtf8(e.marked));
    }
    // The second wharf is the one that chose its meaning.
    EXPECT_EQ(deck.cards()[1].wordAt, deck.cards()[1].sentence.indexOf(QStringLiteral("wharf")));
}

TEST_F(Deck, TheTabSeparatedFileReadsBackFieldForField) {
    const QString text = QString::fromUtf8(WordDeck::of(doc_).toTsv());
    QStringList lines = text.split(u'\n');
    // The file ends with a newline, so the last split part is empty.
    ASSERT_EQ(lines.takeLast(), QString());  // the last line ends too
    EXPECT_EQ(lines.mid(0, 3), (QStringList{QStringLiteral("#separator:tab"), QStringLiteral("#html:true"),
                                            QStringLiteral("#columns:单词\t音标\t中文解释\t原句")}));
    lines = lines.mid(3);
    ASSERT_EQ(lines.size(), qsizetype(std::size(kCards)));
    for (size_t i = 0; i < std::size(kCards); ++i) {
        const Expected& e = kCards[i];
        SCOPED_TRACE(e.word);
        const QStringList fields = lines[qsizetype(i)].split(u'\t');
        // Exactly four fields: the tab inside chief's meaning must not split the line.
        ASSERT_EQ(fields.size(), 4) << lines[qsizetype(i)].toStdString();
        // No field opens with a quotation mark, which an importer would take for a quoted field.
        for (const QString& f : fields) EXPECT_FALSE(f.startsWith(u'"')) << f.toStdString();
        EXPECT_EQ(htmlText(fields[0]).first, QString::fromUtf8(e.word));
        EXPECT_EQ(htmlText(fields[1]).first, QString::fromUtf8(e.transcription));
        EXPECT_EQ(htmlText(fields[2]).first, expectedMeaning(e));
        // The marked word in the sentence field comes back as the <b> text.
        const auto [sentence, bold] = htmlText(fields[3]);
        EXPECT_EQ(sentence, QString::fromUtf8(e.sentence));
        EXPECT_EQ(bold, QString::fromUtf8(e.marked));
    }
}

TEST_F(Deck, TheVocabularyDocumentIsWellFormedAndHoldsEveryCard) {
    // The expected title keeps the characters XML must escape but loses the trailing tab.
    const QString title = QStringLiteral("Alice & \"Bob\" <一> \t");
    const QByteArray xml = WordDeck::of(doc_).toKvtml(title);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "deck.kvtml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr) << xml.toStdString();
    EXPECT_EQ(xpathText(doc, QStringLiteral("/kvtml/@version")), QStringLiteral("2.0"));
    EXPECT_EQ(xpathText(doc, QStringLiteral("/kvtml/information/title")), QStringLiteral("Alice & \"Bob\" <一> "));
    EXPECT_EQ(xpathText(doc, QStringLiteral("/kvtml/identifiers/identifier[@id='1']/locale")), QStringLiteral("zh_CN"));
    EXPECT_EQ(xpathCount(doc, "/kvtml/entries/entry"), int(std::size(kCards)));
    // Each card appears once among the entries and once in a lesson container.
    EXPECT_EQ(xpathCount(doc, "/kvtml/lessons/container/entry"), int(std::size(kCards)));
    for (size_t i = 0; i < std::size(kCards); ++i) {
        const Expected& e = kCards[i];
        SCOPED_TRACE(e.word);
        // Entry ids start at 0. Translation 0 holds the word, its pronunciation and the sentence;
        // translation 1 holds the Chinese text, with the word class as its comment.
        const QString entry = QStringLiteral("/kvtml/entries/entry[@id='%1']/translation").arg(i);
        EXPECT_EQ(xpathText(doc, entry + QStringLiteral("[@id='0']/text")), QString::fromUtf8(e.word));
        EXPECT_EQ(xpathText(doc, entry + QStringLiteral("[@id='0']/pronunciation")), QString::fromUtf8(e.transcription));
        EXPECT_EQ(xpathText(doc, entry + QStringLiteral("[@id='0']/example")), QString::fromUtf8(e.sentence));
        const QString cx = xpathText(doc, entry + QStringLiteral("[@id='1']/comment"));
        const QString chinese = xpathText(doc, entry + QStringLiteral("[@id='1']/text"));
        EXPECT_EQ(cx.isEmpty() ? chinese : cx + u' ' + chinese, expectedMeaning(e));
    }
    xmlFreeDoc(doc);
}

TEST_F(Deck, ALongSentenceIsCutAroundTheWord) {
    QString text;
    for (int i = 0; i < 80; ++i) text += QStringLiteral("word%1 ").arg(i);
    // Clears what SetUp added, so the deck has only "here", which has a meaning of the learner's
    // own.
    doc_.clearContent();
    tokenize(text + QStringLiteral("here ") + text + u'.');
    const qint32 here = doc_.wordOf(QStringLiteral("here"))->fromThisEnglishArrSid;
    doc_.AddEnglishMapWordRelation(here, doc_.AddNewChinese(0, QString(), QStringLiteral("这里"), true));
    const WordDeck deck = WordDeck::of(doc_);
    ASSERT_EQ(deck.cards().size(), 1u);
    const WordCard& card = deck.cards()[0];
    // The cut sentence may exceed maxSentence only by the two ellipses.
    EXPECT_LE(card.sentence.size(), WordDeck::maxSentence + 2);
    EXPECT_TRUE(card.sentence.startsWith(u'…') && card.sentence.endsWith(u'…')) << card.sentence.toStdString();
    // After the cut, `wordAt` still points at "here".
    EXPECT_EQ(card.sentence.mid(card.wordAt, 4), QStringLiteral("here"));
}

TEST_F(Deck, TheFileNameChoosesTheFormatAndSavingReplacesTheFileWhole) {
    // The extension is compared without regard to case. Any name not ending in .kvtml, including
    // one with no extension, gets the tab-separated format.
    for (const auto& [name, kvtml] : {std::pair{"deck.kvtml", true}, {"DECK.KVTML", true}, {"deck.txt", false},
                                      {"deck.tsv", false}, {"deck", false}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(WordDeck::formatFor(QString::fromLatin1(name)) == WordDeck::Format::Kvtml, kvtml);
    }
    const WordDeck deck = WordDeck::of(doc_);
    const QString path = dir_.filePath(QStringLiteral("deck.kvtml"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 100000 bytes of old content. The saved file must equal toKvtml exactly, with none of the old
    // bytes left over.
    old.write(QByteArray(100000, 'x'));
    old.close();
    QString error;
    ASSERT_TRUE(deck.save(path, QStringLiteral("deck"), error)) << error.toStdString();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), deck.toKvtml(QStringLiteral("deck")));
    // A folder that does not exist: the reason comes back.
    EXPECT_FALSE(deck.save(dir_.filePath(QStringLiteral("none/deck.txt")), QString(), error));
    EXPECT_FALSE(error.isEmpty());
}
