/*
 * Sends weight steps for English–Chinese pairs to the dictionary server, one pair at a time or a
 * whole list at once. It also builds and parses the menu texts of the grid and the result tree.
 * The id lookups go through the English and Chinese libraries in DictionaryRefs; each call first
 * checks that the server and both libraries are there.
 */
#include "browser/WordWeights.h"

#include <cmath>

namespace {

// The clear suffix, matched in readGridEntry after the meaning's "-" and "单词".
const QString kClear = QStringLiteral("权值清零");

}  // namespace

bool WordWeights::weightPair(const QString& english, const QString& chinese, int step) {
    if (!dict_.DictServer || !dict_.EnglishLib || !dict_.ChineseLib || english.isEmpty() || chinese.isEmpty())
        return false;
    const qint32 eid = dict_.EnglishLib->FindForFullMatch(english, true);
    const qint32 cid = dict_.ChineseLib->FindForFullMatch(chinese, true);
    // A word missing from either library gives no positive id, and then no command is sent.
    if (eid <= 0 || cid <= 0) return false;
    // The step goes to the server as text; 0 clears the weight.
    QString text = QString::number(step);
    dict_.DictServer->AddFirstECMap(eid, cid, text);
    return true;
}

WordWeights::AllResult WordWeights::weightAll(const QList<Pair>& pairs, int step,
                                              const std::function<void(int)>& progress) {
    AllResult result;
    result.listed = int(pairs.size());
    if (!dict_.DictServer || !dict_.EnglishLib || !dict_.ChineseLib) return result;
    QStringList english, chinese;
    QList<int> rows;
    for (int i = 0; i < pairs.size(); ++i) {
        // Rows with several comma-separated meanings or no meaning are left out. rows keeps each
        // kept pair's index in pairs, which the progress reports use.
        if (pairs[i].chinese.contains(u',') || pairs[i].chinese.isEmpty()) continue;
        english << pairs[i].english;
        chinese << pairs[i].chinese;
        rows << i;
    }
    // Both id lists in two calls, not two calls a row.
    const QList<qint32> eids = dict_.EnglishLib->FindForFullMatchAll(english);
    const QList<qint32> cids = dict_.ChineseLib->FindForFullMatchAll(chinese);
    // The loop stops at the shortest of the three lists, in case a lookup returns fewer ids than
    // it was asked for.
    for (int k = 0; k < rows.size() && k < eids.size() && k < cids.size(); ++k) {
        if (cids[k] > 0) {
            QString text = QString::number(step);
            dict_.DictServer->AddFirstECMap(eids[k], cids[k], text);
            ++result.sent;
        }
        // Progress is reported every tenth kept pair as a share of the full input list. With 500
        // pairs, a tenth kept pair at index 24 reports 25/500, which is 5.
        if (progress && (k + 1) % 10 == 0)
            progress(int(std::lround(double(rows[k] + 1) / std::max<qsizetype>(1, pairs.size()) * 100)));
    }
    return result;
}

QStringList WordWeights::gridEntries(const QString& chinese) {
    // The split is on the ASCII comma only: "a,b" gives two meanings and per-meaning entries; "a"
    // or "" gives the whole-row menu.
    const QStringList meanings = chinese.split(u',', Qt::SkipEmptyParts);
    if (meanings.size() <= 1)
        return {QStringLiteral("当前单词加权1"), QStringLiteral("当前单词加权5"), QStringLiteral("当前单词加权10"),
                QStringLiteral("当前单词加权20"), QStringLiteral("-"), QStringLiteral("当前所有的单词加权1"),
                QStringLiteral("当前所有的单词加权5"), QStringLiteral("当前所有的单词加权10"),
                QStringLiteral("当前所有的单词加权20"), QStringLiteral("-"), QStringLiteral("当前单词权值清零"),
                QStringLiteral("当前所有单词权值清零")};
    QStringList entries;
    // Each meaning's block starts with a "-" separator, then raise by 1, 5 and 10, then clear. The
    // padding inside "加权  1" is removed by trimmed() in readGridEntry.
    for (const QString& m : meanings)
        entries << QStringLiteral("-") << m + QStringLiteral("-单词加权  1") << m + QStringLiteral("-单词加权  5")
                << m + QStringLiteral("-单词加权 10") << m + QStringLiteral("-单词权值清零");
    return entries;
}

std::optional<WordWeights::Choice> WordWeights::readGridEntry(const QString& entry) {
    static const QString kOne = QStringLiteral("当前单词加权"), kAll = QStringLiteral("当前所有的单词加权");
    if (entry == QStringLiteral("当前单词权值清零")) return Choice{0, false, {}};
    if (entry == QStringLiteral("当前所有单词权值清零")) return Choice{0, true, {}};
    // "当前单词加权5" matches the first prefix and leaves "5", so the choice is step 5 for one row. A
    // suffix that is not a number falls through to the meaning forms below.
    for (const auto& [prefix, all] : {std::pair{kOne, false}, std::pair{kAll, true}}) {
        if (!entry.startsWith(prefix)) continue;
        bool ok = false;
        const int step = entry.mid(prefix.size()).toInt(&ok);
        if (ok) return Choice{step, all, {}};
    }
    // A meaning's own entries: "meaning-单词加权  5", "meaning-单词权值清零". The meaning is
    // the text before the last "-", so a meaning that holds "-" itself is weighted right.
    const qsizetype dash = entry.lastIndexOf(u'-');
    // The "-" separator entry has its dash at index 0, so it, like any text with no dash, is no
    // weight entry.
    if (dash <= 0) return std::nullopt;
    const QString meaning = entry.left(dash), rest = entry.mid(dash + 1);
    if (rest == QStringLiteral("单词") + kClear) return Choice{0, false, meaning};
    if (!rest.startsWith(QStringLiteral("单词加权"))) return std::nullopt;
    bool ok = false;
    // mid(4) skips the four characters of "单词加权", and trimmed() removes the padding. "  5" gives 5
    // and " 10" gives 10.
    const int step = rest.mid(4).trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return Choice{step, false, meaning};
}

QStringList WordWeights::treeEntries(const QString& parent, const QString& child) {
    // The first entry is the menu title; readTreeEntry returns nothing for it and for the
    // separator.
    return {parent + QStringLiteral(" - -") + child, QStringLiteral("-"), QStringLiteral("加权 1"),
            QStringLiteral("加权 5"), QStringLiteral("清权为零")};
}

std::optional<int> WordWeights::readTreeEntry(const QString& entry) {
    if (entry == QStringLiteral("加权 1")) return 1;
    if (entry == QStringLiteral("加权 5")) return 5;
    if (entry == QStringLiteral("清权为零")) return 0;
    return std::nullopt;
}

WordWeights::Pair WordWeights::treePair(const QString& parent, const QString& child) {
    // A first character code below 256 counts as English; Chinese characters lie above that range.
    // An empty parent is taken as the Chinese side, so the pair becomes {child, parent}.
    const bool english = !parent.isEmpty() && parent.at(0).unicode() < 256;
    return english ? Pair{parent, child} : Pair{child, parent};
}
