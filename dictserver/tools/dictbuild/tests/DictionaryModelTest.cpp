/*
 * Tests DictionaryModelBuilder in memory, with no files written. It checks headwords, shared
 * meanings, pairings, word classes, fields, transcriptions and lessons, that two builds agree, and
 * the CSV parser's errors. The helpers treat a FixID as the 1-based position in the model's
 * vectors, so FixID n is english[n - 1] or chinese[n - 1].
 */
#include "DictionaryModel.h"
#include "SmallDictionary.h"

#include <gtest/gtest.h>

namespace {

// `ipa` maps a word to the transcription to use when the CSV has none; a parse error fails the
// test, but the model is still built from what was read.
DictionaryModel buildModel(const QByteArray& csv, QHash<QString, QString> ipa = {}) {
    DictionaryModelBuilder builder(std::move(ipa));
    QString error;
    EXPECT_TRUE(parseEcdict(csv, [&](const EcdictEntry& e) { builder.add(e); }, error)) << error.toStdString();
    return builder.build();
}

// A linear search giving the 1-based FixID, or 0 for a word that is not a headword.
qint32 eidOf(const DictionaryModel& m, const QString& word) {
    for (std::size_t i = 0; i < m.english.size(); ++i)
        if (m.english[i] == word) return static_cast<qint32>(i + 1);
    return 0;
}

// Meanings come in the order of the pairings, each found through its Cid minus one.
QStringList meaningsOf(const DictionaryModel& m, const QString& word) {
    QStringList out;
    for (const auto& p : m.pairings)
        if (p.eid == eidOf(m, word)) out << m.chinese[static_cast<std::size_t>(p.cid - 1)];
    return out;
}

TEST(DictionaryModel, HeadwordsMeaningsAndPairings) {
    const DictionaryModel m = buildModel(smallEcdict());
    EXPECT_EQ(m.english.size(), 10u + 120u) << "China and china are one headword";
    EXPECT_EQ(eidOf(m, "abandon"), 1);
    EXPECT_EQ(eidOf(m, "china"), 2) << "the more frequent spelling is the value, at the first one's FixID";
    EXPECT_EQ(eidOf(m, "China"), 0);
    EXPECT_EQ(meaningsOf(m, "china"), QStringList({"瓷器", "瓷制品", "中国"}));
    EXPECT_EQ(meaningsOf(m, "cat"), QStringList({"猫(科动物)", "猫"}));
    EXPECT_EQ(meaningsOf(m, "quoted, word"), QStringList({"带逗号的词"}));
    EXPECT_TRUE(meaningsOf(m, "empty").isEmpty());
    EXPECT_NE(eidOf(m, "empty"), 0) << "a headword without Chinese is still a headword";

    // quay and wharf both list the same Chinese meaning; the check below proves that the meaning
    // is stored once and shared.
    const QStringList shared = meaningsOf(m, "wharf");
    EXPECT_EQ(shared, QStringList({"码头", "停泊处"}));
    qint32 quayCid = 0, wharfCid = 0;
    for (const auto& p : m.pairings) {
        if (p.eid == eidOf(m, "quay") && m.chinese[static_cast<std::size_t>(p.cid - 1)] == "码头") quayCid = p.cid;
        if (p.eid == eidOf(m, "wharf") && m.chinese[static_cast<std::size_t>(p.cid - 1)] == "码头") wharfCid = p.cid;
    }
    EXPECT_NE(quayCid, 0);
    EXPECT_EQ(quayCid, wharfCid) << "one meaning, one FixID";
}

TEST(DictionaryModel, ClassesFieldsAndTranscriptions) {
    const DictionaryModel m = buildModel(smallEcdict(), {{"nophon", "noʊfɑn"}});
    const qint32 quay = eidOf(m, "quay");
    std::vector<std::pair<int, QString>> quayLines;
    for (const auto& p : m.pairings)
        if (p.eid == quay) quayLines.emplace_back(p.cxa % kClassSlots, p.cxb ? m.fields[static_cast<std::size_t>(p.cxb - 1)] : QString());
    EXPECT_EQ(quayLines, (std::vector<std::pair<int, QString>>{{1, ""}, {1, ""}, {0, "[经]"}}));

    auto pronOf = [&](const QString& word) {
        // wordPron is indexed by FixID minus one, and 0 there means no transcription.
        const qint32 id = m.wordPron[static_cast<std::size_t>(eidOf(m, word) - 1)];
        return id ? m.transcriptions[static_cast<std::size_t>(id - 1)] : QString();
    };
    EXPECT_EQ(pronOf("abandon"), QString::fromUtf8("əˈbændən"));
    EXPECT_EQ(pronOf("quay"), QString::fromUtf8("kiː"));
    EXPECT_EQ(pronOf("nophon"), QString::fromUtf8("noʊfɑn")) << "filled from the IPA list";
    EXPECT_EQ(pronOf("a bit"), QString());
}

TEST(DictionaryModel, LessonsAreFiftyWordChunksInFrequencyOrder) {
    const DictionaryModel m = buildModel(smallEcdict());
    std::vector<DictionaryModel::Lesson> cet4;
    for (const auto& l : m.lessons)
        if (l.category == "CET4") cet4.push_back(l);
    // 120 generated words + abandon + china.
    ASSERT_EQ(cet4.size(), 3u);
    EXPECT_EQ(cet4[2].name, "CET4 第 3 课");
    EXPECT_EQ((std::vector<std::size_t>{cet4[0].eids.size(), cet4[1].eids.size(), cet4[2].eids.size()}),
              (std::vector<std::size_t>{50, 50, 22}));
    // china comes first although abandon has the lower FixID, because lessons follow frequency and
    // not FixID.
    EXPECT_EQ(m.english[static_cast<std::size_t>(cet4[0].eids[0] - 1)], "china");
    EXPECT_EQ(m.english[static_cast<std::size_t>(cet4[0].eids[1] - 1)], "abandon");
    EXPECT_EQ(m.english[static_cast<std::size_t>(cet4[0].eids[2] - 1)], "w000");

    QStringList categories;
    // Collects categories in the order they first appear, which is the order the lessons come in.
    for (const auto& l : m.lessons)
        if (!categories.contains(l.category)) categories << l.category;
    EXPECT_EQ(categories, QStringList({"中考", "高考", "CET4", "CET6", "考研", "TOEFL", "GRE", "Oxford 3000"}));
}

// Two builds from the same source must yield identical vectors, which is what keeps FixIDs stable
// across rebuilds.
TEST(DictionaryModel, SameSourceGivesSameFixIDs) {
    const DictionaryModel a = buildModel(smallEcdict()), b = buildModel(smallEcdict());
    EXPECT_EQ(a.english, b.english);
    EXPECT_EQ(a.chinese, b.chinese);
}

TEST(EcdictCsv, RefusesWhatItCannotRead) {
    QString error;
    auto ignore = [](const EcdictEntry&) {};
    // A header without a translation column is refused, and the error names the missing column.
    EXPECT_FALSE(parseEcdict("word,phonetic\nabc,x\n", ignore, error));
    EXPECT_TRUE(error.contains("translation")) << error.toStdString();
    EXPECT_FALSE(parseEcdict(smallEcdict() + "broken,\"never closed\n", ignore, error));
    EXPECT_TRUE(error.startsWith("line 133:")) << error.toStdString();
}

}  // namespace
