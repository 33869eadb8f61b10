/*
 * Looks a word up first among the entries added in memory, then in a sorted run of file lines
 * searched by bisection over the raw bytes. A file line's tag names become one-byte ids through
 * the tag-id table handed over with the lines. Added entries win over a file line for the same
 * word, both in find and in entries, which merges the two into one byte-ordered list for writing.
 */
#include "wordclass/Lexicon.h"

#include <QMap>
#include <algorithm>
#include <cstring>

namespace wordclass {

namespace {

// Byte order, as the file's lines are sorted: <0, 0, >0.
int compare(QByteArrayView a, QByteArrayView b) {
    // Compares the shared prefix as unsigned bytes, then puts the shorter first: "ab" against
    // "abc" is equal for 2 bytes, so the result is -1.
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n > 0 ? std::memcmp(a.data(), b.data(), size_t(n)) : 0;
    return c != 0 ? c : a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

// Cuts the line at start, stopping at end_ even without a newline, and sets next past it. The key
// skips the kind letter and its tab. A line under two bytes yields two empty views.
std::pair<QByteArrayView, QByteArrayView> SortedLines::lineAt(qsizetype start, qsizetype& next) const {
    qsizetype end = data_.indexOf('\n', start);
    if (end < 0 || end > end_) end = end_;
    next = end + 1;
    const QByteArrayView line = QByteArrayView(data_).sliced(start, end - start);
    const qsizetype tab = line.indexOf('\t', 2);
    if (line.size() < 2) return {};
    return tab < 0 ? std::pair{line.sliced(2), QByteArrayView("")} : std::pair{line.sliced(2, tab - 2), line.sliced(tab + 1)};
}

// lo and hi stay on line starts. Each step moves mid back to the start of its line, so a whole
// line is compared. A smaller key moves lo past that line, and a larger one moves hi to its start.
std::optional<QByteArrayView> SortedLines::find(QByteArrayView key) const {
    qsizetype lo = begin_, hi = end_;
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        // The line that holds mid.
        const void* newline = mid > lo ? memrchr(data_.constData() + lo, '\n', std::size_t(mid - lo)) : nullptr;
        const qsizetype start = newline ? static_cast<const char*>(newline) - data_.constData() + 1 : lo;
        qsizetype next = 0;
        const auto [lineKey, rest] = lineAt(start, next);
        const int c = compare(lineKey, key);
        if (c == 0) return rest;
        if (c < 0) lo = next;
        else hi = start;
    }
    return std::nullopt;
}

std::vector<std::pair<QByteArrayView, QByteArrayView>> SortedLines::all() const {
    std::vector<std::pair<QByteArrayView, QByteArrayView>> out;
    for (qsizetype at = begin_, next = 0; at < end_; at = next) out.push_back(lineAt(at, next));
    return out;
}

void Lexicon::add(const QString& word, const QByteArray& ids) { added_.insert(word, ids); }

// Maps space-separated names to ids, dropping names missing from tagIds_ and repeats, and keeps
// the order. In "NN  VB NN" the empty piece between the two spaces is skipped, which gives two
// ids.
QByteArray Lexicon::ids(QByteArrayView tags) const {
    QByteArray out;
    for (qsizetype t = 0; t < tags.size();) {
        qsizetype space = tags.indexOf(' ', t);
        if (space < 0) space = tags.size();
        const int id = space > t ? tagIds_.value(tags.sliced(t, space - t).toByteArray(), -1) : -1;
        if (id >= 0 && !out.contains(char(id))) out.append(char(id));
        t = space + 1;
    }
    return out;
}

QByteArray Lexicon::find(const QString& word) const {
    const auto added = added_.constFind(word);
    if (added != added_.constEnd()) return *added;
    if (lines_.empty()) return {};
    const auto tags = lines_.find(word.toUtf8());
    return tags ? ids(*tags) : QByteArray();
}

void Lexicon::useLines(SortedLines lines, TagIds tagIds) {
    lines_ = std::move(lines);
    tagIds_ = std::move(tagIds);
}

// QMap orders QByteArray keys bytewise, as the file is sorted. Added words go in last so they
// replace a file line of the same word.
std::vector<std::pair<QByteArray, QByteArray>> Lexicon::entries() const {
    QMap<QByteArray, QByteArray> all;
    for (const auto& [word, tags] : lines_.all()) all.insert(word.toByteArray(), ids(tags));
    for (auto it = added_.constBegin(); it != added_.constEnd(); ++it) all.insert(it.key().toUtf8(), it.value());
    std::vector<std::pair<QByteArray, QByteArray>> out;
    out.reserve(size_t(all.size()));
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) out.emplace_back(it.key(), it.value());
    return out;
}

}  // namespace wordclass
