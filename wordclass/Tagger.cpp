/*
 * Builds a rule-based part-of-speech tagger from a word class file, or from added words and rules,
 * and writes it back. Tag names get ids in order of first use through tagId; the constructor
 * registers the tagger's own tags first, so the OwnTag values equal their ids. The lexicon stores
 * ids as bytes, while rules test 64-bit tag masks. tagTokens cuts tokens into sentences and learns
 * how the text capitalises its words. It then gives each word a first tag and its allowed tags
 * through entryFor, and tagSentence runs the rules in order. fromBytes keeps the sorted name and
 * word sections as views into the file's bytes.
 */
#include "wordclass/Tagger.h"

#include "common/FileWrite.h"
#include "common/TextRules.h"

#include <QFile>
#include <algorithm>

namespace wordclass {

namespace {

// fromBytes expects this as the first line, and save writes it first.
constexpr char kHeader[] = "tarnlow word classes 2";

enum class Test {
    PrevTag, NextTag, Prev1Or2Tag, Prev1Or2Or3Tag, Next1Or2Tag, Prev2Tag, Next2Tag,
    PrevWordIs, Prev2WordIs, NextWordIs, CurrentWordIs, CurrentWordEndsWith,
    CurrentWordIsNumber, CurrentWordIsUrl, CurrentWordIsCap, PrevWordIsCap, NextWordIsCap,
};

struct TestName {
    const char* name;
    Test test;
};
// Condition names as rule text spells them, matched exactly by addRule; two names lead to NextTag.
constexpr TestName kTests[] = {
    {"PREV-TAG", Test::PrevTag},
    {"NEXT-TAG", Test::NextTag},
    {"NEXT-WORD-IS-TAG", Test::NextTag},
    {"PREV-1-OR-2-TAG", Test::Prev1Or2Tag},
    {"PREV-1-OR-2-OR-3-TAG", Test::Prev1Or2Or3Tag},
    {"NEXT-1-OR-2-TAG", Test::Next1Or2Tag},
    {"PREV-2-TAG", Test::Prev2Tag},
    {"NEXT-2-TAG", Test::Next2Tag},
    {"PREV-WORD-IS", Test::PrevWordIs},
    {"PREV-2-WORD-IS", Test::Prev2WordIs},
    {"NEXT-WORD-IS", Test::NextWordIs},
    {"CURRENT-WORD-IS", Test::CurrentWordIs},
    {"CURRENT-WORD-ENDS-WITH", Test::CurrentWordEndsWith},
    {"CURRENT-WORD-IS-NUMBER", Test::CurrentWordIsNumber},
    {"CURRENT-WORD-IS-URL", Test::CurrentWordIsUrl},
    {"CURRENT-WORD-IS-CAP", Test::CurrentWordIsCap},
    {"PREV-WORD-IS-CAP", Test::PrevWordIsCap},
    {"NEXT-WORD-IS-CAP", Test::NextWordIsCap},
};

// True for an empty string too, so an empty token is treated as a space.
bool isBlank(const QString& t) {
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
}

// Real tag ids fit 0 to 61, which leaves bits 62 and 63 of a TagSet for the positions before and
// after the sentence.
constexpr int kStart = 62, kEnd = 63, kMaxTag = 61;
constexpr quint64 bit(int id) { return quint64(1) << id; }

// The tags the tagger gives by itself, whatever the lexicon holds; the constructor gives them
// these ids.
constexpr const char* kOwnTags[] = {"NN", "NNP", "CD", "LS", ".", ",", ":"};
// These are valid ids only because Tagger() registers kOwnTags in this order before any other
// name.
enum OwnTag { kNN, kNNP, kCD, kLS, kStop, kComma, kColon };

bool tooMany(const QString& rule, QString& error) {
    error = QStringLiteral("more tags than the tagger holds, at: ") + rule;
    return false;
}

// The Penn tag of a punctuation token; -1 for marks outside the word order.
int punctuationTag(const QString& t) {
    if (t == u"." || t == u"!" || t == u"?") return kStop;
    if (t == u",") return kComma;
    if (t == u";" || t == u":" || t == u"-" || t == u"—") return kColon;
    return -1;
}

bool endsSentence(const QString& t) {
    return t.size() == 1 && (t[0] == u'.' || t[0] == u'!' || t[0] == u'?');
}

// "Mr. Bennet": the full stop of a title is no sentence's end.
bool isTitle(const QString& lower) {
    static const QStringList titles = {"mr", "mrs", "ms", "dr", "st", "messrs", "mme", "mlle", "capt", "col",
                                       "gen", "lt", "rev", "prof", "sr", "jr", "mt"};
    return titles.contains(lower);
}

// A digit is required, and besides digits only . , - / : may appear. "1,000" and "12:30" pass;
// "--" and "1st" do not.
bool isNumber(QStringView w) {
    bool digit = false;
    for (QChar c : w) {
        if (c.isDigit()) digit = true;
        else if (c != u'.' && c != u',' && c != u'-' && c != u'/' && c != u':') return false;
    }
    return digit;
}

bool isCapitalised(QStringView w) { return !w.isEmpty() && w[0].isUpper(); }

// Accepts capital letters only, so "iv" is rejected while "I" and "MIX" pass.
bool isRomanNumeral(QStringView w) {
    return !w.isEmpty() && std::all_of(w.begin(), w.end(), [](QChar c) { return QStringView(u"IVXLCDM").contains(c); });
}

bool numbersAPart(const QString& previous) {
    const QString p = common::lowerCase(previous);
    return p == u"chapter" || p == u"book" || p == u"part" || p == u"volume";
}

}  // namespace

// lineEnds adds up the newlines of consecutive blank tokens, so "\n", " ", "\n" close the
// sentence. close never leaves an empty sentence except the last, which is popped. afterTitle
// looks at the token before the stop, so "Mr" "." keeps the sentence open.
std::vector<std::vector<qsizetype>> sentencesOf(const QStringList& tokens) {
    std::vector<std::vector<qsizetype>> sentences(1);
    int lineEnds = 0;
    auto close = [&] {
        if (!sentences.back().empty()) sentences.emplace_back();
    };
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const QString& token = tokens[t];
        if (isBlank(token)) {
            lineEnds += int(token.count(u'\n'));
            if (lineEnds >= 2) close();
            continue;
        }
        lineEnds = 0;
        const bool word = std::any_of(token.begin(), token.end(), [](QChar c) { return c.isLetterOrNumber(); });
        // Marks such as quotes and brackets are dropped here, but they have already reset
        // lineEnds.
        if (!word && punctuationTag(token) < 0) continue;
        std::vector<qsizetype>& sentence = sentences.back();
        const bool afterTitle = !sentence.empty() && tokens[sentence.back()].size() <= 6 &&
                                isTitle(common::lowerCase(tokens[sentence.back()]));
        sentence.push_back(t);
        if (endsSentence(token) && !afterTitle) close();
    }
    if (sentences.back().empty()) sentences.pop_back();
    return sentences;
}

