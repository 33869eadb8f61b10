/*
 * Runs the reader's commands without a window. run parses the arguments and hands new, export,
 * export-words and show to their methods; these return 0 on success and 1 on failure, while run's
 * refusal of bad arguments returns 2. Every command works on the one document in holder_, whose
 * progress goes to display_ through pool_. Before any work, each command checks its outputs with
 * sameFile and outputProblem, so a file of another kind is not overwritten without --force. The
 * dictionary is reached lazily through connect, at most once per object: new always needs it, and
 * show only when a page has matched words without meanings.
 */
#include "reader/app/HeadlessReader.h"

#include "common/ProgressLines.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/interface/InProcessServer.h"
#include "reader/app/InterlinearPage.h"
#include "reader/app/HardWrap.h"
#include "reader/app/TextInput.h"
#include "reader/core/WordDeck.h"
#include "reader/core/clsFileExp.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstdio>

namespace {

using common::say;

// How our own files begin: only these are replaced without --force.
constexpr QByteArrayView kQdwHead = ".QDW";
// kXmlHead is shared by the XML export and the KDE vocabulary deck; kDeckHead marks the
// tab-separated word list.
constexpr QByteArrayView kXmlHead = "<?xml";
constexpr QByteArrayView kDeckHead = "#separator:tab";

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo x(a), y(b);
    // Canonical paths, with links resolved, are compared only when both files exist; an output not
    // yet written is compared by its absolute path.
    if (x.exists() && y.exists()) return x.canonicalFilePath() == y.canonicalFilePath();
    return x.absoluteFilePath() == y.absoluteFilePath();
}

bool beginsWith(const QString& path, QByteArrayView head) {
    QFile file(path);
    // A file shorter than the head reads fewer bytes and fails the comparison.
    return file.open(QIODevice::ReadOnly) && file.read(head.size()) == head;
}

// Why writing `path` would destroy what the user did not ask to replace; empty when it would not.
// Checked before any work, so that a long matching run does not end in a refusal.
QString outputProblem(const QString& path, QByteArrayView ownHead, const QString& kind, bool force) {
    const QFileInfo info(path);
    if (info.isDir()) return QStringLiteral("%1 is a folder, not a file").arg(path);
    // Writing is allowed with --force, or when the file does not exist, is empty or begins with
    // this kind's head. An existing story.txt named as the document, beginning "Once", is refused.
    if (force || !info.isFile() || info.size() == 0 || beginsWith(path, ownHead)) return {};
    return QStringLiteral("%1 exists and is not %2 (give --force to replace it)").arg(path, kind);
}

}  // namespace

HeadlessReader::HeadlessReader(ServerFactory createServer, QTextStream& out, const QString& programFolder)
    : createServer_(std::move(createServer)), out_(out), tagger_(loadReaderTagger(programFolder)) {
    // display_ is pushed once and stays on the pool for the life of this object.
    pool_.PushState(&display_, 1);
    clsDocument& doc = holder_.Document();
    // The tagger is attached only if it loaded.
    if (tagger_) doc.setTagger(&*tagger_);
    doc.setStatePool(&pool_);
    doc.setYield([] { QCoreApplication::processEvents(); });
}

std::optional<HeadlessReader::PageRange> HeadlessReader::pageRange(const QString& text) {
    const QStringList ends = text.split(u'-');
    bool firstOk = false, lastOk = false;
    // Examples: "3-10" gives {3, 10}; "7" splits into one part, so both ends are 7; "10-3",
    // "3-4-5", "3-" and "-3" are all rejected.
    const int first = ends.value(0).toInt(&firstOk), last = ends.value(ends.size() - 1).toInt(&lastOk);
    if (ends.size() > 2 || !firstOk || !lastOk || first < 1 || last < first) return std::nullopt;
    return PageRange{first, last};
}

QString HeadlessReader::usage() {
    return QStringLiteral(
        "usage: tarnlow new TEXT DOC.QDW [--xml FILE] [--manual] [--fill-all] [--keep-lines] [--force]\n"
        "       tarnlow export DOC.QDW --xml FILE [--force]\n"
        "       tarnlow export-words DOC.QDW -o FILE [--force]\n"
        "       tarnlow show DOC.QDW [--page N | --pages A-B]\n"
        "       tarnlow render DOC.QDW --page N -o PAGE.png [--scale F]\n"
        "       tarnlow print DOC.QDW -o BOOK.pdf [--pages A-B]\n"
        "       tarnlow speak WORDS... [-o FILE.wav]\n"
        "TEXT is UTF-8 (with or without a byte-order mark), UTF-16 (with one, or told by its zero bytes)\n"
        "or GB18030, up to 64 MiB; only a regular file, never markup (RTF, HTML).\n"
        "A text broken into lines of one width becomes paragraphs again; --keep-lines keeps its lines.\n"
        "export-words writes the words the learner chose or gave meanings for as flashcards: a KDE\n"
        "vocabulary document when FILE ends in .kvtml, else a tab-separated file for flashcard programs.\n"
        "An existing file that is not a tarnlow document, XML export or word list is replaced only with --force.");
}

