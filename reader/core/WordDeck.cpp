/*
 * Turns a reader document into study cards and writes them either as a tab-separated file for a
 * flashcard importer or as a KVTML vocabulary file. WordDeck::of picks one meaning for each
 * English word of the document and cleans the texts to single lines. It prefers the word's own
 * chosen meaning, then one chosen at an occurrence, then a user-defined meaning. DocumentSentences
 * finds sentences once for the whole document, and only when at least one card exists. Each card
 * gets the sentence around its occurrence and the word's offset in it, and save picks the format
 * from the file's extension.
 */
#include "reader/core/WordDeck.h"

#include "common/FileWrite.h"
#include "common/TextRules.h"
#include "reader/core/clsDocument.h"
#include "wordclass/Tagger.h"

#include <QStringList>
#include <QXmlStreamWriter>
#include <algorithm>
#include <tuple>

namespace {

// One line of a card's text: a run of spaces, tabs and line ends becomes one space; controls,
// and what no XML document may hold (lone surrogate halves, U+FFFE, U+FFFF), go.
QString cleanLine(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate followed by a low one is copied as a pair. Any other surrogate half
        // falls through to the last branch and is dropped.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += c;
            out += text[++i];
        } else if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            // A run gives only one space. A leading run also leaves one space, which callers trim.
            if (!out.endsWith(u' ')) out += u' ';
        } else if (!c.isSurrogate() && c.unicode() >= 0x20 && !(c.unicode() >= 0x7F && c.unicode() < 0xA0) &&
                   c.unicode() < 0xFFFE) {
            // Reached only for characters from U+0020 up that lie outside DEL and 0x80–0x9F, are
            // not a surrogate half and are below U+FFFE.
            out += c;
        }
    }
    return out;
}

bool isBlank(const QString& token) { return token.trimmed().isEmpty(); }

// The text of tokens `first` … `last` with runs of spaces and line ends as one space; `at`
// receives where token `word` begins in it.
QString joinTokens(const QStringList& tokens, qsizetype first, qsizetype last, qsizetype word, qsizetype& at) {
    QString text;
    bool space = false;
    for (qsizetype t = first; t <= last; ++t) {
        if (isBlank(tokens[t])) {
            // A blank token marks a space only once text exists. Leading and trailing blanks
            // therefore add nothing, and a run of blanks gives one space.
            space = !text.isEmpty();
            continue;
        }
        if (space) text += u' ';
        space = false;
        // The offset is taken before the token is added. If `word` is blank, `at` keeps its old
        // value.
        if (t == word) at = text.size();
        text += cleanLine(tokens[t]);
    }
    return text;
}

// The sentences of a whole document, found once for all its cards.
class DocumentSentences {
public:
    explicit DocumentSentences(const clsDocument& document) {
        tokens_.reserve(document.Count() + 1);
        // The empty first entry keeps list indices equal to the document's token ids.
        tokens_ << QString();  // token ids start at 1
        for (qint32 j = 1; j <= document.Count(); ++j) tokens_ << document.SearialValue(j);
        spans_ = wordclass::sentencesOf(tokens_);
    }

    // The sentence that holds token `word`, cut to the words around it when it is long.
    QString around(qsizetype word, qsizetype& at) const {
        // Finds the last span that starts at or before `word`, which needs spans ordered by their
        // first token. If that span ends before `word`, the token lies in no sentence.
        auto it = std::upper_bound(spans_.begin(), spans_.end(), word,
                                   [](qsizetype t, const std::vector<qsizetype>& span) { return t < span.front(); });
        if (it == spans_.begin() || (--it)->back() < word) return {};
        // Lengths are raw token sizes, blanks included. The word itself is always kept, even when
        // it is longer than maxSentence.
        qsizetype first = word, last = word, length = tokens_[word].size();
        // Widen a token at a time on each side while the text stays short enough.
        for (bool grew = true; grew;) {
            grew = false;
            // The two sides take turns, one token each per round. The word therefore stays near
            // the middle until a side reaches the sentence edge or the limit.
            if (first > it->front() && length + tokens_[first - 1].size() <= WordDeck::maxSentence) {
                length += tokens_[--first].size();
                grew = true;
            }
            if (last < it->back() && length + tokens_[last + 1].size() <= WordDeck::maxSentence) {
                length += tokens_[++last].size();
                grew = true;
            }
        }
        QString text = joinTokens(tokens_, first, last, word, at);
        if (first > it->front()) {
            text.prepend(u'…');
            // The leading ellipsis shifts the word's offset by one.
            ++at;
        }
        if (last < it->back()) text += u'…';
        return text;
    }

private:
    QStringList tokens_;
    std::vector<std::vector<qsizetype>> spans_;
};

