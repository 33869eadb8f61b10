// The page builder and the page cache.
#include "ReaderFixture.h"

#include "reader/core/clsFileExp.h"
#include "reader/core/clsNovelTemp.h"

namespace {

// Fixture whose pager is bound to `doc_` before each test tokenizes its text.
class Pager : public ReaderFixture {
protected:
    void SetUp() override { pager_.Init(&doc_); }
    // A pager page ends with its text as a QString item, so the item count leaves that out.
    static int items(const PageCollection& page) { return int(page.size()) - 1; }  // without the text
    static QString text(const PageCollection& page) { return std::get<QString>(page.back()); }
    // Looks at the item just before the page text, so the page must hold at least one item besides
    // the text. It is a statement end when it is punctuation with bSpeart set.
    static bool endsWithStatementEnd(const PageCollection& page) {
        auto p = std::get_if<std::shared_ptr<clsPunctuation>>(&page[page.size() - 2]);
        return p && (*p)->bSpeart();
    }
    clsFileExp pager_;
    QString t_;
};

}  // namespace

// Per the case comments, the first page ends at the sixth statement end once it holds more than
// 300 items, and a later page once it holds more than 240.
TEST_F(Pager, PagesEndAtTheSixthStatementEndAfterEnoughItems) {
    // "a " 400 times is 800 items; adding "a.b.c.d.e." makes 810. With only five ends, it all
    // stays on one page.
    const struct { const char* name; QString text; QList<int> pageItems; } cases[] = {
        {"five ends, long", QString(400, u'a').replace(u'a', QStringLiteral("a ")) + QStringLiteral("a.b.c.d.e."), {810}},
        // 320 items before the first end: page 1 ends at the sixth end (item 332).
        {"first page over 300", QStringLiteral("x ").repeated(160) + QStringLiteral("a.b.c.d.e.f.g.h."), {332, 4}},
        // page 2 needs more than 240 items: 250 items then six ends.
        {"later page over 240",
         QStringLiteral("x ").repeated(160) + QStringLiteral("a.b.c.d.e.f.") + QStringLiteral("y ").repeated(125) +
             QStringLiteral("a.b.c.d.e.f.g."),
         {332, 262, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsDocument doc;
        QString input = c.text;
        doc.ProcessFiletoWord(input);
        clsFileExp pager;
        pager.Init(&doc);
        QList<int> sizes;
        // Pages are fetched until the pager returns null or an empty page.
        for (auto page = pager.getNextWordList(t_); page && !page->empty(); page = pager.getNextWordList(t_)) {
            sizes << items(*page);
            // Every page but the last must stop on a statement end.
            if (sizes.size() < c.pageItems.size()) {
                EXPECT_TRUE(endsWithStatementEnd(*page));
            }
        }
        EXPECT_EQ(sizes, c.pageItems);
    }
}

TEST_F(Pager, ShortDocumentPastTheEndAndBack) {
    // The double space gives two space tokens: Hi, SP, SP, there, ",", SP, you, ".", SP, "(", x,
    // ")".
    tokenize(QStringLiteral("Hi  there, you. (x)"));  // 12 tokens
    auto first = pager_.getNextWordList(t_);
    ASSERT_TRUE(first);
    EXPECT_EQ(items(*first), 12);
    EXPECT_EQ(text(*first), QStringLiteral("Hi  there, you. (x)"));
    EXPECT_EQ(t_, text(*first));
    // Moving past the last page first returns an empty, non-null page and advances the state to 2.
    // The empty page is not cached.
    auto empty = pager_.getNextWordList(t_);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(pager_.CurStateNumber(), 2);
    EXPECT_EQ(pager_.cachedPages(), 1);
    // A further move forward returns null and leaves the state at 2.
    EXPECT_FALSE(pager_.getNextWordList(t_));
    EXPECT_EQ(pager_.CurStateNumber(), 2);
    EXPECT_EQ(pager_.getPrevWordList(t_), first);
    EXPECT_EQ(pager_.CurStateNumber(), 1);
    // Going back from the first page stays on it.
    EXPECT_EQ(pager_.getPrevWordList(t_), first);
    EXPECT_EQ(pager_.CurStateNumber(), 1);
}

TEST_F(Pager, CachedPagesComeBackAsTheSameObjects) {
    tokenize(QStringLiteral("a. ").repeated(400));
    int built = 0;
    // Replacing GetStatement counts the pages the pager builds. The count stays at 2 after the
    // later moves, so back, forward and top are served from the cache as the same objects.
    pager_.GetStatement = [&](const QString&, PageCollection&) { ++built; };
    auto p1 = pager_.getTopWordList(t_);
    auto p2 = pager_.getNextWordList(t_);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(pager_.getPrevWordList(t_), p1);
    EXPECT_EQ(pager_.getNextWordList(t_), p2);
    EXPECT_EQ(pager_.getTopWordList(t_), p1);
    EXPECT_EQ(built, 2);
}

TEST_F(Pager, PageTextAndItemKinds) {
    // Seven tokens: The, SP, SP, cat, LF, 中 and ".".
    tokenize(QStringLiteral("The  cat\n中."));
    PageCollection page;
    EXPECT_EQ(doc_.Top5Statement(page), QStringLiteral("The  cat\n中."));
    ASSERT_EQ(page.size(), 7u);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<clsStoryWord>>(page[0]));
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<clsPunctuation>>(page[1]));
    // After a full page of a short document, the cursor sits one past the last token.
    EXPECT_EQ(doc_.PageCursor, doc_.Count() + 1);
    auto the = std::get<std::shared_ptr<clsStoryWord>>(page[0]);
    // "The" starts with its meaning hidden.
    EXPECT_TRUE(the->bHideChinese);
    EXPECT_EQ(the->lpsId, 1);
    EXPECT_EQ(the->StoryWordid, 1);
    EXPECT_EQ(doc_.tables().story.size(), 3u);
}

TEST_F(Pager, TheStartsHiddenWhateverItsStoredChoice) {
    tokenize(QStringLiteral("the."));
    PageCollection page;
    doc_.Top5Statement(page);
    doc_.StoryWordModify_HideChinese(1, false);
    // Rewinding the cursor to 0 makes the next Top5Statement rebuild the page from the start.
    doc_.PageCursor = 0;
    PageCollection again;
    doc_.Top5Statement(again);
    EXPECT_TRUE(std::get<std::shared_ptr<clsStoryWord>>(again[0])->bHideChinese);
}

TEST(NovelTemp, XmlPathFollowsTheDocumentPath) {
    QTemporaryDir dir;
    clsNovelTemp holder;
    holder.Document().sQDWFileName = dir.filePath(QStringLiteral("book.qdw"));
    // SaveToXML takes the XML path from the document path with the extension replaced by ".XML",
    // and writes the file there.
    EXPECT_TRUE(holder.SaveToXML());
    EXPECT_EQ(holder.Document().sXMLFileName, dir.filePath(QStringLiteral("book.XML")));
    EXPECT_TRUE(QFile::exists(holder.Document().sXMLFileName));
}