HeadlessReader::ServerFactory HeadlessReader::defaultServer(const QString& programFolder) {
    // programFolder is captured by value, so the factory keeps its own copy.
    return [programFolder](QString& error) -> std::unique_ptr<ServerObject> {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            // When the bus server cannot be created, the error it set is reported and the
            // dictionary runs in this process.
            if (auto server = BusServer::create(bus, error)) return server;
            say(QStringLiteral("dictionary server not reachable on the session bus (%1); "
                               "using the dictionary in this process")
                    .arg(error));
        } else {
            say(QStringLiteral("no session bus; using the dictionary in this process"));
        }
        return InProcessServer::start(programFolder);
    };
}

bool HeadlessReader::connect() {
    // The second and later calls return the first call's result without starting the search again.
    if (search_) return !failed_;
    clsSearchWord::Hooks hooks;
    hooks.createServer = createServer_;
    hooks.yield = [] { QCoreApplication::processEvents(); };
    hooks.status = [this](const QString& text) {
        if (!text.isEmpty()) pool_.TopStateMessage(text);
    };
    // The terminate hook records failure; it is checked right after Start and by showDocument
    // after each page.
    hooks.terminate = [this](int) { failed_ = true; };
    search_ = std::make_unique<clsSearchWord>(hooks);
    search_->Start();
    // A dictionary without an English library counts as a failure too.
    if (failed_ || !search_->dictionary().EnglishLib) {
        failed_ = true;
        say(QStringLiteral("cannot reach the dictionary"));
        return false;
    }
    // The document is given the search object only after a successful start.
    holder_.Document().setDictionary(search_.get());
    return true;
}

namespace {

// A page whose words were matched but never given meanings needs the dictionary.
bool needsDictionary(const PageCollection& page, const clsDocument& doc) {
    for (const PageItem& item : page) {
        const auto* occurrence = std::get_if<std::shared_ptr<clsStoryWord>>(&item);
        if (!occurrence || !(*occurrence)->Word()) continue;
        const clsWord& word = *(*occurrence)->Word();
        // A matched word (EnglishID above 0) with no meanings yet, and with no Chinese match
        // recorded in the document, needs a lookup.
        if (word.EnglishID() > 0 && word.ChineseCount() == 0 && !doc.IsMatchChinese((*occurrence)->English())) return true;
    }
    return false;
}

}  // namespace

void HeadlessReader::connectWhenNeeded(clsFileExp& pager) {
    pager.GetStatement = [this](const QString&, PageCollection& page) {
        // The pager calls this hook for each page. Because search_ is set by the first attempt,
        // even a failed one, connect is tried at most once; a failure sets failed_, which
        // showDocument checks.
        if (!search_ && needsDictionary(page, holder_.Document())) connect();
    };
}

bool HeadlessReader::load(const QString& qdwPath) {
    // Missing and empty files are turned away before LoadFromQDW runs.
    if (!QFileInfo(qdwPath).isFile() || QFileInfo(qdwPath).size() == 0) {
        say(QStringLiteral("no document at %1").arg(qdwPath));
        return false;
    }
    if (!holder_.LoadFromQDW(qdwPath)) return false;
    // Rows past the cut would show as pages of empty characters.
    if (!holder_.Document().loadedWhole()) {
        say(QStringLiteral("%1 is cut short (it ends before its end marker); it cannot be used").arg(qdwPath));
        return false;
    }
    return true;
}

