#pragma once
// The words a learner has worked on in a document, as flashcards: a word whose meaning was
// chosen (for every occurrence or for one) or that was given a meaning of the learner's own.
// Choosing a meaning is also what raises its weight in the dictionary, so these are the words
// whose weights the reader raised. Each card holds the word, its transcription, that meaning
// and the sentence the word was met in.
//
// Written as a tab-separated file that flashcard programs import (a header names the columns;
// the fields are HTML, the word marked in bold in its sentence), or as a KDE vocabulary
// document (.kvtml). Engine code: no windows.
#include <QByteArray>
#include <QString>
#include <vector>

class clsDocument;

struct WordCard {
    QString word;
    QString transcription;
    QString wordClass;  // "n." and the like; empty when the meaning has none
    QString meaning;    // the Chinese text
    QString sentence;
    qsizetype wordAt = 0;  // where the word stands in the sentence
};

class WordDeck {
public:
    enum class Format { Tsv, Kvtml };
    // A sentence longer than this is cut to the words around the card's word.
    static constexpr qsizetype maxSentence = 300;

    // The cards of `doc`'s worked-on words, in the order the words first appear.
    static WordDeck of(const clsDocument& doc);
    const std::vector<WordCard>& cards() const { return cards_; }

    // .kvtml (any letter case) is the vocabulary document; every other name the tab-separated file.
    static Format formatFor(const QString& path);
    QByteArray toTsv() const;
    // `title` names the deck's lesson.
    QByteArray toKvtml(const QString& title) const;
    // Writes the file whole or not at all, in the format its name asks for: a failure leaves any
    // previous file as it was. False with the system's reason.
    bool save(const QString& path, const QString& title, QString& error) const;

private:
    std::vector<WordCard> cards_;
};
