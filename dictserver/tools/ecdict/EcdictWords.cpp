/*
 * Gathers ECDICT rows into headwords keyed by libraryKey and builds each headword's meaning lines
 * in reading order. add files each row into its headword's group, sorted by frequency rank, so
 * head() is the most frequent spelling. orderedLines joins a word's own lines with lines borrowed
 * from its base form and orders them by kind and by the tagger's use order. The learner table's
 * choice is applied last. find sees only headwords added so far, so base forms resolve fully only
 * after all rows are added.
 */
#include "EcdictWords.h"

#include "BaseForms.h"
#include "wordclass/Tagger.h"

#include <algorithm>
#include <climits>

QStringView functionWordsTable();  // data/function-words.tsv, compiled in

QString libraryKey(QStringView text) {
    QString key(text.size(), Qt::Uninitialized);
    // Each UTF-16 unit is lowered on its own, so the key keeps the text's length; case mappings
    // that change the length do not apply.
    for (qsizetype i = 0; i < text.size(); ++i) key[i] = text[i].toLower();
    return key;
}

const QHash<QString, LearnerMeaning>& learnerFirstMeanings() {
    // Built once, on the first call, from lines of the form "word<TAB>meaning<TAB>class"; blank
    // lines and "#" lines are skipped. The class name is looked up among wordClasses() to give its
    // aid, which is 0 when the name is absent or unknown. A word listed twice keeps its last line.
    static const QHash<QString, LearnerMeaning> table = [] {
        QHash<QString, LearnerMeaning> t;
        for (QStringView line : functionWordsTable().split(u'\n')) {
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            const QList<QStringView> fields = line.split(u'\t');
            if (fields.size() < 2) continue;
            int wordClass = 0;
            for (const WordClass& c : wordClasses())
                if (fields.size() > 2 && fields[2].trimmed() == QLatin1String(c.eng)) wordClass = c.aid;
            t.insert(libraryKey(fields[0]), {fields[1].trimmed().toString(), wordClass});
        }
        return t;
    }();
    return table;
}

namespace {

const char* classText(int wordClass) {
    // Aids are 1-based positions in wordClasses(), so aid 1 reads wordClasses()[0]; any value out
    // of range gives "".
    return wordClass >= 1 && wordClass <= int(wordClasses().size()) ? wordClasses()[size_t(wordClass - 1)].eng : "";
}

// The learner's first meaning of a function word, with its line, to the front; a meaning whose
// line names no class takes the table's own.
void putLearnerMeaningFirst(const QString& key, std::vector<MeaningLine>& lines) {
    const auto chosen = learnerFirstMeanings().constFind(key);
    if (chosen == learnerFirstMeanings().constEnd()) return;
    for (auto line = lines.begin(); line != lines.end(); ++line) {
        const qsizetype at = line->meanings.indexOf(chosen->meaning);
        if (at < 0) continue;
        // A class-less general line gives the meaning up to a new front line that carries the
        // table's class. The old line is dropped when it had no other meaning.
        if (line->wordClass == 0 && chosen->wordClass != 0 && line->isGeneral()) {
            line->meanings.removeAt(at);
            if (line->meanings.isEmpty()) lines.erase(line);
            lines.insert(lines.begin(), {chosen->wordClass, {}, {chosen->meaning}, {}});
            return;
        }
        // Otherwise the meaning leads its own line and that line moves to the front, while the
        // other lines keep their order.
        line->meanings.move(at, 0);
        std::rotate(lines.begin(), line, line + 1);
        return;
    }
}

}  // namespace

int frequencyRank(const EcdictEntry& e) {
    int best = INT_MAX;
    // abandon has frq 2182 and bnc 2057, so its rank is 2057. A row with neither ranked gets
    // INT_MAX.
    for (int r : {e.frq, e.bnc})
        if (r > 0) best = std::min(best, r);
    return best;
}

EcdictWords::EcdictWords(QHash<QString, QString> lemmas) : lemmas_(std::move(lemmas)) {}

