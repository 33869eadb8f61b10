// clsDocument: the tokenizer and the page builder.
#include "reader/core/clsDocument.h"

#include "common/TextRules.h"
#include "wordclass/Tagger.h"

#include <cmath>

namespace {

// The number of characters handled between progress updates and yields.
constexpr qsizetype kChunk = 2000;

// Checks ASCII only; letters outside ASCII fall to the final branch of the tokenizer.
bool isLetterOrDigit(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The separator set, carriage return included.
bool isSeparator(char16_t c) {
    switch (c) {
    case 33: case 58: case 59: case 63: case 44: case 46: case 32: case 96: case 64: case 35: case 36: case 37:
    case 94: case 38: case 42: case 40: case 41: case 45: case 43: case 61: case 124: case 92: case 125: case 93:
    case 123: case 91: case 62: case 60: case 47: case 39: case 34: case 13:
        return true;
    default:
        return false;
    }
}

// The ideographic full stop is not in the separator set. It is reached through the tokenizer's
// final branch, which also asks this function.
bool isStatementEnd(char16_t c) {
    return c == u'.' || c == u';' || c == u'?' || c == u'!' || c == u',' || c == u':' || c == u'。';
}

// Members of the separator set that are neither statement ends nor kept marks.
bool isDropped(char16_t c) { return c == 96 || c == 35 || c == 94 || c == 38 || c == 42 || c == 124; }

// Uses the default rounding mode, which rounds halves to even: 2.5 becomes 2 and 3.5 becomes 4.
qint64 roundHalfEven(double v) { return qint64(std::nearbyint(v)); }

}  // namespace

// Token ids are the table's current size, so they start at 1 above the placeholder at index 0.
// Each word is also entered into the English table, and that row is stored with the token.
void clsDocument::addWordToken(const QString& word) {
    const qint32 id = qint32(t_.serial.size());
    const qint32 value = AddValue(word);
    t_.serial.push_back({.id = id, .enType = doc::Word, .value = value, .english = EnglishAddWord(word, 0, value, false)});
    dirty();
}

void clsDocument::addPunctuationToken(const QString& character, bool statementEnd) {
    const qint32 id = qint32(t_.serial.size());
    t_.serial.push_back(
        {.id = id, .enType = statementEnd ? doc::StatementEnd : doc::OtherChar, .value = AddValue(character)});
    dirty();
}

// Resets the token table to its placeholder and drops the tag cache, then scans the UTF-16 text in
// chunks of kChunk, each followed by a status update and a yield. n + 1 passes always reach the
// end, because n is at least length / 2000 - 0.5. For example, 2999 characters give n = 1 and two
// passes covering up to 4000; 7000 characters give n = 4, and the extra pass finds nothing.
bool clsDocument::ProcessFiletoWord(QString& text) {
    t_.serial.resize(1);
    tagIndex_.reset();
    IsNewFile = true;
    IsDerty = false;

    const qsizetype length = text.size();
    const qint64 n = roundHalfEven(double(length) / double(kChunk));
    const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
    QString word;
    qsizetype pos = 0;
    auto flushWord = [&] {
        if (!word.isEmpty()) addWordToken(word);
        word.clear();
    };
    for (qint64 j = 0; j <= n; ++j) {
        const qsizetype chunkEnd = std::min(length, qsizetype((j + 1) * kChunk));
        for (; pos < chunkEnd; ++pos) {
            const char16_t c = s[pos];
            if (isLetterOrDigit(c)) {
                word.append(QChar(c));
            } else if (c == u'\'') {
                // The next character is looked at within this chunk only.
                const bool last = pos + 1 >= chunkEnd;
                // An apostrophe at the end of a word, or before a separator, closes the word and
                // becomes its own token: "dogs' " gives "dogs" then "'". Inside a word it is kept,
                // so "don't" stays one word. A chunk edge right after it counts as an end.
                if (last || isSeparator(s[pos + 1])) {
                    flushWord();
                    addPunctuationToken(QStringLiteral("'"), false);
                } else if (!word.isEmpty()) {
                    word.append(u'\'');
                } else {
                    // A leading apostrophe is its own token: "'tis" gives "'" then "tis".
                    addPunctuationToken(QStringLiteral("'"), false);
                }
            } else if (isSeparator(c)) {
                flushWord();
                // Dropped marks produce no token, but they still end the current word.
                if (isStatementEnd(c)) addPunctuationToken(QString(QChar(c)), true);
                else if (!isDropped(c)) addPunctuationToken(QString(QChar(c)), false);
            } else {
                flushWord();
                // A surrogate pair is one character: never cut in two, even across chunks.
                if (QChar::isHighSurrogate(c) && pos + 1 < length && QChar::isLowSurrogate(s[pos + 1])) {
                    addPunctuationToken(text.mid(pos, 2), false);
                    // Skips the low half, which was taken as part of the pair.
                    ++pos;
                } else {
                    addPunctuationToken(QString(QChar(c)), isStatementEnd(c));
                }
            }
        }
        // With n == 0 (text under 1000 characters) no percentage is shown. For a 5000-character
        // text (n = 2), the first pass shows (2001 + 0) / 4000 × 100, rounded to 50%.
        if (n > 0) {
            const double i = double(std::min(kChunk, std::max<qsizetype>(0, length - j * kChunk))) + 1;
            const qint64 p = roundHalfEven((i + double(kChunk * j)) / double(kChunk * n) * 100);
            status(QStringLiteral("第一步:正在处理、分类单词  ") + QString::number(p) + u'%');
        }
        yield();
    }
    // Flushes a word that runs to the very end of the text.
    flushWord();
    return true;
}

void clsDocument::setTagger(const wordclass::Tagger* tagger) {
    tagger_ = tagger;
    // Dropping the cache makes the next tagIndex() call tag the text again with the new tagger.
    tagIndex_.reset();
}

const std::vector<QByteArray>& clsDocument::tagIndex() {
    if (tagIndex_) return *tagIndex_;
    // Without a tagger, an empty index is cached. It stays empty until setTagger or
    // ProcessFiletoWord resets it.
    if (!tagger_) return tagIndex_.emplace();
    // The whole text at once: a sentence may run across a page's edge.
    QStringList tokens;
    tokens.reserve(Count() + 1);
    // An empty entry at index 0 keeps tags[j] aligned with token j.
    tokens << QString();  // token ids start at 1
    for (qint32 j = 1; j <= Count(); ++j) tokens << getValue(t_.serial[size_t(j)].value);
    return tagIndex_.emplace(tagger_->tagTokens(tokens));
}

QString clsDocument::Top5Statement(PageCollection& page) { return buildPage(page, 300); }

// The first page needs more than 300 items; later pages need more than 240.
QString clsDocument::Next5Statement(PageCollection& page) { return buildPage(page, PageCursor <= 1 ? 300 : 240); }

// Starts at PageCursor (at least 1) and turns each token into a page item, ending the page after a
// statement end. PageCursor moves past the last token taken, or to Count() + 1 when the text runs
// out, so a later call returns an empty page.
QString clsDocument::buildPage(PageCollection& page, int threshold) {
    const qint32 start = std::max<qint32>(PageCursor, 1);
    int ends = 0;
    QString text;
    qint32 next = Count() + 1;
    for (qint32 j = start; j <= Count(); ++j) {
        const doc::SerialRow& token = t_.serial[size_t(j)];
        const QString t = getValue(token.value);
        const QString trimmed = common::trimSpaces(t);
        // Tokens are joined without spaces; space tokens trim to nothing and are restored by the
        // check after the mark is added.
        text += trimmed;
        if (token.enType == doc::Word) {
            const qint32 englishRow = token.english;
            const qint32 dictEnglish = validEnglish(englishRow) ? t_.english[size_t(englishRow)].dictEnglish : 0;
            std::shared_ptr<clsWord> w = wordOf(t);
            if (!w) {
                // A spelling missing from the index is added and then looked up again.
                EnglishAddWord(t, dictEnglish, 0, false);
                w = wordOf(t);
            }
            w->lEnglish_sId = englishRow;
            w->fromThisEnglishArrSid = englishRow;
            // A negative stored id is passed as 0.
            w->InitData(dictEnglish > 0 ? dictEnglish : 0, t);
            const qint32 r = storyRowOf(j);
            const doc::StoryRow& row = t_.story[size_t(r)];
            auto occurrence = std::make_shared<clsStoryWord>();
            occurrence->InitAllValue(row.bHideChinese != 0, row.iUserDefine, row.bUseEnglish != 0, r);
            occurrence->StoryWordid = r;
            occurrence->Init(j, t, w);
            const std::vector<QByteArray>& tags = tagIndex();
            // Tags are applied only to tokens that the index covers.
            if (size_t(j) < tags.size())
                occurrence->setUse(tags[size_t(j)], tagger_ && tagger_->properSenses(trimmed));
            page.push_back(std::move(occurrence));
            continue;
        }
        auto mark = std::make_shared<clsPunctuation>();
        const bool end = token.enType == doc::StatementEnd;
        // Only the first character is coded, taking two units for a surrogate pair; an empty value
        // gives code 0.
        mark->InitPunctuation(t.isEmpty() ? 0 : clsPunctuation::ansiCode(QStringView(t).left(QChar::isHighSurrogate(t[0].unicode()) ? 2 : 1)), end);
        // ends is counted only for statement ends, because of short-circuit evaluation. For
        // example, with threshold 300, a page can end only at its sixth statement end or later,
        // once it holds more than 300 items (not counting this mark).
        const bool endsPage = end && ++ends > 5 && qsizetype(page.size()) > threshold;
        page.push_back(std::move(mark));
        if (trimmed.isEmpty()) text += u' ';
        if (endsPage) {
            next = j + 1;
            break;
        }
    }
    PageCursor = next;
    return text;
}
