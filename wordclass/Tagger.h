#pragma once
// A part-of-speech tagger: every word starts with its most frequent tag from a lexicon, then
// context rules in order change a tag where its neighbours say otherwise ("a saw", "I saw",
// "it will rain", "in May" against "May I"). A rule changes a known word only to a tag the
// lexicon lists for it. Tags are the Penn Treebank's.
#include "wordclass/Lexicon.h"
#include "wordclass/WordUse.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace wordclass {

// Where each sentence of a token stream (as the reader cuts a text) starts and ends: at ".",
// "!", "?" (not after a title: "Mr. Bennet") and at a blank line. Spaces, line ends, quotation
// marks and brackets stand outside every sentence. Each sentence is the indexes of its tokens.
std::vector<std::vector<qsizetype>> sentencesOf(const QStringList& tokens);

class Tagger {
public:
    Tagger();
    // The file the dictionary build writes beside the word libraries.
    static QString fileName() { return QStringLiteral("wordclass.txt"); }
    // Reads a word class file; nothing, with the reason, when it cannot be read or is damaged.
    // Lines after the header: "T<TAB>TAG TAG..." (the tags in use), "R<TAB>rule", then the
    // sorted sections "P<TAB>word" (addProperEntry) and "W<TAB>word<TAB>TAG TAG...", in the
    // words' UTF-8 byte order. The sections are looked up where they stand, not read ahead.
    static std::optional<Tagger> load(const QString& path, QString& error);
    // The same from the file's bytes, which the tagger keeps; `path` names them in errors.
    static std::optional<Tagger> fromBytes(const QByteArray& data, const QString& path, QString& error);
    // Writes the file whole or not at all.
    bool save(const QString& path, QString& error) const;

    // A word's tags, its most frequent use first; a second call replaces the first.
    void addWord(const QString& word, const QList<QByteArray>& tags);
    // "FROM TO CONDITION VALUE [CONDITION VALUE]...": FROM may be "*" (any tag), FROM and a
    // VALUE may list alternatives with "|" ("DT|PRP$"), and START / END stand for the
    // sentence's edges. A rule whose conditions all look at the word's own form applies to
    // words the lexicon does not know.
    bool addRule(const QString& text, QString& error);

    // The tags of a word: its own spelling, else in lower case; empty when unknown.
    QList<QByteArray> tagsOf(const QString& word) const;
    // The uses of a word's tags in lexicon order, each once; a proper noun counts as a noun.
    QList<WordUse> useOrder(const QString& word) const;
    // Whether a proper noun's dictionary senses are the name's own: the dictionary's entry is
    // spelt as a name (London, April), or the lower-case word is also used as one (may: May).
    bool properSenses(const QString& word) const;
    // Marks a word whose dictionary entry is spelt as a name.
    void addProperEntry(const QString& word) { properEntries_.insert(word); }

    // Tags for tokens as the reader cuts a text: words, punctuation, spaces and line ends.
    // Sentences end at ".", "!", "?" (not after a title: "Mr. Bennet") and blank lines; spaces,
    // line ends, quotation marks and brackets get an empty tag and stand outside the context. A
    // Roman numeral after "chapter", "book", "part" or "volume" is tagged "LS".
    std::vector<QByteArray> tagTokens(const QStringList& tokens) const;
    // The lexicon's entries of the words met so far, by spelling: a caller that tags a page
    // piece by piece keeps them between the pieces and looks each word up once.
    using Entries = QHash<QString, QByteArray>;
    std::vector<QByteArray> tagTokens(const QStringList& tokens, Entries& met) const;

    // Words added and rules; a file's sorted sections are not counted.
    qsizetype wordCount() const { return lexicon_.size(); }
    qsizetype ruleCount() const { return qsizetype(rules_.size()); }

private:
    using TagSet = quint64;  // a bit per tag id; the last two stand for the sentence's edges
    struct Condition {
        int test;           // what it looks at (Tagger.cpp)
        TagSet tags = 0;    // any of them
        QStringList words;  // lower case, any of them
        bool yes = true;
    };
    struct Rule {
        TagSet from = 0;  // any of them; none: any tag
        int to = 0;
        std::vector<Condition> when;
        QString text;
        // A rule that looks at the word's own form alone ("ends with -ing") guesses the tag of a
        // word the lexicon does not know; a known word keeps its entry ("evening" stays a noun).
        bool lexical = true;
    };
    struct Item;

    int tagId(const QByteArray& name);
    QByteArray lexiconEntry(const QString& word) const;
    struct Spelling;
    QByteArray entryFor(const QString& word, const QString& lower, bool sentenceStart, const Spelling& spelling,
                        int& initial, QHash<QString, QByteArray>& seen) const;
    void tagSentence(std::vector<Item>& items) const;
    bool holds(const Condition& c, const std::vector<Item>& items, qsizetype i) const;

    QList<QByteArray> tagNames_;
    QHash<QByteArray, int> tagIds_;
    Lexicon lexicon_;  // word -> its tags' ids, one byte each
    QSet<QString> properEntries_;
    SortedLines properLines_;  // the file's "P" lines
    std::vector<Rule> rules_;
};

}  // namespace wordclass