// tag starts as the punctuation tag, and entryFor overwrites it for words.
struct Tagger::Item {
    qsizetype token;
    QString word;
    QString lower;
    TagSet allowed = 0;  // the lexicon's tags; none when the word is unknown
    int tag;
    bool isWord = false;  // not a punctuation mark
};

// How the text itself writes the words that open its sentences: "Images" is the plural where the
// text writes "images" and never "Images" inside a sentence; "Kitty" a name where it does.
struct Tagger::Spelling {
    QSet<QString> capitalInside, small;  // lower-case forms

    // In each sentence, only the first token that starts with a letter is an opener; capitalised
    // later ones go to capitalInside. small then gathers lower-case-initial tokens spelt like an
    // opener's lower-case form, for example "images" when a sentence opens with "Images".
    Spelling(const QStringList& tokens, const std::vector<std::vector<qsizetype>>& sentences) {
        QSet<QString> openers;
        // The first word of letters opens the sentence, whatever marks or numbers stand before it.
        for (const std::vector<qsizetype>& sentence : sentences) {
            bool opening = true;
            for (qsizetype t : sentence) {
                const QString& token = tokens[t];
                if (!token[0].isLetter()) continue;
                if (isCapitalised(token)) (opening ? openers : capitalInside).insert(common::lowerCase(token));
                opening = false;
            }
        }
        if (openers.isEmpty()) return;
        for (const QString& token : tokens)
            if (!token.isEmpty() && token[0].isLower() && openers.contains(token)) small.insert(token);
    }
    // Reads a capital at the opening as the common word when the text also writes it in lower case
    // and never capitalises it inside a sentence.
    bool common(const QString& lower) const { return small.contains(lower) && !capitalInside.contains(lower); }
    bool name(const QString& lower) const { return capitalInside.contains(lower); }
};

