/*
 * Opens a built Word/ folder through the server's engine classes and measures how a text's words
 * fare in it; open() must succeed first. measure() counts distinct word spellings, resolves each
 * to an English id, and reads those ids' pairings from the map database in batches into Shown
 * records. It then tallies, per spelling, whether a word has an id, a meaning and a transcription,
 * and whether its first meaning is field-tagged or the one expectedFirstMeaning() takes from the
 * source. With a tagger, measureClassFit() also checks each content-word token's meaning against
 * its tagged use.
 */
#include "QualityReport.h"

#include "dictserver/engine/clsCXA.h"
#include "dictserver/engine/clsCXB.h"
#include "dictserver/engine/clsDao.h"
#include "dictserver/engine/clsEC_Map.h"
#include "dictserver/engine/clsOrvoWordLibrary.h"
#include "dictserver/interface/ServerEnums.h"

#include "wordclass/Tagger.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

// What the reader shows for an English word: its first pairing in the server's order.
struct QualityReport::Shown {
    qint32 cid = 0, cxb = 0;
    bool ipa = false;
    std::vector<qint32> cids;        // every meaning, in the server's order
    QList<wordclass::WordUse> uses;  // their uses
};

struct QualityReport::Dictionary {
    clsOrvoWordLibrary english, chinese;
    clsDao map;
    QHash<qint32, QString> fields;   // CXB id -> label
    QHash<qint32, QString> classes;  // CXA id -> abbreviation
    std::optional<wordclass::Tagger> tagger;
};

namespace {

QString percent(qsizetype part, qsizetype whole) {
    // 1 of 3 gives "33.33%"; a whole of zero gives "-" instead of dividing by zero.
    return whole ? QString::number(100.0 * double(part) / double(whole), 'f', 2) + u'%' : QStringLiteral("-");
}

// Words, punctuation and blank lines, as the reader's tokenizer and the tagger see a text.
QStringList readerTokens(const QString& text) {
    // Matches a word with inner apostrophes, a blank line (two newlines with only blanks between
    // them) or any other single non-blank character, so punctuation reaches the tagger as its own
    // token.
    static const QRegularExpression token(QStringLiteral("[A-Za-z0-9]+(?:'[A-Za-z0-9]+)*|\\n[ \\t\\r]*\\n|\\S"));
    QStringList out;
    for (auto it = token.globalMatch(text); it.hasNext();) out << it.next().captured();
    return out;
}

}  // namespace

QString TextQuality::summary(const QString& name) const {
    QString s = QStringLiteral("%1: %2 word tokens; id %3, meaning %4, IPA %5; first meaning field-tagged %6, "
                               "the source's common sense %7\n")
                    .arg(name)
                    .arg(tokens)
                    .arg(percent(withId, tokens), percent(withMeaning, tokens), percent(withIpa, tokens),
                         percent(fieldFirst, tokens), percent(commonFirst, tokens));
    // The class-fit line appears only when measureClassFit() counted at least one token.
    if (contentTokens > 0)
        s += QStringLiteral("%1: %2 content-word tokens; meaning of another class than the use: first meaning %3, "
                            "in context %4\n")
                 .arg(name)
                 .arg(contentTokens)
                 .arg(percent(misfitFirst, contentTokens), percent(misfitInContext, contentTokens));
    return s;
}

QString expectedFirstMeaning(const EcdictWords& source, qsizetype h) {
    // The learner list comes first. A pure inflection then takes its base's general sense,
    // preferring a line whose class is one of the inflection's, and gets an empty result when the
    // base has no general line.
    const QString learners = learnerFirstMeanings().value(libraryKey(source.head(h).word)).meaning;
    if (!learners.isEmpty()) return learners;
    const qsizetype base = source.pureInflectionBase(h);
    if (base >= 0) {
        QString general;
        const QList<int> classes = source.inflectionClasses(h);
        for (const MeaningLine& line : source.sourceLines(base)) {
            if (!line.isGeneral() || !line.baseForm.isEmpty()) continue;
            if (classes.contains(line.wordClass)) return line.meanings.front();
            if (general.isEmpty()) general = line.meanings.front();
        }
        return general;
    }
    // A note naming a base form is no sense; a web-sourced line is the last resort.
    const std::vector<MeaningLine> lines = source.sourceLines(h);
    // Three passes, each taking the first line that qualifies: a general sense, then any non-web
    // sense, then any line at all; the result is empty only when the word has no lines.
    for (auto wanted : {+[](const MeaningLine& l) { return l.isGeneral() && l.baseForm.isEmpty(); },
                        +[](const MeaningLine& l) { return !l.isWeb() && l.baseForm.isEmpty(); },
                        +[](const MeaningLine&) { return true; }})
        for (const MeaningLine& line : lines)
            if (wanted(line)) return line.meanings.front();
    return {};
}