void EcdictWords::add(const EcdictEntry& entry) {
    const QString word = entry.word.trimmed();
    if (word.isEmpty()) return;
    const QString key = libraryKey(word);
    auto it = groupOf_.constFind(key);
    if (it == groupOf_.constEnd()) {
        it = groupOf_.insert(key, size());
        groups_.emplace_back();
    }
    const int index = static_cast<int>(entries_.size());
    entries_.push_back(entry);
    entries_.back().word = word;
    // Kept in frequency order, equal ranks in source order.
    std::vector<int>& group = groups_[static_cast<std::size_t>(*it)];
    const int rank = frequencyRank(entries_.back());
    // upper_bound places the row after every row of equal or better rank. China ranks 800 and
    // china 600, so china comes first and speaks for the headword, whichever order the two rows
    // came in.
    group.insert(std::upper_bound(group.begin(), group.end(), rank,
                                  [&](int r, int i) { return r < frequencyRank(row(i)); }),
                 index);
}

qsizetype EcdictWords::find(QStringView word) const { return groupOf_.value(libraryKey(word.trimmed()), -1); }

std::vector<MeaningLine> EcdictWords::sourceLines(qsizetype h) const {
    std::vector<MeaningLine> lines;
    for (int i : rows(h))
        for (MeaningLine& line : splitTranslation(row(i).translation)) lines.push_back(std::move(line));
    return lines;
}

qsizetype EcdictWords::baseForm(qsizetype h, const std::vector<MeaningLine>& lines) const {
    // Candidates go in priority order: base-form notes in the lines, then each row's exchange "0:"
    // item, then the lemma list. The first one that is a headword other than h wins.
    QStringList candidates;
    for (const MeaningLine& line : lines)
        if (!line.baseForm.isEmpty()) candidates << line.baseForm;
    for (int i : rows(h)) candidates << exchangeBase(row(i).exchange);
    candidates << lemmas_.value(libraryKey(head(h).word));
    for (const QString& c : candidates) {
        const qsizetype base = c.isEmpty() ? -1 : find(c);
        if (base >= 0 && base != h) return base;
    }
    return -1;
}

qsizetype EcdictWords::baseForm(qsizetype h) const { return baseForm(h, sourceLines(h)); }

qsizetype EcdictWords::pureInflectionBase(qsizetype h) const { return pureInflectionBase(h, sourceLines(h)); }

qsizetype EcdictWords::pureInflectionBase(qsizetype h, const std::vector<MeaningLine>& lines) const {
    if (lines.empty()) return -1;
    // Any general line that neither points at a base form nor is an abbreviation shows that h has
    // senses of its own.
    for (const MeaningLine& line : lines)
        if (line.isGeneral() && line.baseForm.isEmpty() && line.wordClass != kAbbreviation) return -1;
    const qsizetype base = baseForm(h, lines);
    if (base < 0) return -1;
    for (const MeaningLine& line : sourceLines(base))
        if (line.isGeneral() && line.baseForm.isEmpty()) return base;
    return -1;
}

QList<int> EcdictWords::inflectionClasses(qsizetype h) const { return inflectionClasses(h, sourceLines(h)); }

QList<int> EcdictWords::inflectionClasses(qsizetype h, const std::vector<MeaningLine>& lines) const {
    static const QList<int> verb{2, 3, 4, 14}, noun{1, 15}, degree{5, 6};
    for (const MeaningLine& line : lines) {
        if (line.baseForm.isEmpty()) continue;
        // The first line with a base-form note decides from its first meaning: 复数 gives the noun
        // classes, 级 the degree classes, and anything else the verb classes.
        const QString& note = line.meanings.front();
        return note.contains(QStringLiteral("复数")) ? noun : note.contains(u'级') ? degree : verb;
    }
    // The exchange field's "1:" item says which forms the word is: "1:pd", "1:s3".
    for (int i : rows(h))
        for (QStringView item : QStringView(row(i).exchange).split(u'/'))
            if (item.startsWith(u"1:") && item.size() > 2) {
                const QChar kind = item[2];
                // "1:s3" gives the noun classes, "1:r" or "1:t" the degree classes, and "1:pd" the
                // verb classes.
                return kind == u's' ? noun : kind == u'r' || kind == u't' ? degree : verb;
            }
    return {};
}

