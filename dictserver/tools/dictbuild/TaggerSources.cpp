/*
 * Loads word-class data into a wordclass::Tagger from three sources: the brill lexicon, rule
 * files, and the tagger's built-in additions. Every source is read line by line through lines(),
 * which yields trimmed views over one buffer. takeQuoted pulls JavaScript string literals out of
 * those lines. addRules hands each non-comment line to Tagger::addRule. readBrillLexicon reads
 * tags.js before words.js because words.js names tags only by their index in tags.js.
 */
#include "TaggerSources.h"

#include "wordclass/TaggerData.h"

#include <QDir>
#include <QFile>

namespace {

// On failure `error` becomes "path: reason" and `data` is left as it was.
bool readFile(const QString& path, QByteArray& data, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    data = file.readAll();
    return true;
}

// A JavaScript string literal in single or double quotes at `text[i]`; `i` moves past it.
bool takeQuoted(QByteArrayView text, qsizetype& i, QByteArray& out) {
    // Precondition: text[i] is the opening quote. On a closing quote `i` ends just past it and the
    // result is true; without one `i` ends at text.size(), `out` keeps what was read, and the
    // result is false.
    const char quote = text[i];
    for (++i; i < text.size(); ++i) {
        const char c = text[i];
        if (c == quote) {
            ++i;
            return true;
        }
        // A backslash with a character after it adds that character as it is and skips the
        // backslash, so \' stays inside the literal and \n gives a plain n.
        if (c == '\\' && i + 1 < text.size()) c == '\\' ? out.append(text[++i]) : out.append(c);
        else out.append(c);
    }
    return false;
}

// Splits on '\n' and trims each piece, so a trailing '\r' goes too. "a\n\nb" gives "a", "", "b"; a
// final newline adds no empty line, and empty data gives an empty list.
QList<QByteArrayView> lines(const QByteArray& data) {
    QList<QByteArrayView> out;
    for (qsizetype from = 0; from < data.size();) {
        qsizetype end = data.indexOf('\n', from);
        if (end < 0) end = data.size();
        out << QByteArrayView(data).sliced(from, end - from).trimmed();
        from = end + 1;
    }
    return out;
}

bool addRules(const QByteArray& data, const QString& name, wordclass::Tagger& into, QString& error) {
    // Counts every line, skipped ones included, so an error names the line as it stands in the
    // file, e.g. "context.rules:5: ...".
    int number = 0;
    for (QByteArrayView line : lines(data)) {
        ++number;
        if (line.isEmpty() || line.startsWith('#')) continue;
        if (!into.addRule(QString::fromUtf8(line), error)) {
            error = QStringLiteral("%1:%2: %3").arg(name).arg(number).arg(error);
            return false;
        }
    }
    return true;
}

}  // namespace

bool readBrillLexicon(const QString& packageDir, wordclass::Tagger& into, QString& error) {
    // The two files are looked for in lib/ beneath the package folder, and both must be readable
    // before any parsing starts.
    const QDir lib(QDir(packageDir).filePath(QStringLiteral("lib")));
    QByteArray tagsJs, wordsJs;
    if (!readFile(lib.filePath(QStringLiteral("tags.js")), tagsJs, error) ||
        !readFile(lib.filePath(QStringLiteral("words.js")), wordsJs, error))
        return false;
    // tags.js: one quoted tag a line; "JJ|IN" names an ambiguous reading, its first tag leads.
    QList<QByteArray> tags;
    // Only lines that open with a quote are tags; a tag's index is its position among those lines,
    // which is the number words.js uses for it.
    for (QByteArrayView line : lines(tagsJs)) {
        if (!line.startsWith('\'') && !line.startsWith('"')) continue;
        qsizetype i = 0;
        QByteArray tag;
        if (takeQuoted(line, i, tag)) tags << tag.split('|').front();
    }
    // words.js: "  word: 3," or "  'word': [3, 17],".
    qsizetype words = 0;
    // Skips comment lines, the export line and the closing brace, so that only entry lines are
    // left.
    for (QByteArrayView line : lines(wordsJs)) {
        if (line.isEmpty() || line.startsWith('/') || line.startsWith('*') || line.startsWith("export") || line == "}")
            continue;
        QByteArray word;
        qsizetype i = 0;
        // A quoted key leaves `i` just past its closing quote; a bare key is the text before the
        // first colon, and `i` is left on that colon.
        if (line.startsWith('\'') || line.startsWith('"')) {
            if (!takeQuoted(line, i, word)) continue;
        } else {
            i = line.indexOf(':');
            // No colon (-1) or a colon in first place (0) means no key.
            if (i <= 0) continue;
            word = line.first(i).toByteArray();
        }
        const qsizetype colon = line.indexOf(':', i);
        if (colon < 0) continue;
        QList<QByteArray> wordTags;
        // Brackets become spaces, so "3," and "[3, 17]," both split on commas; the empty piece
        // after a trailing comma fails toInt and is dropped.
        for (QByteArray number : line.sliced(colon + 1).toByteArray().replace('[', ' ').replace(']', ' ').split(',')) {
            bool ok = false;
            const int n = number.trimmed().toInt(&ok);
            // Indexes outside the tag list are dropped rather than failing the load.
            if (ok && n >= 0 && n < tags.size()) wordTags << tags[n];
        }
        // A word is added only when it has at least one readable tag.
        if (!wordTags.isEmpty()) {
            into.addWord(QString::fromUtf8(word), wordTags);
            ++words;
        }
    }
    // Either file yielding nothing counts as a failed load, even though both files were read.
    if (tags.isEmpty() || words == 0) {
        error = packageDir + QStringLiteral(": no lexicon in lib/words.js and lib/tags.js");
        return false;
    }
    return true;
}

// An unreadable file gives "path: reason"; a rule the tagger rejects gives "path:line: message".
bool readRules(const QString& path, wordclass::Tagger& into, QString& error) {
    QByteArray data;
    return readFile(path, data, error) && addRules(data, path, into, error);
}

// Each addition line is "word TAG TAG..."; the first field is the word and the rest are its tags
// as Latin-1. A line holding only a word is added with an empty tag list.
bool addOwnData(wordclass::Tagger& into, QString& error) {
    for (QStringView line : wordclass::lexiconAdditions().split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList parts = line.toString().split(u' ', Qt::SkipEmptyParts);
        QList<QByteArray> tags;
        for (const QString& t : parts.mid(1)) tags << t.toLatin1();
        into.addWord(parts.front(), tags);
    }
    // The context rules are added after all the lexicon lines; errors in them are named after
    // "context.rules".
    return addRules(wordclass::contextRules().toUtf8(), QStringLiteral("context.rules"), into, error);
}
