// Searching from the search box: the four match modes in both languages, a search that finds
// nothing, and hostile texts that must come back as a result or an empty one.
#include "BrowserFixture.h"

#include <QTextDocument>

namespace {

// The expected root must be in the tree and the absent root must not.
struct ModeCase {
    const char* text;
    const char* match;
    const char* expectedRoot;  // a word the result tree must list
    const char* absentRoot;    // one it must not
};

}  // namespace

// Each match mode is tried once in English and once in Chinese. For example, "arf" with
// rightinclude must find wharf but not abandon.
TEST_F(BrowserFixture, TheFourMatchModesInBothLanguages) {
    const ModeCase cases[] = {
        {"quay", "equ", "quay", "wharf"},
        {"wh", "leftinclude", "wharf", "quay"},
        {"arf", "rightinclude", "wharf", "abandon"},
        {"bando", "include", "abandon", "cat"},
        {"码头", "equ", "码头", "停泊处"},
        {"瓷", "leftinclude", "瓷器", "中国"},
        {"泊处", "rightinclude", "停泊处", "码头"},
        {"制", "include", "瓷制品", "瓷器"},
    };
    for (const ModeCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        search(text, c.match);
        const QStringList found = roots();
        EXPECT_TRUE(found.contains(QString::fromUtf8(c.expectedRoot))) << c.text << " " << c.match;
        EXPECT_FALSE(found.contains(QString::fromUtf8(c.absentRoot))) << c.text << " " << c.match;
        // The report page shows the searched text for every mode.
        EXPECT_TRUE(window_->report()->shownText().contains(text)) << c.text;
        // Status pane 2 reports a completed search.
        EXPECT_EQ(window_->statusText(2), QStringLiteral("Search And Refsh Ok.")) << c.text;
    }
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'\n').toStdString();
}

TEST_F(BrowserFixture, TheLanguageFollowsTheFirstCharacterOrTheChosenButton) {
    // 1 marks English and 0 marks Chinese. A text starting with a digit counts as English, and
    // mixed text follows its first character.
    EXPECT_EQ(window_->languageCode(QStringLiteral("quay")), 1);
    EXPECT_EQ(window_->languageCode(QStringLiteral("1st")), 1);
    EXPECT_EQ(window_->languageCode(QStringLiteral("码头 quay")), 0);
    // A chosen direction overrides the first character either way.
    window_->toolAction(QStringLiteral("chtoeng"))->setChecked(true);
    EXPECT_EQ(window_->languageCode(QStringLiteral("quay")), 0);
    window_->toolAction(QStringLiteral("engtoch"))->setChecked(true);
    EXPECT_EQ(window_->languageCode(QStringLiteral("码头")), 1);
}

TEST_F(BrowserFixture, ASearchWithNoResultClearsTheTree) {
    search(QStringLiteral("quay"));
    ASSERT_EQ(roots(), QStringList{QStringLiteral("quay")});
    search(QStringLiteral("zzqxv"), "include");
    EXPECT_TRUE(roots().isEmpty());
    // Either spacing of the total is accepted.
    EXPECT_TRUE(window_->report()->shownText().contains(QStringLiteral("Total  0")) ||
                window_->report()->shownText().contains(QStringLiteral("Total 0")));
    EXPECT_TRUE(messages_.texts().isEmpty());
}

TEST_F(BrowserFixture, ABlankSearchOnlyBlanksTheReport) {
    search(QStringLiteral("quay"));
    search(QStringLiteral("   "));
    // A blank search leaves the previous tree but empties the report.
    EXPECT_EQ(roots(), QStringList{QStringLiteral("quay")});
    EXPECT_TRUE(window_->report()->shownText().trimmed().isEmpty());
}