QString meaningLine(const WordCard& card) {
    // The word class, when there is one, goes before the meaning with one space.
    return card.wordClass.isEmpty() ? card.meaning : card.wordClass + u' ' + card.meaning;
}

}  // namespace

WordDeck WordDeck::of(const clsDocument& document) {
    const doc::Tables& t = document.tables();
    const qint32 words = document.thisEnglishCount();
    const auto validWord = [words](qint32 row) { return row >= 1 && row <= words; };
    const auto meaningsOf = [&t](qint32 row) {
        // map[0] is clamped so that map indices stay within the kMaxMeanings + 1 entries, even for
        // a damaged row.
        return std::clamp<qint32>(t.english[size_t(row)].map[0], 0, doc::kMaxMeanings);
    };

    // Each word's first occurrence, and its first occurrence that chose a meaning of its own.
    std::vector<qint32> firstToken(size_t(words) + 1, 0), ownToken(size_t(words) + 1, 0);
    std::vector<int> ownPosition(size_t(words) + 1, 0);
    for (qint32 j = 1; j <= document.Count(); ++j) {
        const doc::SerialRow& token = t.serial[size_t(j)];
        // Only word tokens count, and the earliest wins because ids are visited in order.
        if (token.enType == doc::Word && validWord(token.english) && firstToken[size_t(token.english)] == 0)
            firstToken[size_t(token.english)] = j;
    }
    for (size_t s = 1; s < t.story.size(); ++s) {
        const doc::StoryRow& story = t.story[s];
        if (story.token < 1 || story.token > document.Count()) continue;
        const qint32 row = t.serial[size_t(story.token)].english;
        if (!validWord(row) || story.firstChinese < 1 || story.firstChinese > meaningsOf(row)) continue;
        // The smallest token id wins whatever order the story rows come in, and that occurrence's
        // chosen meaning goes with it.
        if (ownToken[size_t(row)] == 0 || story.token < ownToken[size_t(row)]) {
            ownToken[size_t(row)] = story.token;
            ownPosition[size_t(row)] = story.firstChinese;
        }
    }

    WordDeck deck;
    std::vector<qint32> tokens;
    for (qint32 row = 1; row <= words; ++row) {
        const doc::EnglishRow& english = t.english[size_t(row)];
        const int n = meaningsOf(row);
        int position = 0;
        qint32 token = firstToken[size_t(row)];
        // The word's own choice comes first and keeps the first occurrence for the sentence. Next
        // is the earliest occurrence's choice, with that occurrence. Last is the first meaning
        // whose Chinese row is user-defined, meaning any non-zero bUserDefine.
        if (english.firstChinese >= 1 && english.firstChinese <= n) {
            position = english.firstChinese;
        } else if (ownPosition[size_t(row)] > 0) {
            position = ownPosition[size_t(row)];
            token = ownToken[size_t(row)];
        } else {
            for (int i = 1; i <= n && position == 0; ++i) {
                const qint32 m = english.map[size_t(i)];
                if (m >= 1 && m <= document.ChineseCount() && t.chinese[size_t(m)].bUserDefine) position = i;
            }
        }
        const qint32 m = position > 0 ? english.map[size_t(position)] : 0;
        // A word with no chosen meaning, or with one that points past the Chinese rows, gives no
        // card.
        if (m < 1 || m > document.ChineseCount()) continue;
        WordCard card;
        card.word = cleanLine(common::trimSpaces(document.getValue(english.value)));
        card.transcription = cleanLine(document.getValue(english.abc)).trimmed();
        card.wordClass = cleanLine(document.CX(m)).trimmed();
        card.meaning = cleanLine(document.Chinese(m)).trimmed();
        // Cards and tokens are pushed together, so a skipped word keeps both lists in step.
        if (card.word.isEmpty() || card.meaning.isEmpty()) continue;
        deck.cards_.push_back(std::move(card));
        tokens.push_back(token);
    }
    // Without cards, the document's sentences are never computed.
    if (deck.cards_.empty()) return deck;
    const DocumentSentences sentences(document);
    for (size_t i = 0; i < deck.cards_.size(); ++i)
        if (tokens[i] > 0) deck.cards_[i].sentence = sentences.around(tokens[i], deck.cards_[i].wordAt);
    return deck;
}

