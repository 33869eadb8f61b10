#pragma once
// The word list a translation leaves: UTF-8 XML with a style-sheet instruction and one "Word"
// element per entry under the root "Pagecraft". Written as text as it grows rather than kept as
// a tree: a page adds tens of thousands of entries, and nothing reads them before the save.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

class WordList {
public:
    explicit WordList(const QString& xslPath);

    // <Word eng="t">t<eng>t</eng><chinese>m</chinese></Word> under the root.
    void AddWordToList(const QString& word, const QString& meaning);
    QByteArray toXml() const;
    // Written through a new file and a rename, so no reader sees half of it; not flushed to
    // disk first: the list is a scratch file that every translation makes again. False with
    // `error` when that fails.
    bool save(const QString& path, QString& error) const;
    // Creates an empty file at `path`, or when that name is taken at the first free one with
    // "-2", "-3", ... before its suffix, and returns its path; empty with `error` when none can
    // be made. O_EXCL: two translations in the same second never get one name.
    static QString claimName(const QString& path, QString& error);

private:
    // The file in order; an empty list has an empty root.
    std::array<QByteArrayView, 4> parts() const;

    QByteArray head_;     // declaration and style-sheet instruction
    QByteArray entries_;  // the Word elements
};