int HeadlessReader::run(const QStringList& args) {
    static const QStringList withValue = {QStringLiteral("--xml"), QStringLiteral("--page"), QStringLiteral("--pages"),
                                          QStringLiteral("-o")};
    // --help is honoured anywhere; "help" and "-h" only as the command.
    if (args.value(0) == u"--help" || args.value(0) == u"-h" || args.value(0) == u"help" ||
        args.contains(QStringLiteral("--help"))) {
        out_ << usage() << '\n';
        out_.flush();
        return 0;
    }
    static const QStringList flags = {QStringLiteral("--manual"), QStringLiteral("--fill-all"), QStringLiteral("--keep-lines"),
                                      QStringLiteral("--force")};
    const auto refuse = [](const QString& why) {
        if (!why.isEmpty()) say(why);
        say(usage());
        return 2;
    };
    QStringList positional, given;
    QHash<QString, QString> values;
    // Arguments after the command are read in order. An option with a value takes the next
    // argument, and a repeated option keeps its last value. Single-dash words other than -o are
    // positional.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (withValue.contains(args[i])) {
            if (i + 1 == args.size()) return refuse(QStringLiteral("%1 needs a value").arg(args[i]));
            values[args[i]] = args[i + 1];
            ++i;
        } else if (flags.contains(args[i])) {
            given << args[i];
        } else if (args[i].startsWith(QStringLiteral("--"))) {
            return refuse(QStringLiteral("unknown option %1").arg(args[i]));
        } else {
            positional << args[i];
        }
    }
    const QString command = args.value(0), xml = values.value(QStringLiteral("--xml"));
    const bool xmlGiven = values.contains(QStringLiteral("--xml"));
    // new needs two positional arguments; --xml is optional, but when given it must not be empty.
    if (command == u"new" && positional.size() == 2 && (!xmlGiven || !xml.isEmpty()))
        return newDocument(positional[0], positional[1], xml, given);
    if (command == u"export" && positional.size() == 1 && !xml.isEmpty())
        return exportDocument(positional[0], xml, given.contains(QStringLiteral("--force")));
    if (command == u"export-words" && positional.size() == 1 && !values.value(QStringLiteral("-o")).isEmpty())
        return exportWords(positional[0], values.value(QStringLiteral("-o")), given.contains(QStringLiteral("--force")));
    if (command == u"show" && positional.size() == 1) {
        const bool one = values.contains(QStringLiteral("--page")), range = values.contains(QStringLiteral("--pages"));
        if (one && range) return refuse(QStringLiteral("--page and --pages cannot both be given"));
        if (range) {
            const QString text = values.value(QStringLiteral("--pages"));
            const auto pages = pageRange(text);
            if (!pages) return refuse(QStringLiteral("--pages needs a range such as 3-10, not \"%1\"").arg(text));
            return showDocument(positional[0], *pages);
        }
        bool ok = true;
        // Without --page, show prints page 1.
        const QString pageText = values.value(QStringLiteral("--page"), QStringLiteral("1"));
        const int page = pageText.toInt(&ok);
        if (!ok || page < 1)
            return refuse(QStringLiteral("--page needs a page number from 1 on, not \"%1\"").arg(pageText));
        return showDocument(positional[0], {page, page});
    }
    // Anything else, including no command at all, is refused with the usage text and code 2.
    return refuse(command.isEmpty() ? QString() : QStringLiteral("wrong arguments for \"%1\"").arg(command));
}

int HeadlessReader::newDocument(const QString& textPath, const QString& qdwPath, const QString& xmlPath,
                                const QStringList& flags) {
    const bool force = flags.contains(QStringLiteral("--force"));
    QString problem;
    // The text, the document and the XML export must be three different files, and each output
    // must be its own kind, all checked before the text is read.
    if (sameFile(textPath, qdwPath))
        problem = QStringLiteral("%1 is the text to read; it cannot also be the document").arg(qdwPath);
    else if (!xmlPath.isEmpty() && (sameFile(xmlPath, textPath) || sameFile(xmlPath, qdwPath)))
        problem = QStringLiteral("--xml %1 names the text or the document itself").arg(xmlPath);
    else problem = outputProblem(qdwPath, kQdwHead, QStringLiteral("a tarnlow document"), force);
    if (problem.isEmpty() && !xmlPath.isEmpty())
        problem = outputProblem(xmlPath, kXmlHead, QStringLiteral("an XML export"), force);
    if (!problem.isEmpty()) {
        say(problem + QStringLiteral("; nothing was written"));
        return 1;
    }
    QString text, error;
    qsizetype mended = 0;
    // The text is read up to kMaxBytes; mended counts the bytes that, as the warning below says,
    // were read as Windows-1252 in an otherwise UTF-8 file.
    if (!textinput::readText(textPath, text, error, textinput::kMaxBytes, nullptr, &mended)) {
        say(error);
        return 1;
    }
    if (mended > 0)
        say(QStringLiteral("warning: %1 is UTF-8 but for %2 byte(s), read as Windows-1252; check those characters")
                .arg(textPath)
                .arg(mended));
    if (text.trimmed().isEmpty()) {
        say(QStringLiteral("%1 holds no text; %2 was not written").arg(textPath, qdwPath));
        return 1;
    }
    // A hard-wrapped text is made paragraphs again unless --keep-lines is given.
    if (!flags.contains(QStringLiteral("--keep-lines"))) text = textinput::reflowed(text);
    // The dictionary is connected before the text is split; if it fails, nothing is written.
    if (!connect()) return 1;
    clsDocument& doc = holder_.Document();
    doc.ProcessFiletoWord(text);
    // --manual leaves the words unmatched.
    if (!flags.contains(QStringLiteral("--manual"))) doc.MatchEnglish(true);
    if (flags.contains(QStringLiteral("--fill-all"))) {
        clsFileExp pager;
        pager.Init(&doc);
        pager.setStatePool(&pool_);
        pager.setKeepPages(false);
        QString pageText;
        // FillEveryPage keeps calling the lambda while it returns true; pages are drawn one after
        // another with keepPages off, stopping at the first missing or empty page.
        doc.FillEveryPage([&] {
            const auto page = pager.getNextWordList(pageText);
            return page && !page->empty();
        });
    }
    // Matches and meanings read from a server that went away are empty: saving them would put
    // a worse document where a good one may stand.
    if (search_->dictionary().DictServer && search_->dictionary().DictServer->lost()) {
        say(QStringLiteral("the dictionary server was lost; %1 was not written").arg(qdwPath));
        return 1;
    }
    // The path is set on the document first, because SaveToQDW takes none.
    doc.sQDWFileName = qdwPath;
    if (!holder_.SaveToQDW()) return 1;
    say(QStringLiteral("saved %1: %2 tokens, %3 distinct words, %4 meanings")
            .arg(qdwPath)
            .arg(doc.Count())
            .arg(doc.thisEnglishCount())
            .arg(doc.ChineseCount()));
    // The XML is written after the document, so if it fails the saved .QDW stays and the exit code
    // is 1.
    if (!xmlPath.isEmpty() && !doc.SaveToXML(xmlPath)) return 1;
    return 0;
}