Tagger::Tagger() {
    for (const char* tag : kOwnTags) tagId(tag);
}

// Each new name takes the next id with no limit, so callers compare the result with kMaxTag.
int Tagger::tagId(const QByteArray& name) {
    auto it = tagIds_.constFind(name);
    if (it != tagIds_.constEnd()) return *it;
    const int id = int(tagNames_.size());
    tagNames_ << name;
    tagIds_.insert(name, id);
    return id;
}

// Drops ids above kMaxTag and repeats. An empty word, or a word with no usable tag, adds nothing,
// so an earlier entry stays.
void Tagger::addWord(const QString& word, const QList<QByteArray>& tags) {
    QByteArray ids;
    for (const QByteArray& t : tags) {
        const int id = tagId(t);
        if (id > kMaxTag) continue;  // more tags than the Penn set has: never met
        if (!ids.contains(char(id))) ids.append(char(id));
    }
    if (!word.isEmpty() && !ids.isEmpty()) lexicon_.add(word, ids);
}

// "NN VB PREV-TAG TO" splits into FROM, TO and one condition pair. Tag names not met before are
// registered through tagId. rule.lexical stays true only if every condition is
// CurrentWordEndsWith, -IsNumber, -IsUrl or -IsCap.
bool Tagger::addRule(const QString& text, QString& error) {
    const QStringList parts = text.simplified().split(u' ', Qt::SkipEmptyParts);
    if (parts.size() < 4 || parts.size() % 2 != 0) {
        error = QStringLiteral("a rule needs FROM TO and condition-value pairs: ") + text;
        return false;
    }
    Rule rule;
    rule.text = parts.join(u' ');
    // Every tag a rule names is a bit of a 64-bit set.
    auto id = [this](const QString& name) {
        const int i = tagId(name.toLatin1());
        return i <= kMaxTag ? i : -1;
    };
    // "*" leaves from at 0, which tagSentence reads as any tag.
    if (parts[0] != u"*")
        for (const QString& t : parts[0].split(u'|', Qt::SkipEmptyParts)) {
            if (id(t) < 0) return tooMany(text, error);
            rule.from |= bit(id(t));
        }
    rule.to = id(parts[1]);
    if (rule.to < 0) return tooMany(text, error);
    for (qsizetype i = 2; i < parts.size(); i += 2) {
        const auto known = std::find_if(std::begin(kTests), std::end(kTests),
                                        [&](const TestName& t) { return parts[i] == QLatin1String(t.name); });
        if (known == std::end(kTests)) {
            error = QStringLiteral("unknown condition %1 in: %2").arg(parts[i], text);
            return false;
        }
        Condition c{int(known->test), {}, {}, true};
        const Test t = known->test;
        if (t != Test::CurrentWordEndsWith && t != Test::CurrentWordIsNumber && t != Test::CurrentWordIsUrl &&
            t != Test::CurrentWordIsCap)
            rule.lexical = false;
        const QString& value = parts[i + 1];
        switch (Test(c.test)) {
        case Test::PrevWordIs: case Test::Prev2WordIs: case Test::NextWordIs: case Test::CurrentWordIs:
        case Test::CurrentWordEndsWith:
            c.words = common::lowerCase(value).split(u'|', Qt::SkipEmptyParts);
            break;
        case Test::CurrentWordIsNumber: case Test::CurrentWordIsUrl: case Test::CurrentWordIsCap:
        case Test::PrevWordIsCap: case Test::NextWordIsCap:
            // Any value other than "NO" means yes.
            c.yes = value != u"NO";
            break;
        default:
            for (const QString& t : value.split(u'|', Qt::SkipEmptyParts)) {
                // START and END take the two edge bits that tagAt gives to positions outside the
                // sentence.
                const int tag = t == u"START" ? kStart : t == u"END" ? kEnd : id(t);
                if (tag < 0) return tooMany(text, error);
                c.tags |= bit(tag);
            }
        }
        rule.when.push_back(std::move(c));
    }
    rules_.push_back(std::move(rule));
    return true;
}

