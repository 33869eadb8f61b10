/*
 * Runs the drawing commands. parse checks the arguments, and run opens the document through
 * HeadlessReader. render then draws one page with the page view and saves it as a PNG, while print
 * sends a range of pages to a PDF printer. Both walk the document with a clsFileExp pager from
 * setUpPager, which connects the dictionary only when a page lacks meanings. They check
 * dictionaryUnreachable after each page and exit with 1 if it is set. main must set the platform
 * and scale before QApplication exists. Exit codes are 0 for success, 1 for a failure to open,
 * draw or write, and 2 for bad arguments.
 */
#include "reader/app/PageOutput.h"

#include "common/ProgressLines.h"
#include "reader/app/HeadlessReader.h"
#include "reader/core/clsDocument.h"
#include "reader/core/clsFileExp.h"
#include "reader/view/DocumentPrint.h"
#include "reader/view/PageShow.h"
#include "reader/view/PictureArea.h"
#include "reader/view/ctlTarnlow.h"
#include "shared/fonts/PhoneticFont.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <optional>

namespace pageoutput {
namespace {

using common::say;

// Prefixes the program name and returns 1, so callers can return the result directly.
int fail(const QString& text) {
    say(QStringLiteral("tarnlow: ") + text);
    return 1;
}

struct Options {
    QString document, output;
    int page = 0, first = 1, last = 0;  // last 0: to the end
    QString error;
};

// Non-numbers, zero and negative numbers all give nothing: "0" and "x" are both rejected.
std::optional<int> positiveNumber(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 1 ? std::optional<int>(n) : std::nullopt;
}

// args[0] is the command. Only render takes --page and --scale, and only print takes --pages. An
// option's value is the next argument, or empty when it is last. A later error overwrites an
// earlier one. The usage text becomes the error only when nothing else failed, and run prints it
// without the prefix.
Options parse(const QStringList& args) {
    Options o;
    const bool render = args.value(0) == u"render";
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const QString value = args.value(i + 1);
        if (a == u"-o" || a == u"--output") {
            o.output = value;
            ++i;
        } else if (render && a == u"--page") {
            const auto n = positiveNumber(value);
            if (!n) o.error = QStringLiteral("--page needs a page number from 1 on, not \"%1\"").arg(value);
            o.page = n.value_or(0);
            ++i;
        } else if (render && a == u"--scale") {
            // main already read this value from argv, so it is only skipped here.
            ++i;  // taken before the application started
        } else if (!render && a == u"--pages") {
            const auto range = HeadlessReader::pageRange(value);
            if (!range) o.error = QStringLiteral("--pages needs a range such as 3-10, not \"%1\"").arg(value);
            o.first = range ? range->first : 1;
            o.last = range ? range->last : 0;
            ++i;
        } else if (a.startsWith(u'-')) {
            o.error = QStringLiteral("unknown option %1").arg(a);
        } else if (o.document.isEmpty()) {
            o.document = a;
        } else {
            o.error = QStringLiteral("one document at a time");
        }
    }
    if (o.error.isEmpty() && (o.document.isEmpty() || o.output.isEmpty() || (render && o.page == 0)))
        o.error = HeadlessReader::usage();
    // Comparing absolute paths keeps the output from overwriting the document being read.
    if (o.error.isEmpty() && QFileInfo(o.output).absoluteFilePath() == QFileInfo(o.document).absoluteFilePath())
        o.error = QStringLiteral("the output %1 is the document itself").arg(o.output);
    if (o.error.isEmpty() && QFileInfo(o.output).isDir())
        o.error = QStringLiteral("the output %1 is a folder").arg(o.output);
    // The output's folder must already exist, because nothing creates it.
    if (o.error.isEmpty() && !QFileInfo(QFileInfo(o.output).absolutePath()).isDir())
        o.error = QStringLiteral("no folder %1 to write into").arg(QFileInfo(o.output).absolutePath());
    return o;
}

// A pager over the document that connects the dictionary only when a page needs meanings.
void setUpPager(clsFileExp& pager, HeadlessReader& reader) {
    pager.Init(&reader.document());
    pager.setKeepPages(false);
    // A document whose pages were all filled is drawn without loading the dictionary.
    reader.connectWhenNeeded(pager);
}

// Pages through the document, handing page n to `use` until it returns false; -1 when a
// page needed the dictionary and it could not be reached.
int pages(HeadlessReader& reader, const std::function<bool(int, const PageCollection&)>& use) {
    // Pages are numbered from 1. Dictionary loss is checked right after each fetch, before the
    // page is handed on. The returned count includes the page whose use returned false.
    clsFileExp pager;
    setUpPager(pager, reader);
    QString text;
    int n = 0;
    for (;;) {
        const auto page = pager.getNextWordList(text);
        if (reader.dictionaryUnreachable()) return -1;
        if (!page || page->empty() || !use(++n, *page)) return n;
    }
}

int render(HeadlessReader& reader, const Options& o) {
    clsNovelValue settings = drawingSettings();
    ctlTarnlow view(&settings);
    view.oDocument = &reader.document();
    view.resize(1280, 900);
    view.show();
    bool shown = false;
    // With --page 3 on a five-page document, pages 1 and 2 return true and page 3 is shown and
    // stops the walk, so count is 3. On a two-page document the third fetch is empty, count is 2
    // and shown stays false.
    const int count = pages(reader, [&](int n, const PageCollection& page) {
        if (n < o.page) return true;
        showPage(view, page, n);
        shown = true;
        return false;
    });
    // The dictionary failure gives exit code 1 here with no message of its own.
    if (count < 0) return 1;
    if (!shown) return fail(QStringLiteral("the document has %1 page(s); there is no page %2").arg(count).arg(o.page));
    // Only the page area is grabbed. The view was resized and shown above so that it has been laid
    // out before the grab.
    const QImage image = view.pageArea()->grab().toImage();
    // QSaveFile writes to a temporary file and replaces the output only at commit, so a failed
    // write leaves any existing file as it was.
    QSaveFile file(o.output);
    if (!file.open(QIODevice::WriteOnly)) return fail(QStringLiteral("cannot write %1: %2").arg(o.output, file.errorString()));
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) return fail(QStringLiteral("cannot write %1: %2").arg(o.output, writer.errorString()));
    if (!file.commit()) return fail(QStringLiteral("cannot write %1: %2").arg(o.output, file.errorString()));
    return 0;
}