// Whatever is typed: a result or an empty one, the text shown as text, and the dictionary
// still answering afterwards.
TEST_F(BrowserFixture, HostileSearchTextsNeverBreakTheDictionaryOrTheReport) {
    // Covers an empty text, 10000-character texts, quote and wildcard characters, markup, and
    // mixed scripts.
    const QString hostile[] = {
        QString(),
        QString(10000, u'a'),
        QString(10000, QChar(0x7801)),
        QStringLiteral("'; DROP TABLE EC_Map; --"),
        QStringLiteral("\" OR 1=1 OR \"a"),
        QStringLiteral("a%_*?[]\\"),
        QStringLiteral("<b>bold</b><script>alert(1)</script>&amp;"),
        QStringLiteral("<img src=x onerror=alert(1)>"),
        QStringLiteral("abc中文ʃæ🙂Ωж"),
        QStringLiteral("中<i>文</i>"),
    };
    // Every hostile text is tried in each of the four match modes.
    for (const char* match : {"equ", "leftinclude", "rightinclude", "include"}) {
        for (const QString& text : hostile) {
            search(text, match);
            const QString shown = window_->report()->shownText();
            // Only texts containing '<' are checked for markup; each must appear in the report as
            // plain text.
            if (text.contains(u'<')) {
                EXPECT_TRUE(shown.contains(text)) << match << " " << text.left(40).toStdString();
                // Nothing of the text became markup: no bold, italic or image in the page.
                const QString html = window_->report()->toHtml();
                EXPECT_FALSE(html.contains(QStringLiteral("<img"))) << text.toStdString();
                // Qt's toHtml writes bold as font-weight:700, so this style next to "bold" would
                // mean the tag was obeyed.
                EXPECT_FALSE(html.contains(QStringLiteral("font-weight:700;\">bold"))) << text.toStdString();
                EXPECT_FALSE(html.contains(QStringLiteral("font-style:italic;\">文"))) << text.toStdString();
            }
        }
    }
    EXPECT_TRUE(messages_.texts().isEmpty()) << messages_.texts().join(u'\n').toStdString();
    // After every hostile search, the dictionary still finds quay.
    search(QStringLiteral("quay"));
    EXPECT_EQ(roots(), QStringList{QStringLiteral("quay")});
}

// Typed as a user types: into the focused widget, with the main Return key or the keypad's Enter.
TEST_F(BrowserFixture, ReturnOrKeypadEnterTypedIntoTheSearchBoxSearchesOnce) {
    int searches = 0;
    // Counts Click signals, so a key that searched twice would show up in the total.
    QObject::connect(window_->searchBox(), &ctlSearch::Click, [&] { ++searches; });
    struct Case {
        const char* word;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    // The keypad Enter carries KeypadModifier, as a real keypad key does.
    for (const Case c : {Case{"quay", Qt::Key_Return, Qt::NoModifier}, Case{"wharf", Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(c.word);
        QWidget* typing = typingWidget();
        ASSERT_NE(typing, nullptr);
        // The focused widget may be a child inside the search box rather than the box itself.
        EXPECT_TRUE(window_->searchBox()->isAncestorOf(typing));
        QTest::keyClicks(typing, QLatin1String(c.word));
        EXPECT_EQ(window_->searchBox()->Text(), QLatin1String(c.word));
        QTest::keyClick(typing, c.key, c.modifiers);
        waitForSearch();
        EXPECT_EQ(roots(), QStringList{QLatin1String(c.word)});
    }
    // One search for each key press.
    EXPECT_EQ(searches, 2);
}

TEST_F(BrowserFixture, TheSearchBoxRemembersRecentSearchesOnceAndEnterSearchesOnce) {
    int searches = 0;
    QObject::connect(window_->searchBox(), &ctlSearch::Click, [&] { ++searches; });
    for (const char* word : {"quay", "wharf", "quay"}) search(QString::fromLatin1(word));
    EXPECT_EQ(searches, 3);
    // Searching quay a second time adds no new history entry. The list stays quay then wharf.
    EXPECT_EQ(window_->searchBox()->history(), (QStringList{QStringLiteral("quay"), QStringLiteral("wharf")}));
    search(QStringLiteral("  "));
    // A blank search adds nothing to the history.
    EXPECT_EQ(window_->searchBox()->history().size(), 2);
}