WordDeck::Format WordDeck::formatFor(const QString& path) {
    // Any other name, with or without an extension, gives TSV.
    return path.endsWith(QStringLiteral(".kvtml"), Qt::CaseInsensitive) ? Format::Kvtml : Format::Tsv;
}

QByteArray WordDeck::toTsv() const {
    // The header tells the importer the separator and that the fields are HTML.
    QString out = QStringLiteral("#separator:tab\n#html:true\n#columns:单词\t音标\t中文解释\t原句\n");
    for (const WordCard& card : cards_) {
        // The word's end is clamped to the sentence length so that mid stays in range.
        const qsizetype wordEnd = std::min(card.sentence.size(), card.wordAt + card.word.size());
        // The word is bolded only when the sentence holds it at wordAt, compared without case.
        // Each piece is escaped on its own so that the b tags stay markup.
        const bool marked = !card.sentence.isEmpty() &&
                            card.sentence.mid(card.wordAt, card.word.size()).compare(card.word, Qt::CaseInsensitive) == 0;
        const QString sentence =
            marked ? card.sentence.left(card.wordAt).toHtmlEscaped() + QStringLiteral("<b>") +
                         card.sentence.mid(card.wordAt, card.word.size()).toHtmlEscaped() + QStringLiteral("</b>") +
                         card.sentence.mid(wordEnd).toHtmlEscaped()
                   : card.sentence.toHtmlEscaped();
        // cleanLine has already turned tabs and line ends into spaces, so no field can break the
        // row or column layout.
        out += card.word.toHtmlEscaped() + u'\t' + card.transcription.toHtmlEscaped() + u'\t' +
               meaningLine(card).toHtmlEscaped() + u'\t' + sentence + u'\n';
    }
    return out.toUtf8();
}

QByteArray WordDeck::toKvtml(const QString& title) const {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE kvtml PUBLIC \"kvtml2.dtd\" \"http://edu.kde.org/kvtml/kvtml2.dtd\">"));
    xml.writeStartElement(QStringLiteral("kvtml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("information"));
    xml.writeTextElement(QStringLiteral("generator"), QStringLiteral("tarnlow"));
    xml.writeTextElement(QStringLiteral("title"), cleanLine(title));
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("identifiers"));
    // Identifier 0 is the English side and 1 the Chinese side, and each entry's translations refer
    // to them by these ids.
    for (const auto& [id, name, locale] : {std::tuple{"0", "English", "en"}, std::tuple{"1", "中文", "zh_CN"}}) {
        xml.writeStartElement(QStringLiteral("identifier"));
        xml.writeAttribute(QStringLiteral("id"), QLatin1String(id));
        xml.writeTextElement(QStringLiteral("name"), QString::fromUtf8(name));
        xml.writeTextElement(QStringLiteral("locale"), QLatin1String(locale));
        xml.writeEndElement();
    }
    xml.writeEndElement();

    // Empty transcriptions, sentences and word classes leave their element out.
    const auto optional = [&xml](const char* name, const QString& text) {
        if (!text.isEmpty()) xml.writeTextElement(QLatin1String(name), text);
    };
    xml.writeStartElement(QStringLiteral("entries"));
    for (size_t i = 0; i < cards_.size(); ++i) {
        const WordCard& card = cards_[i];
        xml.writeStartElement(QStringLiteral("entry"));
        // Entry ids are card indices, and the lesson below refers to the same numbers.
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
        xml.writeStartElement(QStringLiteral("translation"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
        xml.writeTextElement(QStringLiteral("text"), card.word);
        optional("pronunciation", card.transcription);
        optional("example", card.sentence);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("translation"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("text"), card.meaning);
        optional("comment", card.wordClass);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();

    // One lesson with every card, so that the vocabulary program practises them at once.
    xml.writeStartElement(QStringLiteral("lessons"));
    xml.writeStartElement(QStringLiteral("container"));
    xml.writeTextElement(QStringLiteral("name"), cleanLine(title));
    xml.writeTextElement(QStringLiteral("inpractice"), QStringLiteral("true"));
    for (size_t i = 0; i < cards_.size(); ++i) {
        xml.writeEmptyElement(QStringLiteral("entry"));
        xml.writeAttribute(QStringLiteral("id"), QString::number(i));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

bool WordDeck::save(const QString& path, const QString& title, QString& error) const {
    // Returns writeFile's result, which also leaves its error text in `error`.
    return common::writeFile(path, formatFor(path) == Format::Kvtml ? toKvtml(title) : toTsv(), error);
}
