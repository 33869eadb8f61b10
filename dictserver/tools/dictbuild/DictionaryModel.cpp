#include "DictionaryModel.h"

#include "TranslationSplitter.h"
#include "Phonetic.h"
#include "common/Gb18030.h"

#include <algorithm>
#include <climits>

namespace {

struct Category {
    const char* tag;  // ECDICT tag; "oxford" stands for the oxford column
    const char* name;
};
constexpr Category kCategories[] = {{"zk", "中考"},     {"gk", "高考"},     {"cet4", "CET4"},
                                    {"cet6", "CET6"},   {"ky", "考研"},     {"toefl", "TOEFL"},
                                    {"ielts", "IELTS"}, {"gre", "GRE"},     {"oxford", "Oxford 3000"}};
constexpr int kCategoryCount = static_cast<int>(std::size(kCategories));

// Smaller is more frequent; unranked words come last.
int rankOf(const EcdictEntry& e) {
    int best = INT_MAX;
    for (int r : {e.frq, e.bnc})
        if (r > 0) best = std::min(best, r);
    return best;
}

template <typename Key>
qint32 idFor(QHash<Key, qint32>& ids, std::vector<QString>& values, const Key& key, const QString& value) {
    auto it = ids.constFind(key);
    if (it != ids.constEnd()) return *it;
    values.push_back(value);
    const auto id = static_cast<qint32>(values.size());
    ids.insert(key, id);
    return id;
}

}  // namespace

QString libraryKey(QStringView text) {
    QString key(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) key[i] = text[i].toLower();
    return key;
}

DictionaryModelBuilder::DictionaryModelBuilder(QHash<QString, QString> ipaFallback) : ipa_(std::move(ipaFallback)) {}

void DictionaryModelBuilder::add(const EcdictEntry& entry) {
    const QString word = entry.word.trimmed();
    if (word.isEmpty()) return;
    const QString key = libraryKey(word);
    auto it = groupOf_.constFind(key);
    if (it == groupOf_.constEnd()) {
        it = groupOf_.insert(key, static_cast<int>(groups_.size()));
        groups_.emplace_back();
    }
    groups_[static_cast<std::size_t>(*it)].push_back(static_cast<int>(entries_.size()));
    entries_.push_back(entry);
    entries_.back().word = word;
}

DictionaryModel DictionaryModelBuilder::build() const {
    DictionaryModel m;
    QHash<QString, qint32> meaningIds, fieldIds, pronIds;
    std::vector<std::vector<std::pair<int, qint32>>> members(kCategoryCount);  // (rank, eid)

    for (const std::vector<int>& group : groups_) {
        // The most frequent spelling speaks for the group; its meanings come first.
        std::vector<int> order = group;
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return rankOf(entries_[static_cast<std::size_t>(a)]) < rankOf(entries_[static_cast<std::size_t>(b)]);
        });
        const EcdictEntry& head = entries_[static_cast<std::size_t>(order.front())];
        if (common::toCodePage(head.word).size() > kMaxValueBytes) {
            ++m.tooLongHeadwords;
            continue;
        }
        m.english.push_back(head.word);
        const auto eid = static_cast<qint32>(m.english.size());

        QString ipa;
        for (int i : order) {
            ipa = normalisePhonetic(entries_[static_cast<std::size_t>(i)].phonetic);
            if (!ipa.isEmpty()) break;
        }
        if (ipa.isEmpty()) ipa = ipa_.value(libraryKey(head.word));
        const qint32 pron = ipa.isEmpty() ? 0 : idFor(pronIds, m.transcriptions, ipa, ipa);
        m.wordPron.push_back(pron);

        const std::size_t firstPairing = m.pairings.size();
        m.firstPairing.push_back(static_cast<qint32>(firstPairing));
        std::vector<bool> inCategory(kCategoryCount, false);
        for (int i : order) {
            const EcdictEntry& e = entries_[static_cast<std::size_t>(i)];
            for (const MeaningLine& line : splitTranslation(e.translation)) {
                const qint32 cxb = line.field.isEmpty() ? 0 : idFor(fieldIds, m.fields, line.field, line.field);
                for (const QString& meaning : line.meanings) {
                    const qint32 cid = idFor(meaningIds, m.chinese, libraryKey(meaning), meaning);
                    const bool known = std::any_of(m.pairings.begin() + static_cast<std::ptrdiff_t>(firstPairing),
                                                   m.pairings.end(),
                                                   [cid](const DictionaryModel::Pairing& p) { return p.cid == cid; });
                    if (!known) m.pairings.push_back({eid, cid, line.wordClass, cxb, pron});
                }
            }
            const QStringList tags = e.tag.split(u' ', Qt::SkipEmptyParts);
            for (int c = 0; c < kCategoryCount; ++c) {
                const QLatin1String tag(kCategories[c].tag);
                if (tag == QLatin1String("oxford") ? e.oxford : tags.contains(tag)) inCategory[static_cast<std::size_t>(c)] = true;
            }
        }
        for (int c = 0; c < kCategoryCount; ++c)
            if (inCategory[static_cast<std::size_t>(c)]) members[static_cast<std::size_t>(c)].emplace_back(rankOf(head), eid);
    }
    m.firstPairing.push_back(static_cast<qint32>(m.pairings.size()));

    for (int c = 0; c < kCategoryCount; ++c) {
        auto& words = members[static_cast<std::size_t>(c)];
        std::stable_sort(words.begin(), words.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            return m.english[static_cast<std::size_t>(a.second - 1)] < m.english[static_cast<std::size_t>(b.second - 1)];
        });
        const QString category = QString::fromUtf8(kCategories[c].name);
        for (std::size_t from = 0; from < words.size(); from += DictionaryModelBuilder::kLessonSize) {
            DictionaryModel::Lesson lesson;
            lesson.category = category;
            lesson.categoryOrder = c + 1;
            lesson.number = static_cast<int>(from / DictionaryModelBuilder::kLessonSize) + 1;
            lesson.name = QStringLiteral("%1 第 %2 课").arg(category).arg(lesson.number);
            const std::size_t to = std::min(words.size(), from + DictionaryModelBuilder::kLessonSize);
            for (std::size_t i = from; i < to; ++i) lesson.eids.push_back(words[i].second);
            m.lessons.push_back(std::move(lesson));
        }
    }
    return m;
}
