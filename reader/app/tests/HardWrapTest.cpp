// Hard-wrapped texts become paragraphs again; breaks that mean something stay.
#include "reader/app/HardWrap.h"
#include "reader/app/TextInput.h"

#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The same paragraph twice. wrappedParagraph is broken into four CRLF lines. joinedParagraph is
// what reflowing must give: each line break becomes one space and nothing else changes.
const QString wrappedParagraph = QStringLiteral(
    "Alice was beginning to get very tired of sitting by her sister on the\r\n"
    "bank, and of having nothing to do: once or twice she had peeped into the\r\n"
    "book her sister was reading, but it had no pictures or conversations in\r\n"
    "it, 'and what is the use of a book,' thought Alice.");
const QString joinedParagraph = QStringLiteral(
    "Alice was beginning to get very tired of sitting by her sister on the "
    "bank, and of having nothing to do: once or twice she had peeped into the "
    "book her sister was reading, but it had no pictures or conversations in "
    "it, 'and what is the use of a book,' thought Alice.");

// Joins with CRLF so that whole cases use the same line ends as wrappedParagraph. An empty QString
// entry yields a blank line, which separates paragraphs.
QString lines(const QStringList& l) { return l.join(QStringLiteral("\r\n")); }

}  // namespace

TEST(HardWrap, WrappedParagraphsAreJoinedAndMeaningfulBreaksStay) {
    // Each line starts with four spaces. The second case puts this verse right after a wrapped
    // paragraph with no blank line between, and expects its lines kept, so indentation alone ends
    // a paragraph.
    const QString verse = QStringLiteral("    How doth the little crocodile\r\n    Improve his shining tail,");
    // Each case feeds text to reflowed and compares the result with expected. In the hyphen case
    // the break after "waistcoat-" disappears with no space added, while the other breaks become
    // spaces.
    const struct {
        const char* name;
        QString text, expected;
    } cases[] = {
        {"paragraphs and a heading", lines({QStringLiteral("CHAPTER I. Down the Rabbit-Hole"), {}, wrappedParagraph, {}, wrappedParagraph}),
         lines({QStringLiteral("CHAPTER I. Down the Rabbit-Hole"), {}, joinedParagraph, {}, joinedParagraph})},
        {"indented verse keeps its lines", lines({wrappedParagraph, verse, {}, wrappedParagraph}),
         lines({joinedParagraph, verse, {}, joinedParagraph})},
        {"a word broken at its hyphen", lines({wrappedParagraph, {}, QStringLiteral(
             "never before seen a rabbit with either a waistcoat-pocket, or a waistcoat-\r\n"
             "pocket and a watch, and burning with curiosity, she ran across the field\r\n"
             "after it.")}),
         lines({joinedParagraph, {}, QStringLiteral(
             "never before seen a rabbit with either a waistcoat-pocket, or a waistcoat-"
             "pocket and a watch, and burning with curiosity, she ran across the field after it.")})},
        // One paragraph per line: no width to speak of, nothing changes.
        {"not wrapped", lines({joinedParagraph, joinedParagraph + joinedParagraph, QStringLiteral("Short."), joinedParagraph}),
         lines({joinedParagraph, joinedParagraph + joinedParagraph, QStringLiteral("Short."), joinedParagraph})},
        {"a list of short lines", lines({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")}),
         lines({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")})},
        {"empty", QString(), QString()},
    };
    // Comparing std::string values makes a failure print both texts, with the case name after
    // them.
    for (const auto& c : cases) EXPECT_EQ(textinput::reflowed(c.text).toStdString(), c.expected.toStdString()) << c.name;
}

TEST(HardWrap, BothNovelsAreHardWrappedAndAlicesFirstParagraphIsOneLine) {
    for (const char* book : {"alice-in-wonderland.txt", "pride-and-prejudice.txt"}) {
        QString text, error;
        // SHARED_DATA_DIR is a macro pasted in as a string literal. readText reports a failure
        // through its error argument, which is printed if the assertion fails.
        ASSERT_TRUE(textinput::readText(QStringLiteral(SHARED_DATA_DIR "/books/") + QLatin1String(book), text, error)) << error.toStdString();
        EXPECT_TRUE(textinput::isHardWrapped(text)) << book;
        const QString flowed = textinput::reflowed(text);
        const auto written = [](const QString& t) {
            qsizetype n = 0;
            // Splitting on '\n' leaves the '\r' of CRLF on each line. trimmed() removes it, so a
            // line holding only that or spaces counts as blank.
            for (QStringView line : QStringView(t).split(u'\n')) n += !line.trimmed().isEmpty();
            return n;
        };
        // Reflowing must at least halve the non-blank lines. For example, one four-line paragraph
        // becomes one line.
        EXPECT_LT(written(flowed), written(text) / 2) << book;
        const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        // With all whitespace removed the texts must be identical, so reflowing may not add or
        // drop hyphens or any other character.
        EXPECT_EQ(letters(flowed), letters(text)) << book << ": only line ends and spaces change";
    }
    QString alice, error;
    ASSERT_TRUE(textinput::readText(QStringLiteral(SHARED_DATA_DIR "/books/alice-in-wonderland.txt"), alice, error));
    // Passes only if the break between "on the" and "bank" became a single space.
    EXPECT_TRUE(textinput::reflowed(alice).contains(QStringLiteral("on the bank, and of having nothing to do")));
}