// Tries the exact spelling first, then the lower-case form only when it differs, so "The" falls
// back to "the".
QByteArray Tagger::lexiconEntry(const QString& word) const {
    const QByteArray ids = lexicon_.find(word);
    if (!ids.isEmpty()) return ids;
    const QString lower = common::lowerCase(word);
    return lower == word ? ids : lexicon_.find(lower);
}

QList<QByteArray> Tagger::tagsOf(const QString& word) const {
    QList<QByteArray> tags;
    for (char id : lexiconEntry(word)) tags << tagNames_[quint8(id)];
    return tags;
}

// Takes, for each tag in lexicon order, the first use usesOfTag lists, with Name folded into Noun;
// tags with no use are skipped.
QList<WordUse> Tagger::useOrder(const QString& word) const {
    QList<WordUse> order;
    for (const QByteArray& tag : tagsOf(word)) {
        const QList<WordUse>& uses = usesOfTag(tag);
        if (uses.isEmpty()) continue;
        const WordUse use = uses.front() == WordUse::Name ? WordUse::Noun : uses.front();
        if (!order.contains(use)) order << use;
    }
    return order;
}

// If "may" lists the NNP id, "May" counts even though it is not marked itself.
bool Tagger::properSenses(const QString& word) const {
    if (properEntries_.contains(word) || properLines_.find(word.toUtf8())) return true;
    const QString lower = common::lowerCase(word);
    return lower != word && lexicon_.find(lower).contains(char(kNNP));
}

// The lexicon's tags of a token and its first tag; a contraction ("don't", "she's",
// "Elizabeth's") is read as the word before its apostrophe. Empty for an unknown word. A text
// meets the same words again and again: `seen` keeps what the lexicon said of each.
QByteArray Tagger::entryFor(const QString& word, const QString& lower, bool sentenceStart, const Spelling& spelling,
                            int& initial, QHash<QString, QByteArray>& seen) const {
    // Empty results are cached too, so a word unknown to the lexicon is looked up once per cache.
    auto find = [&](const QString& w) {
        auto it = seen.constFind(w);
        if (it == seen.constEnd()) it = seen.insert(w, lexicon_.find(w));
        return *it;
    };
    QByteArray ids = find(word);
    if (ids.isEmpty() && lower != word) ids = find(lower);
    // A capital that only opens the sentence: "A" is the article unless the word is a name,
    // and "Images" a plural where the text writes it so (a lexicon knows it from titles).
    if (sentenceStart && !ids.isEmpty() && lower != word &&
        (spelling.common(lower) || !isNameTag(tagNames_[quint8(ids.front())]))) {
        const QByteArray common = find(lower);
        if (!common.isEmpty()) ids = common;
    }
    if (ids.isEmpty()) {
        const qsizetype apostrophe = word.indexOf(u'\'');
        // "don't" gives "do", and the stems "ca", "wo" and "sha" are mapped to "can", "will" and
        // "shall". An apostrophe at position 0 is not taken as a contraction.
        if (apostrophe > 0 && lower.endsWith(QStringLiteral("n't"))) {
            QString stem = lower.left(lower.size() - 3);
            if (stem == u"ca") stem = QStringLiteral("can");
            else if (stem == u"wo") stem = QStringLiteral("will");
            else if (stem == u"sha") stem = QStringLiteral("shall");
            ids = find(stem);
        } else if (apostrophe > 0) {
            // "Elizabeth's" tries "Elizabeth", then "elizabeth".
            ids = find(word.left(apostrophe));
            if (ids.isEmpty()) ids = find(lower.left(apostrophe));
        }
    }
    if (!ids.isEmpty()) {
        initial = quint8(ids.front());
        return ids;
    }
    // Unknown: a number; a name inside a sentence, or opening one where the text writes it
    // with a capital inside another; else a noun that the rules may change.
    const bool name = isCapitalised(word) && (!sentenceStart || spelling.name(lower));
    initial = isNumber(word) ? kCD : name ? kNNP : kNN;
    return {};
}

