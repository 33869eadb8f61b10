/*
 * Tests tagging with a small hand-built lexicon and rules, the saved word class file, and the real
 * data file. tokens cuts a text into words and single characters, and tagged runs tagTokens on
 * those tokens and keeps only the words with their tags. The first two tests share smallTagger's
 * lexicon and four context rules. The file test saves and reloads a tagger, compares the tagging,
 * then overwrites the file with damaged content and expects load to fail with a message that gives
 * the bad line. The real-data test skips when the built file is absent.
 */
#include "wordclass/Tagger.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wordclass;

namespace {

// Tokens as the reader cuts a text: words (letters, digits, inner apostrophes) and every other
// character alone, spaces and line ends included.
QStringList tokens(const QString& text) {
    QStringList out;
    QString word;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // An apostrophe joins a word only once a word has begun and a letter follows. So "don't"
        // stays one token, while a quotation mark before or after a word becomes its own token.
        const bool inner = c == u'\'' && !word.isEmpty() && i + 1 < text.size() && text[i + 1].isLetter();
        if (c.isLetterOrNumber() || inner) {
            word += c;
            continue;
        }
        // Each character outside a word ends the current word and becomes its own token, spaces
        // and line ends included.
        if (!word.isEmpty()) out << word;
        word.clear();
        out << QString(c);
    }
    // A text that ends inside a word has no following character to flush it.
    if (!word.isEmpty()) out << word;
    return out;
}

// "I/PRP saw/VBD": each word with its tag.
QString tagged(const Tagger& tagger, const QString& text) {
    const QStringList t = tokens(text);
    const std::vector<QByteArray> tags = tagger.tagTokens(t);
    QStringList out;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i].front().isLetterOrNumber()) out << t[i] + u'/' + QString::fromLatin1(tags[size_t(i)]);
    return out.join(u' ');
}

Tagger smallTagger() {
    Tagger t;
    const struct {
        const char* word;
        QList<QByteArray> tags;
    } lexicon[] = {
        {"a", {"DT"}},          {"the", {"DT"}},       {"saw", {"VBD", "NN"}}, {"I", {"PRP"}},
        {"it", {"PRP"}},        {"will", {"MD", "NN"}}, {"rain", {"NN", "VB"}}, {"his", {"PRP$"}},
        {"May", {"NNP", "MD"}}, {"in", {"IN"}},        {"come", {"VB"}},       {"chapter", {"NN"}},
        {"do", {"VBP", "VB"}},  {".", {"."}},          {"?", {"."}},
        {"Images", {"NNP"}},    {"images", {"NNS"}},   {"of", {"IN"}},         {"John", {"NNP"}},
        {"john", {"NN"}},
    };
    for (const auto& w : lexicon) t.addWord(QString::fromLatin1(w.word), w.tags);
    QString error;
    for (const char* rule : {"VBD NN PREV-TAG DT", "* VB PREV-TAG MD", "MD NN PREV-TAG PRP$|DT",
                             "NNP MD PREV-TAG START NEXT-TAG PRP"})
        EXPECT_TRUE(t.addRule(QString::fromLatin1(rule), error)) << error.toStdString();
    return t;
}

}  // namespace

