// The tokenizer: which tokens a text gives, across chunk boundaries, and its progress texts.
#include "ReaderFixture.h"

namespace {

// Tokens as "text[kind]" joined by "|", with spaces, CR and LF spelled out.
QString tokens(const clsDocument& doc) {
    // Tokens are 1-based. Kind 0 covers letter and digit runs, kind 1 marks such as . , ; ? ! :
    // and 。, and kind 2 every other kept character, including spaces, CR, LF and CJK characters.
    QStringList out;
    for (qint32 i = 1; i <= doc.Count(); ++i) {
        QString v = doc.SearialValue(i);
        v.replace(u' ', QStringLiteral("SP")).replace(u'\r', QStringLiteral("CR")).replace(u'\n', QStringLiteral("LF"));
        out << QStringLiteral("%1[%2]").arg(v).arg(doc.enType(i));
    }
    return out.join(u'|');
}

// Needs only the fixture's document; no dictionary is connected.
class Tokenizer : public ReaderFixture {};

}  // namespace

// Per the expected strings: an apostrophe inside a word stays in it, but one after a final "s" or
// at either end of a word stands alone. #, `, ^, &, * and | are dropped without a token. A
// non-ASCII letter such as ï splits the word. An emoji is one token.
TEST_F(Tokenizer, ExamplesAndCharacterClasses) {
    const struct { const char* text; const char* expected; } cases[] = {
        {"Don't stop.", "Don't[0]|SP[2]|stop[0]|.[1]"},
        {"dogs' toys", "dogs[0]|'[2]|SP[2]|toys[0]"},
        {"'Hi'", "'[2]|Hi[0]|'[2]"},
        {"3.14", "3[0]|.[1]|14[0]"},
        {"well-known", "well[0]|-[2]|known[0]"},
        {"a#b", "a[0]|b[0]"},
        {"中文", "中[2]|文[2]"},
        {"\r\n", "CR[2]|LF[2]"},
        {"a`#^&*|b", "a[0]|b[0]"},
        {"x_y~z\tw", "x[0]|_[2]|y[0]|~[2]|z[0]|\t[2]|w[0]"},
        {"It's\n", "It's[0]|LF[2]"},
        {"can'\nt", "can'[0]|LF[2]|t[0]"},
        {"a;b?c!d,e:f", "a[0]|;[1]|b[0]|?[1]|c[0]|![1]|d[0]|,[1]|e[0]|:[1]|f[0]"},
        {"好。", "好[2]|。[1]"},
        {"(x)[y]{z}<>%$@\\/\"+=", "([2]|x[0]|)[2]|[[2]|y[0]|][2]|{[2]|z[0]|}[2]|<[2]|>[2]|%[2]|$[2]|@[2]|\\[2]|/[2]|\"[2]|+[2]|=[2]"},
        {"'", "'[2]"},
        {"''a", "'[2]|'[2]|a[0]"},
        {"naïve", "na[0]|ï[2]|ve[0]"},
        {"a😀b", "a[0]|😀[2]|b[0]"},
    };
    // Reuses `doc_`; each run replaces the previous token sequence.
    for (const auto& c : cases) {
        tokenize(QString::fromUtf8(c.text));
        EXPECT_EQ(tokens(doc_), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST_F(Tokenizer, TokensShareThePoolAndWordsIgnoreCase) {
    tokenize(QStringLiteral("The the THE."));
    // The value pool stores each distinct spelling once after index 0. "The", " ", "the", "THE"
    // and "." give 5 values for 6 tokens.
    EXPECT_EQ(doc_.tables().values.size(), 1u + 5);  // The, SP, the, THE, .
    // Case is ignored for English rows, so all three spellings share row 1, which keeps the first
    // spelling.
    EXPECT_EQ(doc_.thisEnglishCount(), 1);
    EXPECT_EQ(doc_.getValue(doc_.tables().english[1].value), QStringLiteral("The"));
    for (qint32 i : {1, 3, 5}) EXPECT_EQ(doc_.tables().serial[size_t(i)].english, 1);
    // Serial row 2 is the space, which links to no English row.
    EXPECT_EQ(doc_.tables().serial[2].english, 0);
    EXPECT_TRUE(doc_.IsNewFile);
    EXPECT_TRUE(doc_.IsDerty);
}

// Chunks are 2000 characters long. With pad 1997, "ab'c" puts the apostrophe at 2000, the chunk's
// last character, so the word ends there. With pad 1998, the apostrophe falls at 2001 and the word
// stays whole.
TEST_F(Tokenizer, ChunkBoundaries) {
    // A word across the boundary stays one word; an apostrophe closing a chunk ends the word.
    // Positions below count from 1; chunk 0 ends at character 2000.
    const struct { qsizetype pad; QString tail; QString lastTokens; } cases[] = {
        {1998, QStringLiteral("abcd"), QStringLiteral("SP[2]|abcd[0]")},
        {1997, QStringLiteral("ab'c"), QStringLiteral("SP[2]|ab[0]|'[2]|c[0]")},    // apostrophe at 2000
        {1998, QStringLiteral("ab'c"), QStringLiteral("SP[2]|ab'c[0]")},          // apostrophe at 2001
        {1998, QStringLiteral("a'b"), QStringLiteral("SP[2]|a[0]|'[2]|b[0]")},    // apostrophe at 2000
        {1996, QStringLiteral("ab'c"), QStringLiteral("SP[2]|ab'c[0]")},          // apostrophe at 1999
    };
    for (const auto& c : cases) {
        tokenize(QString(c.pad, u' ') + c.tail);
        // On failure, prints the last 40 characters of the token string.
        EXPECT_TRUE(tokens(doc_).endsWith(c.lastTokens)) << tokens(doc_).right(40).toStdString();
    }
}

TEST_F(Tokenizer, SurrogatePairAcrossAChunkBoundaryStaysOneToken) {
    // The emoji's two UTF-16 units sit at positions 2000 and 2001. It must stay one token between
    // the run of x's and "y", giving three tokens.
    tokenize(QString(1999, u'x') + QStringLiteral("😀y"));
    EXPECT_EQ(doc_.Count(), 3);
    EXPECT_EQ(doc_.SearialValue(2), QStringLiteral("😀"));
}

TEST_F(Tokenizer, ProgressTexts) {
    const QString step = QStringLiteral("第一步:正在处理、分类单词  ");
    // The number of reports follows the case comments' n, and the percentage can pass 100, as the
    // 5000-character case shows.
    const struct { qsizetype length; int yields; QStringList expected; } cases[] = {
        {0, 1, {}},
        {1000, 1, {}},                               // n = 0
        {1001, 2, {step + "50%", step + "100%"}},    // n = 1: chunk 0 short, chunk 1 empty
        {5000, 3, {step + "50%", step + "100%", step + "125%"}},  // n = round(2.5) = 2
    };
    for (const auto& c : cases) {
        label_.texts.clear();
        int yields = 0;
        doc_.setYield([&] { ++yields; });
        tokenize(QString(c.length, u'a'));
        EXPECT_EQ(label_.texts, c.expected) << c.length;
        EXPECT_EQ(yields, c.yields) << c.length;
    }
}

// The second run replaces the tokens but not the English rows: "one", "two" and "three" stay, and
// "four" becomes the fourth.
TEST_F(Tokenizer, RunningAgainRestartsTheSequence) {
    tokenize(QStringLiteral("one two three"));
    tokenize(QStringLiteral("four"));
    EXPECT_EQ(doc_.Count(), 1);
    EXPECT_EQ(doc_.SearialValue(1), QStringLiteral("four"));
    EXPECT_EQ(doc_.thisEnglishCount(), 4);
}
