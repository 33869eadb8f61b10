#pragma once
// tarnlow without a display: make a document from a text, export it or its learner's words,
// show its pages.
#include "reader/app/ReaderTagger.h"
#include "reader/app/StderrDisplay.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsFileExp.h"
#include "reader/core/clsNovelTemp.h"
#include "shared/clsStatePool.h"

#include <QStringList>
#include <QTextStream>
#include <functional>
#include <optional>

class HeadlessReader {
public:
    using ServerFactory = std::function<std::unique_ptr<ServerObject>(QString& error)>;

    // `createServer` reaches the dictionary; `out` receives what `show` prints; the word class
    // file is read from Word/ in `programFolder`.
    HeadlessReader(ServerFactory createServer, QTextStream& out, const QString& programFolder);

    // The arguments after the program name; the exit code.
    int run(const QStringList& args);

    static QString usage();
    // "3-10" or "7"; nothing when the text is no such range.
    struct PageRange {
        int first = 1, last = 0;  // last 0: to the end
    };
    static std::optional<PageRange> pageRange(const QString& text);
    // For the drawing commands, which page through a document themselves.
    bool open(const QString& qdwPath) { return load(qdwPath); }
    // Makes `pager` reach the dictionary only once a page lacks meanings, so that a document
    // whose pages are all filled is shown without loading it. Check dictionaryUnreachable()
    // after each page.
    void connectWhenNeeded(clsFileExp& pager);
    bool dictionaryUnreachable() const { return failed_; }
    clsDocument& document() { return holder_.Document(); }
    clsStatePool& pool() { return pool_; }
    // The bus when there is one, else the engine in this process (said on stderr).
    static ServerFactory defaultServer(const QString& programFolder);

private:
    // `flags`: the options without a value that were given (--manual, --fill-all, --force).
    int newDocument(const QString& textPath, const QString& qdwPath, const QString& xmlPath, const QStringList& flags);
    int exportDocument(const QString& qdwPath, const QString& xmlPath, bool force);
    int exportWords(const QString& qdwPath, const QString& deckPath, bool force);
    int showDocument(const QString& qdwPath, PageRange pages);
    bool load(const QString& qdwPath);
    bool connect();

    ServerFactory createServer_;
    QTextStream& out_;
    StderrDisplay display_;
    clsStatePool pool_;
    std::unique_ptr<clsSearchWord> search_;
    bool failed_ = false;
    std::optional<wordclass::Tagger> tagger_;
    clsNovelTemp holder_;
};
