/*
 * Maps the class spellings a dictionary writes and the tags a tagger gives onto WordUse values,
 * and picks which of a word's meanings an occurrence shows. useOfClass matches a trimmed class
 * text, with its brackets removed, against kClasses, and useOfMeaning first looks in the Chinese
 * gloss for a bracketed name marker. usesOfTag finds a tag in a static table whose lists put the
 * preferred use first, and fittingMeaning tries the meanings in that order. The tag predicates
 * compare exact tags, except isContentTag, which tests prefixes.
 */
#include "wordclass/WordUse.h"

#include <QRegularExpression>
#include <QString>

namespace wordclass {

namespace {

struct ClassName {
    const char* text;
    WordUse use;
};
// Every spelling of a class that the dictionary source writes.
constexpr ClassName kClasses[] = {
    {"n.", WordUse::Noun},          {"pl.", WordUse::Noun},         {"v.", WordUse::Verb},
    {"vt.", WordUse::Verb},         {"vi.", WordUse::Verb},         {"aux.", WordUse::Auxiliary},
    {"adj.", WordUse::Adjective},   {"a.", WordUse::Adjective},     {"adv.", WordUse::Adverb},
    {"ad.", WordUse::Adverb},       {"prep.", WordUse::Preposition}, {"conj.", WordUse::Conjunction},
    {"pron.", WordUse::Pronoun},    {"art.", WordUse::Determiner},  {"num.", WordUse::Numeral},
    {"int.", WordUse::Interjection}, {"interj.", WordUse::Interjection},
};

struct TagUses {
    const char* tag;
    QList<WordUse> uses;
};

// The table is built on the first call and kept for the program's life, so usesOfTag can hand out
// references into it. Order within a list matters because fittingMeaning tries the uses front to
// back: for VBG, a verb meaning beats an adjective meaning, which beats a noun meaning.
const std::vector<TagUses>& tagTable() {
    using enum WordUse;
    static const std::vector<TagUses> table = {
        {"NN", {Noun}},
        {"NNS", {Noun}},
        {"NNP", {Name, Noun}},
        {"NNPS", {Name, Noun}},
        {"VB", {Verb, Auxiliary}},
        {"VBP", {Verb, Auxiliary}},
        {"VBZ", {Verb, Auxiliary}},
        {"VBD", {Verb, Auxiliary}},
        {"VBN", {Verb, Adjective}},
        {"VBG", {Verb, Adjective, Noun}},
        {"MD", {Auxiliary, Verb}},
        {"JJ", {Adjective}},
        {"JJR", {Adjective, Adverb}},
        {"JJS", {Adjective, Adverb}},
        {"RB", {Adverb}},
        {"RBR", {Adverb, Adjective}},
        {"RBS", {Adverb, Adjective}},
        // "When she was discontented": a clause's when far outnumbers a question's in a text.
        {"WRB", {Conjunction, Adverb}},
        {"RP", {Adverb, Preposition}},
        {"IN", {Preposition, Conjunction}},
        {"CS", {Conjunction, Preposition}},  // the lexicon's own tag of a clause-opening "as", "since"...
        {"TO", {Preposition}},
        {"CC", {Conjunction}},
        {"DT", {Determiner, Adjective, Pronoun}},
        {"PDT", {Determiner, Adjective}},
        {"WDT", {Pronoun, Determiner}},
        {"PRP", {Pronoun}},
        {"PRP$", {Pronoun, Adjective}},
        {"WP", {Pronoun}},
        {"WP$", {Pronoun}},
        {"EX", {Adverb, Pronoun}},
        {"CD", {Numeral}},
        {"UH", {Interjection}},
    };
    return table;
}

// Prefix test, so "NNS" and "VBZ" pass for "NN" and "VB".
bool startsWithAny(QByteArrayView tag, std::initializer_list<const char*> heads) {
    for (const char* h : heads)
        if (tag.startsWith(QByteArrayView(h))) return true;
    return false;
}

}  // namespace

WordUse useOfClass(QStringView classText) {
    QStringView t = classText.trimmed();
    // Brackets come off only as a pair, and the inside is trimmed again. "[vt.] " trims to
    // "[vt.]", then to "vt.", which gives Verb. A lone "[" stays and so matches no entry.
    if (t.startsWith(u'[') && t.endsWith(u']')) t = t.mid(1, t.size() - 2).trimmed();
    for (const ClassName& c : kClasses)
        if (t == QLatin1String(c.text)) return c.use;
    return WordUse::None;
}

WordUse useOfMeaning(QStringView classText, QStringView chinese) {
    // "伊丽莎白（女子名）", "威廉（男子名）", "利齐（女名）", "…(人名)", "…(姓氏)".
    static const QRegularExpression name(QStringLiteral("[（(][^）)]*(男子名|女子名|男名|女名|人名|姓氏|姓)[）)]"));
    // The character check skips the regex for glosses with neither 名 nor 姓. "名声" passes the check
    // but has no bracketed marker, so it falls through to its class and gives Noun.
    if (chinese.contains(u'名') || chinese.contains(u'姓'))
        if (name.match(chinese).hasMatch()) return WordUse::Name;
    return useOfClass(classText);
}

const QList<WordUse>& usesOfTag(QByteArrayView tag) {
    // Unknown tags, punctuation among them, get one shared empty list that lives as long as the
    // program, so callers may keep the reference.
    static const QList<WordUse> none;
    for (const TagUses& t : tagTable())
        if (tag == QByteArrayView(t.tag)) return t.uses;
    return none;
}

bool isContentTag(QByteArrayView tag) {
    // NNP and NNPS also start with "NN", so they are ruled out before the prefix test.
    return !isNameTag(tag) && startsWithAny(tag, {"NN", "VB", "JJ", "RB"});
}

bool showsNoMeaning(QByteArrayView tag) { return tag == QByteArrayView("LS"); }

bool isNameTag(QByteArrayView tag) { return tag == QByteArrayView("NNP") || tag == QByteArrayView("NNPS"); }

bool isInflectionTag(QByteArrayView tag) {
    for (const char* t : {"VBD", "VBN", "VBG", "VBZ", "NNS", "JJR", "JJS", "RBR", "RBS"})
        if (tag == QByteArrayView(t)) return true;
    return false;
}

int fittingMeaning(QByteArrayView tag, const QList<WordUse>& uses, int chosen, bool properSenses) {
    const int n = int(uses.size());
    if (n == 0 || showsNoMeaning(tag)) return 0;
    // A choice outside 0..n counts as no choice.
    if (chosen < 0 || chosen > n) chosen = 0;
    const bool name = isNameTag(tag);
    // Without proper senses, only a Name meaning fits a proper-noun tag. With them, the NNP row
    // also allows Noun after Name. Example: may = {Noun, Auxiliary} under NNP with properSenses
    // gives wanted {Name, Noun}. No meaning is a Name, so the Noun at position 1 is returned.
    const QList<WordUse>& wanted =
        name && !properSenses ? QList<WordUse>{WordUse::Name} : usesOfTag(tag);
    // The learner's choice wins over earlier meanings of the same use.
    if (chosen > 0 && wanted.contains(uses[chosen - 1])) return chosen;
    for (WordUse use : wanted)
        for (int i = 1; i <= n; ++i)
            if (uses[i - 1] == use) return i;
    // A proper noun with no fitting meaning shows none instead of a fallback, so john's 盥洗室 never
    // labels John.
    if (name) return 0;
    return chosen > 0 ? chosen : 1;
}

}  // namespace wordclass
