#pragma once
// Prints a document's pages, each drawn by a page view of its own the way the reading window
// draws it. The document's reading position is put back afterwards, so a window reading the
// same document goes on from the page it was at.
#include <QString>
#include <QTemporaryFile>
#include <functional>

class QPrinter;
class clsDocument;
class clsFileExp;
struct clsNovelValue;

struct PrintedPages {
    int reached = 0;  // the last page gone through
    int printed = 0;
    bool printerFailed = false;
};

// Pages `first` to `last` (0: to the end), built by `pager`, which the caller has set up on
// `document` (it starts from the document's first page). `goOn(n)` is asked once page n is
// built; false stops.
PrintedPages printPages(clsDocument& document, clsFileExp& pager, const clsNovelValue& settings, QPrinter& printer,
                        int first, int last, const std::function<bool(int)>& goOn);

// A printer that writes a PDF file prints into a hidden file beside it, which takes the
// file's place only once it is whole: a failed print leaves an older file as it was.
class PdfReplacement {
public:
    explicit PdfReplacement(QPrinter& printer);
    const QString& error() const { return error_; }  // empty while all is well
    bool commit();                                   // puts the printed file in place

private:
    QPrinter& printer_;
    QString target_;
    QTemporaryFile partial_;
    QString error_;
};