QualityReport::QualityReport() : d_(std::make_unique<Dictionary>()) {}
QualityReport::~QualityReport() = default;

bool QualityReport::open(const QString& wordDir, QString& error, const QString& taggerPath) {
    const QDir dir(wordDir);
    // LoadData reports success as 1; an error it sets is kept, and only an empty error gets the
    // generic message.
    if (d_->english.LoadData(dir.filePath(QStringLiteral("language1.lib")), error) != 1 ||
        d_->chinese.LoadData(dir.filePath(QStringLiteral("language2.lib")), error) != 1) {
        if (error.isEmpty()) error = wordDir + QStringLiteral(": the word libraries cannot be loaded");
        return false;
    }
    if (d_->map.OpenFile(dir.filePath(QStringLiteral("WordMapDB.mdb")), {}) != 1) {
        error = wordDir + QStringLiteral(": no map database");
        return false;
    }
    clsCXB fields(d_->map);
    fields.OpenData();
    for (bool more = fields.moveFirst(); more; more = fields.moveNext()) d_->fields.insert(fields.Bid(), fields.Text());
    clsCXA classes(d_->map);
    classes.OpenData();
    // Classes are keyed by their Eng abbreviation, which is what useOfMeaning() receives in
    // measure().
    for (bool more = classes.moveFirst(); more; more = classes.moveNext()) d_->classes.insert(classes.Aid(), classes.Eng());
    const QString tagger = taggerPath.isEmpty() ? dir.filePath(wordclass::Tagger::fileName()) : taggerPath;
    // An explicit tagger path must load; the default one is tried only when the file exists, and
    // without it no class fit is measured.
    if (!taggerPath.isEmpty() || QFileInfo::exists(tagger)) {
        d_->tagger = wordclass::Tagger::load(tagger, error);
        if (!d_->tagger) return false;
    }
    return true;
}

void QualityReport::measureClassFit(const QString& text, const QHash<QString, qint32>& eidOf,
                                    const QHash<qint32, Shown>& shown, TextQuality& q) {
    // The whole text is tokenised again, punctuation included, so the tagger sees each word in
    // context.
    const QStringList tokens = readerTokens(text);
    const std::vector<QByteArray> tags = d_->tagger->tagTokens(tokens);
    QHash<QString, qsizetype> at;  // word + tag -> its line in q.misfits
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QByteArray& tag = tags[size_t(i)];
        if (!wordclass::isContentTag(tag)) continue;
        const auto s = shown.constFind(eidOf.value(tokens[i]));
        if (s == shown.constEnd() || s->uses.isEmpty()) continue;
        ++q.contentTokens;
        const QList<wordclass::WordUse>& fit = wordclass::usesOfTag(tag);
        const auto fitting = std::find_if(s->uses.begin(), s->uses.end(), [&](wordclass::WordUse u) { return fit.contains(u); });
        if (fitting == s->uses.end()) continue;  // no meaning of its use to show
        // Counted when the first meaning shown is not of a use the tag allows.
        if (!fit.contains(s->uses.front())) ++q.misfitFirst;
        // inContext is 1-based into the word's meanings, with 0 for none; a fitting meaning leaves
        // the token uncounted.
        const int inContext = wordclass::fittingMeaning(tag, s->uses, 0, d_->tagger->properSenses(tokens[i]));
        if (inContext > 0 && fit.contains(s->uses[inContext - 1])) continue;
        ++q.misfitInContext;
        const QString key = tokens[i].toLower() + u'/' + QString::fromLatin1(tag);
        const QString shownText = inContext > 0 ? d_->chinese.getValueByFixid(s->cids[size_t(inContext - 1)]) : QString();
        auto line = at.constFind(key);
        if (line == at.constEnd()) {
            at.insert(key, qsizetype(q.misfits.size()));
            // uses and cids are filled together in measure(), so the index of the fitting use
            // picks its meaning in cids.
            q.misfits.push_back({1, tokens[i].toLower(), QString::fromLatin1(tag) + QStringLiteral(": ") + shownText,
                                 d_->chinese.getValueByFixid(s->cids[size_t(fitting - s->uses.begin())])});
        } else {
            // Later tokens with the same lower-case word and tag add to the first line's count.
            ++q.misfits[size_t(*line)].tokens;
        }
    }
}

