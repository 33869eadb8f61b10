/*
 * Prints pages by feeding each one the pager builds into an offscreen page view wired to the
 * printer, and returns how far it got. PdfReplacement redirects the printer's output to a hidden
 * temporary file beside the target and, in `commit`, renames it over the target once the PDF ends
 * properly. It has to be constructed before printing, because it changes the printer's output file
 * name, and `commit` comes after `printPages`.
 */
#include "reader/view/DocumentPrint.h"

#include "reader/core/clsDocument.h"
#include "reader/core/clsFileExp.h"
#include "reader/view/PageShow.h"
#include "reader/view/ctlTarnlow.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <cerrno>
#include <cstdio>
#include <cstring>

PrintedPages printPages(clsDocument& document, clsFileExp& pager, const clsNovelValue& settings, QPrinter& printer,
                        int first, int last, const std::function<bool(int)>& goOn) {
    // Pages are cut from the document's reading position: printing starts from the top and
    // leaves the position where a reader's next page expects it.
    const qint32 readingPosition = document.PageCursor;
    // Reset so the pager starts at page 1; the saved position is restored after the loop.
    document.PageCursor = 0;
    clsNovelValue drawing = settings;
    ctlTarnlow view(&drawing);
    view.oDocument = &document;
    view.resize(1280, 900);
    view.show();
    view.SetPrinter(&printer);
    clsStringPrint& surface = view.surface();
    PrintedPages result;
    QString text;
    // `last == 0` means no limit. With first=3 and last=5, pages 1 and 2 are built and skipped,
    // pages 3–5 are printed, and `reached` ends at 5.
    while (!last || result.reached < last) {
        const auto page = pager.getNextWordList(text);
        // `goOn` is asked for skipped pages too, so a progress callback sees every page built.
        if (!page || page->empty() || !goOn(++result.reached)) break;
        if (result.reached < first) continue;
        showPage(view, *page, result.reached);
        surface.setbToPrinter(true);
        surface.NewPage();
        // Failure is checked after starting the page and before drawing on it; the loop breaks
        // only after the printer flag is switched back off.
        result.printerFailed = surface.printerFailed();
        if (!result.printerFailed) view.printPage(surface);
        surface.setbToPrinter(false);
        if (result.printerFailed) break;
        ++result.printed;
    }
    // The print job is closed even after an early break or when no page was printed.
    surface.setbToPrinter(true);
    surface.EndPage();
    surface.setbToPrinter(false);
    document.PageCursor = readingPosition;
    return result;
}

PdfReplacement::PdfReplacement(QPrinter& printer) : printer_(printer), target_(printer.outputFileName()) {
    const QFileInfo target(target_);
    // The file is hidden because of the leading dot and sits in the target's own directory, so the
    // later rename moves it within one directory, e.g. "/out/.a.pdf.XXXXXX".
    partial_.setFileTemplate(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!partial_.open()) {
        error_ = partial_.errorString();
        return;
    }
    // Closed so the printer can write to it by name; the file itself stays in place until `commit`
    // or destruction.
    partial_.close();
    printer_.setOutputFileName(partial_.fileName());
}

namespace {

// A whole PDF ends with its end-of-file marker; a full disk leaves it out.
bool completePdf(const QString& path) {
    QFile file(path);
    // Anything shorter than 64 bytes counts as incomplete.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 64) return false;
    file.seek(file.size() - 64);
    return file.read(64).contains("%%EOF");
}

}  // namespace

bool PdfReplacement::commit() {
    // The printer gets the target name back first, on every path, including failures.
    printer_.setOutputFileName(target_);
    if (!error_.isEmpty()) return false;
    if (!completePdf(partial_.fileName())) {
        error_ = QStringLiteral("the file came out incomplete (disk full?)");
        return false;
    }
    if (std::rename(QFile::encodeName(partial_.fileName()).constData(), QFile::encodeName(target_).constData()) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Only a successful rename keeps the file; otherwise QTemporaryFile deletes the partial file
    // when it is destroyed.
    partial_.setAutoRemove(false);
    return true;
}