int HeadlessReader::exportDocument(const QString& qdwPath, const QString& xmlPath, bool force) {
    QString problem = sameFile(qdwPath, xmlPath) ? QStringLiteral("--xml %1 names the document itself").arg(xmlPath)
                                                 : outputProblem(xmlPath, kXmlHead, QStringLiteral("an XML export"), force);
    if (!problem.isEmpty()) {
        say(problem + QStringLiteral("; nothing was written"));
        return 1;
    }
    if (!load(qdwPath)) return 1;
    return holder_.Document().SaveToXML(xmlPath) ? 0 : 1;
}

int HeadlessReader::exportWords(const QString& qdwPath, const QString& deckPath, bool force) {
    // The deck path's name chooses the format, and with it the head an existing file must begin
    // with.
    const bool kvtml = WordDeck::formatFor(deckPath) == WordDeck::Format::Kvtml;
    const QString problem =
        sameFile(qdwPath, deckPath)
            ? QStringLiteral("-o %1 names the document itself").arg(deckPath)
            : outputProblem(deckPath, kvtml ? kXmlHead : kDeckHead,
                            kvtml ? QStringLiteral("a vocabulary document") : QStringLiteral("a word list"), force);
    if (!problem.isEmpty()) {
        say(problem + QStringLiteral("; nothing was written"));
        return 1;
    }
    if (!load(qdwPath)) return 1;
    const WordDeck deck = WordDeck::of(holder_.Document());
    if (deck.cards().empty()) {
        say(QStringLiteral("%1 has no word with a chosen meaning or one of the learner's own; %2 was not written")
                .arg(qdwPath, deckPath));
        return 1;
    }
    QString error;
    // The deck's title is the document's name without its last suffix: "tale.v2.QDW" gives
    // "tale.v2".
    if (!deck.save(deckPath, QFileInfo(qdwPath).completeBaseName(), error)) {
        say(deckPath + QStringLiteral(": ") + error);
        return 1;
    }
    say(QStringLiteral("wrote %1 word(s) to %2").arg(deck.cards().size()).arg(deckPath));
    return 0;
}

int HeadlessReader::showDocument(const QString& qdwPath, PageRange pages) {
    if (!load(qdwPath)) return 1;
    clsFileExp pager;
    pager.Init(&holder_.Document());
    pager.setStatePool(&pool_);
    pager.setKeepPages(false);
    connectWhenNeeded(pager);
    QString text;
    // The pager gives pages only in order, so the pages before the first are built and skipped; a
    // last of 0 would mean no end.
    for (int i = 1; pages.last == 0 || i <= pages.last; ++i) {
        const clsFileExp::Page page = pager.getNextWordList(text);
        // failed_ can be set by connect inside the GetStatement hook while the page is built.
        if (failed_) return 1;
        if (!page || page->empty()) {
            // With a 5-page document, --pages 3-10 prints pages 3 to 5 and returns 0; --page 7
            // reaches an empty page 6, and since 6 is not past 7 it reports "5 page(s)" and
            // returns 1.
            if (i > pages.first) break;  // a range may run past the last page
            say(QStringLiteral("the document has %1 page(s)").arg(i - 1));
            return 1;
        }
        if (i < pages.first) continue;
        out_ << QStringLiteral("-- page %1 --\n").arg(i) << interlinear::render(*page) << '\n';
        out_.flush();
    }
    return 0;
}
