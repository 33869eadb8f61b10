#pragma once
// Words and the ids of their tags, the most frequent use first. Built word by word (the
// dictionary build), or kept as the sorted lines of a word class file and looked up there by
// bisection, so that opening the file reads no line until a text asks for its word.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace wordclass {

// Lines "K<TAB>key[<TAB>rest]" of one kind K, sorted by the key's UTF-8 bytes, within a file's bytes.
class SortedLines {
public:
    SortedLines() = default;
    SortedLines(QByteArray data, qsizetype begin, qsizetype end) : data_(std::move(data)), begin_(begin), end_(end) {}
    // What follows the key's tab ("" for a line that is the key alone); nothing when absent.
    std::optional<QByteArrayView> find(QByteArrayView key) const;
    // Every line as (key, rest), in order.
    std::vector<std::pair<QByteArrayView, QByteArrayView>> all() const;
    bool empty() const { return begin_ >= end_; }

private:
    std::pair<QByteArrayView, QByteArrayView> lineAt(qsizetype start, qsizetype& next) const;

    QByteArray data_;
    qsizetype begin_ = 0, end_ = 0;
};

class Lexicon {
public:
    // Tag names to their ids; a name without one is left out.
    using TagIds = QHash<QByteArray, int>;

    // Replaces what the lexicon held for the word.
    void add(const QString& word, const QByteArray& ids);
    // The tag ids of the word as spelt; empty when unknown.
    QByteArray find(const QString& word) const;
    qsizetype size() const { return added_.size(); }

    // Looks words up in the file's word lines ("W<TAB>word<TAB>TAG TAG...").
    void useLines(SortedLines lines, TagIds tagIds);
    // Every entry with its tag ids, sorted by the word's UTF-8 bytes, for writing.
    std::vector<std::pair<QByteArray, QByteArray>> entries() const;

private:
    QByteArray ids(QByteArrayView tags) const;

    QHash<QString, QByteArray> added_;
    SortedLines lines_;
    TagIds tagIds_;
};

}  // namespace wordclass