TextQuality QualityReport::measure(const QString& text, const EcdictWords& source) {
    // Runs of ASCII letters, digits and inner apostrophes, as the reader's tokenizer cuts them;
    // a token without a letter is no word.
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9]+(?:'[A-Za-z0-9]+)*"));
    QHash<QString, qsizetype> counts;
    QStringList order;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        // A token such as "42" has no letter and is not counted as a word.
        if (!w.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) continue;
        // order keeps spellings by first appearance; counts is case-sensitive, so "The" and "the"
        // are counted apart.
        if (!counts.contains(w)) order << w;
        ++counts[w];
    }

    QHash<QString, qint32> eidOf;
    QList<qint32> eids;
    for (const QString& w : order) {
        // A full match is tried first, and FindWordExpand is the fallback when it finds nothing.
        qint32 eid = d_->english.FindForFullMatch(w, false);
        if (eid <= 0) eid = d_->english.FindWordExpand(w);
        eidOf.insert(w, eid);
        if (eid > 0 && !eids.contains(eid)) eids << eid;
    }
    QHash<qint32, Shown> shown;
    // Ids are queried 500 at a time; a batch that fails to open is skipped, and its words then
    // count as having no meaning.
    constexpr qsizetype kBatch = 500;
    for (qsizetype from = 0; from < eids.size(); from += kBatch) {
        const QList<qint32> batch = eids.mid(from, kBatch);
        clsEC_Map map(d_->map);
        if (!map.OpenData(&batch, enEnglishQueryChinese)) continue;
        for (bool more = map.moveFirst(); more; more = map.moveNext()) {
            Shown& s = shown[map.Eid()];
            // The first row of an Eid is the meaning the reader shows first, since rows come in
            // the server's order.
            if (!s.cid) {
                s.cid = map.Cid();
                s.cxb = map.CXB();
            }
            // A word counts as transcribed if any of its pairings has a PronID.
            s.ipa = s.ipa || map.PronID() > 0;
            // Each meaning once, as the reader lists them.
            if (std::find(s.cids.begin(), s.cids.end(), map.Cid()) == s.cids.end()) {
                s.cids.push_back(map.Cid());
                s.uses << wordclass::useOfMeaning(d_->classes.value(map.CXA()), d_->chinese.getValueByFixid(map.Cid()));
            }
        }
    }

    TextQuality q;
    // Tokens of one word under one entry, whatever spellings they came in.
    auto count = [](std::vector<TextQuality::Miss>& list, QHash<qint32, qsizetype>& at, qint32 eid, TextQuality::Miss m) {
        auto it = at.constFind(eid);
        if (it == at.constEnd()) {
            at.insert(eid, qsizetype(list.size()));
            list.push_back(std::move(m));
        } else {
            list[std::size_t(*it)].tokens += m.tokens;
        }
    };
    QHash<qint32, qsizetype> missed, tagged;
    for (const QString& w : order) {
        const qsizetype n = counts.value(w);
        const qint32 eid = eidOf.value(w);
        q.tokens += n;
        if (eid <= 0) continue;
        q.withId += n;
        const Shown s = shown.value(eid);
        // Words with an id but no pairing count toward withId only.
        if (!s.cid) continue;
        q.withMeaning += n;
        if (s.ipa) q.withIpa += n;
        const QString headword = d_->english.getValueByFixid(eid);
        const qsizetype h = source.find(headword);
        // The expected meaning is cut to kMaxValueBytes, the library's limit, so a long sense can
        // still compare equal to the stored one.
        const QString expected = h >= 0 ? cutToBytes(expectedFirstMeaning(source, h), kMaxValueBytes) : QString();
        const QString first = d_->chinese.getValueByFixid(s.cid);
        const QString field = d_->fields.value(s.cxb);
        if (!field.isEmpty()) {
            q.fieldFirst += n;
            count(q.fieldTagged, tagged, eid, {n, headword, field + first, expected});
        }
        // Compared by libraryKey, the same key the builder merged meanings under.
        if (libraryKey(first) == libraryKey(expected)) q.commonFirst += n;
        else count(q.misses, missed, eid, {n, headword, first, expected});
    }
    if (d_->tagger) measureClassFit(text, eidOf, shown, q);
    // Most tokens first; the sort is stable, so ties keep the order in which the words first
    // appeared.
    for (auto* list : {&q.misses, &q.fieldTagged, &q.misfits})
        std::stable_sort(list->begin(), list->end(),
                         [](const TextQuality::Miss& a, const TextQuality::Miss& b) { return a.tokens > b.tokens; });
    return q;
}