bool Tagger::holds(const Condition& c, const std::vector<Item>& items, qsizetype i) const {
    const auto n = qsizetype(items.size());
    // Positions before the sentence read as START and after it as END, so "PREV-TAG START" holds
    // on the first item. Word and capital tests read false there.
    auto tagAt = [&](qsizetype k) { return k < 0 ? kStart : k >= n ? kEnd : items[size_t(k)].tag; };
    auto tagIs = [&](qsizetype k) { return (c.tags & bit(tagAt(k))) != 0; };
    auto wordIs = [&](qsizetype k) { return k >= 0 && k < n && c.words.contains(items[size_t(k)].lower); };
    auto capAt = [&](qsizetype k) { return k >= 0 && k < n && isCapitalised(items[size_t(k)].word); };
    const Item& item = items[size_t(i)];
    switch (Test(c.test)) {
    case Test::PrevTag: return tagIs(i - 1);
    case Test::NextTag: return tagIs(i + 1);
    case Test::Prev1Or2Tag: return tagIs(i - 1) || tagIs(i - 2);
    case Test::Prev1Or2Or3Tag: return tagIs(i - 1) || tagIs(i - 2) || tagIs(i - 3);
    case Test::Next1Or2Tag: return tagIs(i + 1) || tagIs(i + 2);
    case Test::Prev2Tag: return tagIs(i - 2);
    case Test::Next2Tag: return tagIs(i + 2);
    case Test::PrevWordIs: return wordIs(i - 1);
    case Test::Prev2WordIs: return wordIs(i - 2);
    case Test::NextWordIs: return wordIs(i + 1);
    case Test::CurrentWordIs: return wordIs(i);
    case Test::CurrentWordEndsWith:
        return std::any_of(c.words.begin(), c.words.end(), [&](const QString& s) { return item.lower.endsWith(s); });
    case Test::CurrentWordIsNumber: return isNumber(item.word) == c.yes;
    case Test::CurrentWordIsUrl:
        return (item.lower.startsWith(QStringLiteral("http")) && item.lower.contains(u':')) == c.yes;
    // With "NO", a position outside the sentence counts as not capitalised, so the test holds.
    case Test::CurrentWordIsCap: return capAt(i) == c.yes;
    case Test::PrevWordIsCap: return capAt(i - 1) == c.yes;
    case Test::NextWordIsCap: return capAt(i + 1) == c.yes;
    }
    return false;
}

// Each rule scans the sentence left to right against the current tags. A change at one position is
// seen by the conditions of later positions and by later rules.
void Tagger::tagSentence(std::vector<Item>& items) const {
    // The tags the sentence holds and those its words may take: a rule whose tags are not among
    // them, or whose new tag no word may take, has nothing to change.
    TagSet present = 0, reachable = 0;
    bool unknown = false;
    for (const Item& item : items) {
        if (item.tag >= 0) present |= bit(item.tag);
        reachable |= item.allowed;
        unknown = unknown || (item.isWord && !item.allowed);
    }
    // An unknown word may take any tag, so every rule's target stays reachable.
    if (unknown) reachable = ~TagSet(0);
    for (const Rule& rule : rules_) {
        // present only grows as tags change, so it may still list a tag no item holds any more;
        // that costs only a wasted scan.
        if (rule.from && !(rule.from & present)) continue;
        // A rule that looks only at the word's form is skipped unless the sentence holds an
        // unknown word.
        if (!(reachable & bit(rule.to)) || (rule.lexical && !unknown)) continue;
        for (qsizetype i = 0; i < qsizetype(items.size()); ++i) {
            Item& item = items[size_t(i)];
            if (item.tag == rule.to || item.tag < 0) continue;
            if (rule.from && !(rule.from & bit(item.tag))) continue;
            // A word with lexicon tags takes no lexical rule and no tag outside its allowed set.
            // Items whose allowed is 0, punctuation included, pass this check.
            if (item.allowed && (rule.lexical || !(item.allowed & bit(rule.to)))) continue;
            if (std::all_of(rule.when.begin(), rule.when.end(), [&](const Condition& c) { return holds(c, items, i); })) {
                item.tag = rule.to;
                present |= bit(rule.to);
            }
        }
    }
    // Runs after all rules, so no rule can undo it. "Chapter" followed by "IV" in the same
    // sentence tags IV as LS.
    for (qsizetype i = 1; i < qsizetype(items.size()); ++i)
        if (isRomanNumeral(items[size_t(i)].word) && numbersAPart(items[size_t(i - 1)].word)) items[size_t(i)].tag = kLS;
}

