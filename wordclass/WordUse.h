#pragma once
// The word classes a learner tells apart, and how a tagger's tag and a dictionary meaning's
// class meet in them: a meaning fits an occurrence when its class is a use the tag allows.
#include <QByteArrayView>
#include <QList>
#include <QStringView>

namespace wordclass {

enum class WordUse : quint8 {
    None,  // no class given, or one no tag asks for (an abbreviation)
    Noun,
    Verb,
    Auxiliary,  // can, will, may: the modal sense before the full verb's
    Adjective,
    Adverb,
    Preposition,
    Conjunction,
    Pronoun,
    Determiner,
    Numeral,
    Interjection,
    Name,  // a meaning that is a person's or place's name: 威廉, …(人名)
};

// The use of a dictionary class as the documents and the map database write it: "vt.",
// "[vt.]", "[vt.] " or "a." all give Verb or Adjective; an empty or unknown text gives None.
WordUse useOfClass(QStringView classText);
// As useOfClass, but a meaning that names a person or a place is a Name whatever its class.
WordUse useOfMeaning(QStringView classText, QStringView chinese);

// The uses that fit a tag (Penn Treebank tags: "NN", "VBD", "MD"...), the best first; empty
// for punctuation and tags that ask for nothing in particular.
const QList<WordUse>& usesOfTag(QByteArrayView tag);
// Nouns, verbs, adjectives and adverbs (proper nouns are not among them).
bool isContentTag(QByteArrayView tag);
// A tag under which a word shows no meaning at all: a Roman numeral that numbers a chapter.
bool showsNoMeaning(QByteArrayView tag);
// Tags of a proper noun.
bool isNameTag(QByteArrayView tag);
// A tag for an inflected form: a verb's past, participle or third person, a plural, a degree.
bool isInflectionTag(QByteArrayView tag);

// The meaning (1-based) an occurrence tagged `tag` shows among a word's meanings, whose uses
// are `uses` (element i - 1 for meaning i) in the word's order. `chosen` is the meaning the
// learner chose for the whole word (0 for none): it stays when its use fits the tag. Otherwise
// the first meaning of the best-fitting use; where none fits, `chosen` or the first meaning.
// A proper noun shows a name's meaning, else a noun's when `properSenses` says that the word's
// dictionary senses belong to the name (London, May), else none: a common word's sense (john:
// 盥洗室) or an acronym's is no name's. 0 also when the word has no meanings or the tag shows
// none.
int fittingMeaning(QByteArrayView tag, const QList<WordUse>& uses, int chosen, bool properSenses = false);

}  // namespace wordclass
