#pragma once
// The pictures of the word card's tool bar and of the word management window, drawn at run
// time so that they look the same on every desktop.
#include <QIcon>

enum class WordPicture {
    Speak,               // a loudspeaker
    AddMeaning,          // a page with a plus
    HideMeaning,         // a struck-through line of Chinese
    KeepEnglish,         // the letters "Ab"
    Dictionary,          // a closed book
    ExternalDictionary,  // a book with an arrow out
    UnmatchedWord,       // a hollow grey dot
    MatchedWord,         // a green tick
    DocumentRoot,        // a sheet of text
    Summary,             // a small bar chart
    LoadWords,           // a list
    AutoMatch,           // a tick with a lightning bolt
    ExportCards,         // two cards with an arrow out
};

QIcon wordPicture(WordPicture which);
