#pragma once
// Raising and clearing the weight that puts a meaning first, through the dictionary server,
// so that every client's next lookup sees the new order. And the texts of the grid's weight
// entries, with the reading of a chosen one.
#include "reader/client/DictionaryRefs.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class WordWeights {
public:
    explicit WordWeights(DictionaryRefs& dictionary) : dict_(dictionary) {}

    // Sends the step for one pair when both words are in the dictionary; step 0 clears.
    bool weightPair(const QString& english, const QString& chinese, int step);

    struct Pair {
        QString english, chinese;
    };
    struct AllResult {
        int listed = 0;  // every row handed in
        int sent = 0;    // commands sent
    };
    // Every pair with a single meaning whose meaning is known; `progress` gets the share done.
    AllResult weightAll(const QList<Pair>& pairs, int step, const std::function<void(int percent)>& progress = {});

    // The weight entries of the grid's menu for a row whose Chinese cell is `chinese`.
    static QStringList gridEntries(const QString& chinese);
    // What a chosen grid entry asks for. Nothing for an entry that is no weight entry.
    struct Choice {
        int step = 0;
        bool allRows = false;
        QString meaning;  // for one of several meanings; empty: the row's own pair
    };
    static std::optional<Choice> readGridEntry(const QString& entry);
    // The result tree's menu: title, separator, raise by 1, by 5, clear.
    static QStringList treeEntries(const QString& parent, const QString& child);
    static std::optional<int> readTreeEntry(const QString& entry);
    // Which of a tree pair is the English word: an English search has English roots.
    static Pair treePair(const QString& parent, const QString& child);

private:
    DictionaryRefs& dict_;
};
