#pragma once
// Words and the ids of their tags, the most frequent use first. Built word by word (the
// dictionary build), or taken from the sorted lines of a word class file and looked up there by
// bisection, so that opening the file reads no line until a text asks for its word.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <vector>

namespace wordclass {

class Lexicon {
public:
    // Tag names to their ids; a name without one is left out.
    using TagIds = QHash<QByteArray, int>;

    // Replaces what the lexicon held for the word.
    void add(const QString& word, const QByteArray& ids);
    // The tag ids of the word as spelt; empty when unknown.
    QByteArray find(const QString& word) const;
    qsizetype size() const { return qsizetype(added_.size() + lines_.size()); }

    // Takes the "W<TAB>word<TAB>TAG TAG..." lines of `data` that start at `from`, up to the
    // first other line (where `from` is left), sorted by the word's bytes. False, with the
    // reason, when one is damaged.
    bool takeLines(const QByteArray& data, qsizetype& from, TagIds tagIds, QString& error);
    // Every entry with its tag ids, sorted by the word's UTF-8 bytes, for writing.
    std::vector<std::pair<QByteArray, QByteArray>> entries() const;

private:
    QByteArrayView wordAt(quint32 line) const;
    QByteArray idsAt(quint32 line) const;

    QHash<QString, QByteArray> added_;
    QByteArray data_;
    std::vector<quint32> lines_;  // where each taken line's word starts
    TagIds tagIds_;
};

}  // namespace wordclass