std::vector<QByteArray> Tagger::tagTokens(const QStringList& tokens) const {
    Entries met;
    return tagTokens(tokens, met);
}

// Tokens outside every sentence, such as spaces, quotes and brackets, keep an empty tag in out.
std::vector<QByteArray> Tagger::tagTokens(const QStringList& tokens, Entries& seen) const {
    const std::vector<std::vector<qsizetype>> sentences = sentencesOf(tokens);
    const Spelling spelling(tokens, sentences);
    std::vector<QByteArray> out(size_t(tokens.size()));
    std::vector<Item> items;
    for (const std::vector<qsizetype>& sentence : sentences) {
        items.clear();
        for (qsizetype t : sentence) {
            const QString& token = tokens[t];
            const bool lowerAlready = std::none_of(token.begin(), token.end(), [](QChar c) { return c.isUpper(); });
            Item item{t, token, lowerAlready ? token : common::lowerCase(token), 0, punctuationTag(token)};
            // entryFor gets items.empty() as sentenceStart. That is true only when nothing, not
            // even a mark, comes before the token in its sentence.
            item.isWord = std::any_of(token.begin(), token.end(), [](QChar c) { return c.isLetterOrNumber(); });
            // Punctuation is tagged here: the lexicon's marks are unreliable ("." as ";").
            if (item.isWord)
                for (char id : entryFor(token, item.lower, items.empty(), spelling, item.tag, seen))
                    item.allowed |= bit(quint8(id));
            items.push_back(std::move(item));
        }
        tagSentence(items);
        for (const Item& item : items)
            if (item.tag >= 0) out[size_t(item.token)] = tagNames_[item.tag];
    }
    return out;
}

namespace {

// Where the name lines that start at `from` end: they all come before the word lines, so a
// bisection over the bytes finds the first line that is not a name's without reading the names.
qsizetype endOfProperLines(QByteArrayView data, qsizetype from) {
    // Offsets at or before from map to from; any other offset maps to the start of the line
    // holding it.
    const auto lineStart = [&](qsizetype at) { return at <= from ? from : data.lastIndexOf('\n', at - 1) + 1; };
    qsizetype low = from, high = data.size();  // the first line not a name's starts in [low, high]
    // A name line at mid moves low past it, and any other line moves high to its start, so both
    // bounds stay on line starts. If the first line at from is a W line, the result is from.
    while (low < high) {
        const qsizetype start = lineStart(low + (high - low) / 2);
        if (!data.sliced(start).startsWith("P\t")) {
            high = start;
            continue;
        }
        const qsizetype next = data.indexOf('\n', start);
        low = next < 0 ? data.size() : next + 1;
    }
    return low;
}

}  // namespace

std::optional<Tagger> Tagger::load(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    return fromBytes(file.readAll(), path, error);
}