TEST(Tagger, RulesChangeTagsByContext) {
    const Tagger t = smallTagger();
    const struct {
        const char* text;
        const char* tagged;
    } cases[] = {
        {"I saw a saw.", "I/PRP saw/VBD a/DT saw/NN"},
        {"It will rain.", "It/PRP will/MD rain/VB"},
        {"in his will", "in/IN his/PRP$ will/NN"},
        {"May I come in?", "May/MD I/PRP come/VB in/IN"},
        {"in May.", "in/IN May/NNP"},
        // Only to a tag the lexicon lists: "the" after a modal stays a determiner.
        {"it will the rain", "it/PRP will/MD the/DT rain/NN"},
        // A sentence ends at its mark and at a blank line, not at a line end inside it.
        {"a saw. saw", "a/DT saw/NN saw/VBD"},
        {"a\n\nsaw", "a/DT saw/VBD"},
        {"a\nsaw", "a/DT saw/NN"},
        // Quotation marks stand outside the word order.
        {"a \"saw\"", "a/DT saw/NN"},
        // Unknown words: a name inside a sentence, a number, a noun; contractions by their stem.
        {"the Zork saw 1811 zorks", "the/DT Zork/NNP saw/VBD 1811/CD zorks/NN"},
        {"Zork don't", "Zork/NN don't/VBP"},
        // A capital that opens a sentence: a name where the text writes the word so inside a
        // sentence too, a common word where it writes it in small letters.
        {"Images of a saw. I saw images.", "Images/NNS of/IN a/DT saw/NN I/PRP saw/VBD images/NNS"},
        {"John saw a saw. I saw John.", "John/NNP saw/VBD a/DT saw/NN I/PRP saw/VBD John/NNP"},
        // Roman numerals that number a chapter; a pronoun elsewhere.
        {"CHAPTER III. CHAPTER I. I saw", "CHAPTER/NN III/LS CHAPTER/NN I/LS I/PRP saw/VBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(tagged(t, QString::fromUtf8(c.text)), QString::fromUtf8(c.tagged)) << c.text;
}

TEST(Tagger, FileRoundTripAndDamage) {
    QTemporaryDir dir;
    const Tagger t = smallTagger();
    // London is added only to the saved copy. Comparing the result with t checks that the file
    // keeps the tagging, and properSenses checks that it keeps the entry.
    const QString path = dir.filePath(Tagger::fileName());
    QString error;
    Tagger proper = t;
    proper.addProperEntry(QStringLiteral("London"));
    ASSERT_TRUE(proper.save(path, error)) << error.toStdString();
    const std::optional<Tagger> loaded = Tagger::load(path, error);
    ASSERT_TRUE(loaded) << error.toStdString();
    EXPECT_EQ(tagged(*loaded, QStringLiteral("May I come in? I saw a saw.")),
              tagged(t, QStringLiteral("May I come in? I saw a saw.")));
    // A capitalized spelling with no entry of its own gets the small-letter word's tags, in the
    // lexicon's order.
    EXPECT_EQ(loaded->tagsOf(QStringLiteral("Saw")), (QList<QByteArray>{"VBD", "NN"}));
    EXPECT_TRUE(loaded->properSenses(QStringLiteral("London")));
    // May's lexicon entry lists NNP, but May was never added as a proper entry, so it has no
    // proper senses.
    EXPECT_TRUE(loaded->properSenses(QStringLiteral("MAY")) == false);

    // The ":n:" prefix in each expected message is the number of the bad line in the file. The
    // last case is a file cut off in the middle of a line.
    const struct {
        const char* content;
        const char* error;
    } damaged[] = {
        {"", "not a word class file"},
        {"word\tNN\n", "not a word class file"},
        {"tarnlow word classes 2\nR\tNN VB PREV-COLOUR red\n", ":2: unknown condition PREV-COLOUR"},
        {"tarnlow word classes 2\nT\tNN\nW\tsaw\tNN\nX\tjunk\n", ":4: not a word class line"},
        {"tarnlow word classes 2\nT\tNN\nW\tcat\tNN\nW\tsa", ":4: not a word class line"},  // cut short
    };
    for (const auto& d : damaged) {
        QFile f(path);
        // Truncate removes the previous case's longer content, so only this case's bytes are read.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(d.content);
        f.close();
        // The error is cleared so that the check sees only this load's message.
        error.clear();
        EXPECT_FALSE(Tagger::load(path, error)) << d.content;
        EXPECT_TRUE(error.contains(QLatin1String(d.error))) << error.toStdString();
    }
    EXPECT_FALSE(Tagger::load(dir.filePath(QStringLiteral("absent")), error));
}

// The word class file that set-up builds from the real lexicon and rules.
TEST(Tagger, RealDataTellsUsesApart) {
    // WORD_DIR comes from the build. The file exists only after set-up has built it from the real
    // lexicon and rules.
    const QString path = QStringLiteral(WORD_DIR "/") + Tagger::fileName();
    if (!QFile::exists(path)) GTEST_SKIP() << path.toStdString() << " is missing: run scripts/setup.sh";
    QString error;
    const std::optional<Tagger> t = Tagger::load(path, error);
    ASSERT_TRUE(t) << error.toStdString();
    using enum WordUse;
    const struct {
        const char* text;
        const char* word;  // its first occurrence in the text
        WordUse use;
    } cases[] = {
        {"She saw him yesterday.", "saw", Verb},
        {"He cut the board with a saw.", "saw", Noun},
        {"I felt tired.", "felt", Verb},
        {"They found the house empty.", "found", Verb},
        {"She left the room.", "left", Verb},
        {"Turn to the left.", "left", Noun},
        {"He raised his left hand.", "left", Adjective},
        {"The sun rose slowly.", "rose", Verb},
        {"She gave him a red rose.", "rose", Noun},
        {"It will rain tomorrow.", "will", Auxiliary},
        {"She married against her will.", "will", Noun},
        {"It will rain tomorrow.", "rain", Verb},
        {"You can go now.", "can", Auxiliary},
        {"He opened a can of beans.", "can", Noun},
        {"May I come in?", "May", Auxiliary},
        {"They married in May.", "May", Name},
        {"You might be right.", "might", Auxiliary},
        {"He pushed with all his might.", "might", Noun},
        {"I like tea.", "like", Verb},
        {"He is like his father.", "like", Preposition},
        {"Close the door.", "Close", Verb},
        {"She is a close friend.", "close", Adjective},
        {"It was the last day.", "last", Adjective},
        {"The rain will not last.", "last", Verb},
        {"Light the fire.", "Light", Verb},
        {"The light was bright.", "light", Noun},
        {"It is very cold.", "cold", Adjective},
        {"She has a bad cold.", "cold", Noun},
        {"She sings well.", "well", Adverb},
        {"He did not mind.", "mind", Verb},
        {"The boat came too close.", "close", Adjective},
        {"It fell on dry leaves.", "leaves", Noun},
        {"She looked up, and the fall was over.", "up", Adverb},
        {"She looked up, and the fall was over.", "over", Adverb},
        {"It was late as it turned a corner.", "as", Conjunction},
        {"She came as a friend.", "as", Preposition},
        {"She said nothing.", "said", Verb},
        {"I thought so.", "thought", Verb},
        {"A thought came to me.", "thought", Noun},
    };
    for (const auto& c : cases) {
        const QStringList words = tokens(QString::fromUtf8(c.text));
        const std::vector<QByteArray> tags = t->tagTokens(words);
        // indexOf matches whole tokens exactly, letter case included, so "Close" and "close" are
        // separate cases.
        const qsizetype at = words.indexOf(QString::fromUtf8(c.word));
        ASSERT_GE(at, 0) << c.text;
        const QList<WordUse>& uses = usesOfTag(tags[size_t(at)]);
        // Only the tag's preferred use counts, which is the one fittingMeaning tries first. A tag
        // that merely allows the use further down its list fails the case.
        const bool fits = !uses.isEmpty() && uses.front() == c.use;
        EXPECT_TRUE(fits) << c.text << ": " << c.word << " tagged " << tags[size_t(at)].toStdString();
    }
}
