/*
 * Resolves the collected ECDICT rows into a DictionaryModel in one pass over the headwords. Each
 * headword gets an English id, a transcription id and a run of pairings whose class ids encode
 * their reading order, and it is noted in every exam category its rows are tagged with. Meanings,
 * field labels and transcriptions are shared through idFor, which numbers each distinct key from 1
 * in order of first appearance. A second pass sorts each category by frequency rank and cuts it
 * into lessons.
 */
#include "DictionaryModel.h"

#include "TranslationSplitter.h"
#include "Phonetic.h"
#include "common/Gb18030.h"

#include <algorithm>

namespace {

struct Category {
    const char* tag;  // ECDICT tag; "oxford" stands for the oxford column
    const char* name;
};
// A category's place in this table, plus one, becomes its lessons' categoryOrder.
constexpr Category kCategories[] = {{"zk", "中考"},     {"gk", "高考"},     {"cet4", "CET4"},
                                    {"cet6", "CET6"},   {"ky", "考研"},     {"toefl", "TOEFL"},
                                    {"ielts", "IELTS"}, {"gre", "GRE"},     {"oxford", "Oxford 3000"}};
constexpr int kCategoryCount = static_cast<int>(std::size(kCategories));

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

qint32 rankedClass(int place, int aid) {
    // Earlier places get larger ids, so a highest-first sort reads them in order: place 0 with Aid
    // 3 gives 256*16+3 = 4099, place 1 gives 4083, and every place from 255 on gives 16+3 = 19.
    return (kRankedPlaces - std::min(place, kRankedPlaces - 1)) * kClassSlots + aid;
}

DictionaryModelBuilder::DictionaryModelBuilder(QHash<QString, QString> ipaFallback, QHash<QString, QString> lemmas)
    : ipa_(std::move(ipaFallback)), words_(std::move(lemmas)) {}

DictionaryModel DictionaryModelBuilder::build() const {
    DictionaryModel m;
    QHash<QString, qint32> meaningIds, fieldIds, pronIds;
    std::vector<std::vector<std::pair<int, qint32>>> members(kCategoryCount);  // (rank, eid)

    for (qsizetype h = 0; h < words_.size(); ++h) {
        const EcdictEntry& head = words_.head(h);
        // A skipped headword gets no id, so Eids stay consecutive over the words kept.
        if (common::toCodePage(head.word).size() > kMaxValueBytes) {
            ++m.tooLongHeadwords;
            continue;
        }
        m.english.push_back(head.word);
        const auto eid = static_cast<qint32>(m.english.size());

        // The source's own transcription of any spelling before the fallback list.
        QString ipa;
        for (int i : words_.rows(h)) {
            ipa = normalisePhonetic(words_.row(i).phonetic);
            if (!ipa.isEmpty()) break;
        }
        if (ipa.isEmpty()) ipa = ipa_.value(libraryKey(head.word));
        const qint32 pron = ipa.isEmpty() ? 0 : idFor(pronIds, m.transcriptions, ipa, ipa);
        m.wordPron.push_back(pron);

        const std::size_t firstPairing = m.pairings.size();
        m.firstPairing.push_back(static_cast<qint32>(firstPairing));
        for (const MeaningLine& line : words_.orderedLines(h)) {
            const qint32 cxb = line.field.isEmpty() ? 0 : idFor(fieldIds, m.fields, line.field, line.field);
            for (const QString& meaning : line.meanings) {
                const qint32 cid = idFor(meaningIds, m.chinese, libraryKey(meaning), meaning);
                const auto begin = m.pairings.begin() + static_cast<std::ptrdiff_t>(firstPairing);
                // A meaning already paired with this word is dropped; the scan covers only this
                // word's pairings, so other words may share the cid.
                if (std::any_of(begin, m.pairings.end(), [cid](const DictionaryModel::Pairing& p) { return p.cid == cid; }))
                    continue;
                // Counts the pairings kept so far for this word, so its first kept meaning has
                // place 0 whatever lines were skipped.
                const int place = static_cast<int>(m.pairings.size() - firstPairing);
                m.pairings.push_back({eid, cid, rankedClass(place, line.wordClass), cxb, pron});
            }
        }
        std::vector<bool> inCategory(kCategoryCount, false);
        for (int i : words_.rows(h)) {
            const EcdictEntry& e = words_.row(i);
            const QStringList tags = e.tag.split(u' ', Qt::SkipEmptyParts);
            for (int c = 0; c < kCategoryCount; ++c) {
                const QLatin1String tag(kCategories[c].tag);
                // Any row of the headword that carries a tag puts the headword in that category;
                // the Oxford category reads the row's oxford column instead of its tags.
                if (tag == QLatin1String("oxford") ? e.oxford : tags.contains(tag)) inCategory[static_cast<std::size_t>(c)] = true;
            }
        }
        for (int c = 0; c < kCategoryCount; ++c)
            if (inCategory[static_cast<std::size_t>(c)]) members[static_cast<std::size_t>(c)].emplace_back(frequencyRank(head), eid);
    }
    // Closing entry: word w's pairings are the indices from firstPairing[w] up to, not including,
    // firstPairing[w + 1].
    m.firstPairing.push_back(static_cast<qint32>(m.pairings.size()));

    for (int c = 0; c < kCategoryCount; ++c) {
        auto& words = members[static_cast<std::size_t>(c)];
        std::stable_sort(words.begin(), words.end(), [&](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            // Ties in frequency rank fall back to the headword text, eid - 1 being its index.
            return m.english[static_cast<std::size_t>(a.second - 1)] < m.english[static_cast<std::size_t>(b.second - 1)];
        });
        const QString category = QString::fromUtf8(kCategories[c].name);
        // 120 words give lessons 1 to 3 holding 50, 50 and 20 words; a category with no words
        // gives no lesson.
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