// Lines are read one at a time until the first P or W line. That branch returns at once and hands
// the rest of the bytes to SortedLines without reading each line.
std::optional<Tagger> Tagger::fromBytes(const QByteArray& data, const QString& path, QString& error) {
    Tagger tagger;
    qsizetype lineNumber = 0;
    auto fail = [&](const QString& why) {
        error = QStringLiteral("%1:%2: %3").arg(path).arg(lineNumber).arg(why);
        return std::nullopt;
    };
    for (qsizetype from = 0; from < data.size();) {
        qsizetype end = data.indexOf('\n', from);
        if (end < 0) end = data.size();
        const QByteArrayView line = QByteArrayView(data).sliced(from, end - from);
        ++lineNumber;
        // A wrong first line ends the loop; the check after the loop then rejects data whose
        // opening bytes are not the header.
        if (lineNumber == 1) {
            if (line != QByteArrayView(kHeader)) break;
        } else if (line.startsWith("T\t")) {
            // Names are registered in file order, so a file written by save gives each tag its old
            // id.
            for (const QByteArray& name : line.sliced(2).toByteArray().split(' '))
                if (!name.isEmpty() && tagger.tagId(name) > kMaxTag) return fail(QStringLiteral("more tags than the tagger holds"));
        } else if (line.startsWith("R\t")) {
            // addRule writes its message into error, and fail then prefixes the path and line
            // number.
            if (!tagger.addRule(QString::fromUtf8(line.sliced(2)), error)) return fail(error);
        } else if (line.startsWith("P\t") || line.startsWith("W\t")) {
            // The sorted sections close the file: the names, then the words, looked up where they
            // stand. A file cut short or with something after them is damaged.
            const qsizetype words = endOfProperLines(data, from);
            tagger.properLines_ = SortedLines(data, from, words);
            // Trailing newlines are trimmed so that the last word line is a real line and not an
            // empty one.
            qsizetype last = data.size();
            while (last > words && data[last - 1] == '\n') --last;
            const qsizetype lastLine = data.lastIndexOf('\n', last - 1) + 1;
            // Only the ends are checked. The line after the names and the last line must be W
            // lines, and the last line needs a non-empty word followed by a tab. The error's line
            // number is counted from the newlines before the last line.
            if (words < data.size() && !(QByteArrayView(data).sliced(words).startsWith("W\t") &&
                                         QByteArrayView(data).sliced(lastLine, last - lastLine).startsWith("W\t") &&
                                         data.indexOf('\t', lastLine + 2) > lastLine + 2 &&
                                         data.indexOf('\t', lastLine + 2) < last)) {
                lineNumber = qsizetype(std::count(data.cbegin(), data.cbegin() + lastLine, '\n')) + 1;
                return fail(QStringLiteral("not a word class line"));
            }
            // The lexicon gets its own copy of tagIds_ as it stands after the T and R lines.
            tagger.lexicon_.useLines(SortedLines(data, words, last), tagger.tagIds_);
            return tagger;
        } else if (!line.isEmpty()) {
            // Empty lines are allowed anywhere before the sorted sections.
            return fail(QStringLiteral("not a word class line"));
        }
        from = end + 1;
    }
    if (lineNumber == 0 || QByteArrayView(data).first(std::min(data.size(), qsizetype(sizeof kHeader - 1))) !=
                               QByteArrayView(kHeader)) {
        error = path + QStringLiteral(": not a word class file");
        return std::nullopt;
    }
    return tagger;
}

// Tag names are written in id order, so reading them back rebuilds the ids the W lines refer to.
bool Tagger::save(const QString& path, QString& error) const {
    QByteArray out = QByteArray(kHeader) + '\n';
    out += "T\t" + QByteArrayList(tagNames_).join(' ') + '\n';
    for (const Rule& rule : rules_) out += "R\t" + rule.text.toUtf8() + '\n';
    // Both sections in byte order, for the reader's bisection.
    QList<QByteArray> proper;
    // Merges names from addProperEntry with the file's P lines; sort and unique leave each name
    // once, in byte order.
    for (const QString& word : properEntries_) proper << word.toUtf8();
    for (const auto& [word, rest] : properLines_.all()) proper << word.toByteArray();
    std::sort(proper.begin(), proper.end());
    proper.erase(std::unique(proper.begin(), proper.end()), proper.end());
    for (const QByteArray& word : proper) out += "P\t" + word + '\n';
    // entries already come in byte order, with added words replacing file lines, and each id byte
    // is written back as its tag name.
    for (const auto& [word, ids] : lexicon_.entries()) {
        out += "W\t" + word + '\t';
        for (qsizetype i = 0; i < ids.size(); ++i) out += (i ? " " : "") + tagNames_[quint8(ids[i])];
        out += '\n';
    }
    return common::writeFile(path, out, error);
}

}  // namespace wordclass