// file is committed only after printing succeeded and printed at least one page.
int print(HeadlessReader& reader, const Options& o) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(o.output);
    PdfReplacement file(printer);
    if (!file.error().isEmpty())
        return fail(QStringLiteral("cannot write into %1: %2").arg(QFileInfo(o.output).absolutePath(), file.error()));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    printer.setCreator(QStringLiteral("Tarnlow"));
    printer.setDocName(QFileInfo(o.document).completeBaseName());

    clsFileExp pager;
    setUpPager(pager, reader);
    bool lost = false;
    const PrintedPages done =
        printPages(reader.document(), pager, drawingSettings(), printer, o.first, o.last, [&](int n) {
            lost = reader.dictionaryUnreachable();
            if (n > o.first && (n - o.first) % 50 == 0) say(QStringLiteral("printed %1 pages").arg(n - o.first));
            return !lost;
        });
    // The checks run in order: dictionary loss, then printer failure, then nothing printed, then
    // commit.
    if (lost) return 1;
    if (done.printerFailed) return fail(QStringLiteral("cannot print to %1").arg(o.output));
    if (done.printed == 0)
        return fail(QStringLiteral("the document has %1 page(s); nothing to print from page %2").arg(done.reached).arg(o.first));
    if (!file.commit()) return fail(QStringLiteral("cannot write %1: %2").arg(o.output, file.error()));
    say(QStringLiteral("printed %1 page(s) to %2").arg(done.printed).arg(o.output));
    return 0;
}

}  // namespace

bool isDrawingCommand(const QString& command) { return command == u"render" || command == u"print"; }

// Argument errors exit with 2. A document that cannot be opened exits with 1 before any drawing
// starts.
int run(HeadlessReader& reader, const QStringList& args) {
    const Options o = parse(args);
    if (!o.error.isEmpty()) {
        say(o.error == HeadlessReader::usage() ? o.error : QStringLiteral("tarnlow: ") + o.error);
        return 2;
    }
    if (!reader.open(o.document)) return 1;
    return args.value(0) == u"render" ? render(reader, o) : print(reader, o);
}

// The environment must be set before QApplication is constructed, because the platform and scale
// factor are chosen then. The loop scans raw argv and stops one short, so "--scale" always has a
// value after it. mid(1) drops the program name and leaves the command first.
int main(int argc, char** argv) {
    // Drawing needs no display: the offscreen platform draws the same way.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i + 1 < argc; ++i)
        if (qstrcmp(argv[i], "--scale") == 0) qputenv("QT_SCALE_FACTOR", argv[i + 1]);
    QApplication app(argc, argv);
    phoneticfont::load(QCoreApplication::applicationDirPath());
    QTextStream out(stdout);
    const QString folder = QCoreApplication::applicationDirPath();
    HeadlessReader reader(HeadlessReader::defaultServer(folder), out, folder);
    return run(reader, app.arguments().mid(1));
}

}  // namespace pageoutput