std::vector<MeaningLine> EcdictWords::orderedLines(qsizetype h) const {
    std::vector<MeaningLine> own = sourceLines(h);
    const QString word = head(h).word;
    const QList<QByteArray> tags = tagger_ ? tagger_->tagsOf(word) : QList<QByteArray>();
    const qsizetype pure = pureInflectionBase(h, own);
    const bool usedInflected =
        std::any_of(tags.begin(), tags.end(), [](const QByteArray& t) { return wordclass::isInflectionTag(t); });
    // A word with senses of its own borrows from its base only when the tagger gives it some
    // inflection tag.
    const qsizetype base = pure >= 0 ? pure : usedInflected ? baseForm(h, own) : -1;
    const QList<int> classes = inflectionClasses(h, own);
    std::vector<MeaningLine> borrowed;
    if (base >= 0) {
        for (MeaningLine& line : sourceLines(base))
            if (line.isGeneral() && line.baseForm.isEmpty() &&
                (pure >= 0 || classes.isEmpty() || classes.contains(line.wordClass)))
                borrowed.push_back(std::move(line));
        std::stable_partition(borrowed.begin(), borrowed.end(),
                              [&](const MeaningLine& line) { return classes.contains(line.wordClass); });
    }
    // A note that names the base form follows the senses; it stands before field-tagged ones
    // only where the word has a general sense to show first.
    const bool general = !borrowed.empty() || std::any_of(own.begin(), own.end(), [](const MeaningLine& l) {
        return l.isGeneral() && l.baseForm.isEmpty();
    });
    auto place = [general](const MeaningLine& l) {
        if (!l.baseForm.isEmpty()) return general ? 1 : 3;
        // Placement ranks: 0 for general lines, 1 for a base-form note when a general sense
        // exists, 2 for other non-web lines, 3 for a base-form note without a general sense, and 4
        // for web lines.
        return l.isGeneral() ? 0 : l.isWeb() ? 4 : 2;
    };
    std::stable_sort(own.begin(), own.end(), [&](const MeaningLine& a, const MeaningLine& b) { return place(a) < place(b); });
    const auto ownGeneral = std::find_if(own.begin(), own.end(), [&](const MeaningLine& l) { return place(l) != 0; });
    // The inflection's senses lead when that is how the word is mostly used.
    const bool borrowedFirst = pure >= 0 || (!tags.isEmpty() && wordclass::isInflectionTag(tags.front()));
    std::vector<MeaningLine> lines;
    auto take = [&lines](auto from, auto to) { std::move(from, to, std::back_inserter(lines)); };
    if (borrowedFirst) take(borrowed.begin(), borrowed.end());
    take(own.begin(), ownGeneral);
    if (!borrowedFirst) take(borrowed.begin(), borrowed.end());
    // The general block ends here. Only this block is reordered by use, before the rest of the
    // word's own lines are appended.
    const auto generalEnd = lines.end();
    if (tagger_) {
        const QList<wordclass::WordUse> order = tagger_->useOrder(word);
        auto rank = [&order](const MeaningLine& l) {
            const qsizetype at = order.indexOf(wordclass::useOfClass(QString::fromLatin1(classText(l.wordClass))));
            return at < 0 ? order.size() : at;
        };
        std::stable_sort(lines.begin(), generalEnd,
                         [&](const MeaningLine& a, const MeaningLine& b) { return rank(a) < rank(b); });
    }
    take(ownGeneral, own.end());
    // Applied last, so the learner's choice leads even over the use order.
    putLearnerMeaningFirst(libraryKey(word), lines);
    return lines;
}
