#include "wordclass/Lexicon.h"

#include <QMap>
#include <algorithm>
#include <cstring>

namespace wordclass {

namespace {

// Byte order, as the file's lines are sorted.
bool less(QByteArrayView a, QByteArrayView b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n > 0 ? std::memcmp(a.data(), b.data(), size_t(n)) : 0;
    return c < 0 || (c == 0 && a.size() < b.size());
}

}  // namespace

void Lexicon::add(const QString& word, const QByteArray& ids) { added_.insert(word, ids); }

QByteArrayView Lexicon::wordAt(quint32 line) const {
    const qsizetype tab = data_.indexOf('\t', line);
    return QByteArrayView(data_).sliced(line, tab - line);
}

QByteArray Lexicon::idsAt(quint32 line) const {
    const qsizetype start = data_.indexOf('\t', line) + 1;
    qsizetype end = data_.indexOf('\n', start);
    if (end < 0) end = data_.size();
    QByteArray ids;
    for (qsizetype t = start; t < end;) {
        qsizetype space = data_.indexOf(' ', t);
        if (space < 0 || space > end) space = end;
        const int id = space > t ? tagIds_.value(data_.sliced(t, space - t), -1) : -1;
        if (id >= 0 && !ids.contains(char(id))) ids.append(char(id));
        t = space + 1;
    }
    return ids;
}

QByteArray Lexicon::find(const QString& word) const {
    const auto added = added_.constFind(word);
    if (added != added_.constEnd()) return *added;
    if (lines_.empty()) return {};
    const QByteArray key = word.toUtf8();
    const auto at = std::lower_bound(lines_.begin(), lines_.end(), key,
                                     [this](quint32 line, const QByteArray& k) { return less(wordAt(line), k); });
    return at != lines_.end() && wordAt(*at) == key ? idsAt(*at) : QByteArray();
}

bool Lexicon::takeLines(const QByteArray& data, qsizetype& from, TagIds tagIds, QString& error) {
    data_ = data;
    tagIds_ = std::move(tagIds);
    lines_.clear();
    QByteArrayView previous;
    for (qsizetype& at = from; at < data_.size() && QByteArrayView(data_).sliced(at).startsWith("W\t");) {
        qsizetype end = data_.indexOf('\n', at);
        if (end < 0) end = data_.size();
        const auto word = quint32(at + 2);
        const qsizetype tab = data_.indexOf('\t', word);
        if (tab <= qsizetype(word) || tab >= end) {
            error = QStringLiteral("a word line without its tags");
            return false;
        }
        // Bisection needs the order the file promises; a file out of order is damaged.
        if (!less(previous, wordAt(word))) {
            error = QStringLiteral("word lines out of order at \"%1\"").arg(QString::fromUtf8(wordAt(word)));
            return false;
        }
        previous = wordAt(word);
        lines_.push_back(word);
        at = end + 1;
    }
    return true;
}

std::vector<std::pair<QByteArray, QByteArray>> Lexicon::entries() const {
    QMap<QByteArray, QByteArray> all;
    for (quint32 line : lines_) all.insert(wordAt(line).toByteArray(), idsAt(line));
    for (auto it = added_.constBegin(); it != added_.constEnd(); ++it) all.insert(it.key().toUtf8(), it.value());
    std::vector<std::pair<QByteArray, QByteArray>> out;
    out.reserve(size_t(all.size()));
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) out.emplace_back(it.key(), it.value());
    return out;
}

}  // namespace wordclass
