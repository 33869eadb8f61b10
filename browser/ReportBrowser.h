#pragma once
// The HTML report view: the local pages of the Web/ folder and the reports written into them.
// A long word list is written a slice at a time: the first screenful at once, the rest while
// the window keeps answering.
#include "browser/WordListFeed.h"

#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <memory>
#include <optional>

class ReportBrowser : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int FirstSlice = 40;  // entries written before the window returns
    static constexpr int Slice = 150;
    // Entries a report holds at most: past that a list is read in the word grid, and a page
    // of tens of thousands of entries would take many seconds to lay out.
    static constexpr int MaxEntries = 2000;

    explicit ReportBrowser(const QString& webFolder, QWidget* parent = nullptr);

    // A page of the Web/ folder; a note in its place when the file is missing.
    void loadPage(const QString& name);
    // Appends markup to the page shown, or to a fresh "Blank.htm". The last `pending` text of
    // it stands for a value still to come (see settle).
    void writeReport(const QString& html, bool freshPage, const QString& pending = {});
    // Puts the value in place of the report's pending text.
    void settle(const QString& value);
    // Appends the entries of a word list after the report.
    void writeList(std::shared_ptr<clsWordCollection> list);
    bool listPending() const { return feed_.has_value(); }
    // The list being written was read further: its next entries follow.
    void listGrew();
    void finishList();
    // Whatever the view shows, as plain text (for tests and the clipboard).
    QString shownText() const { return toPlainText(); }

signals:
    void status(const QString& text);
    void listWritten();

private:
    void append(const QString& html);
    void writeSlice(int entries);
    void openLink(const QUrl& url);

    QString webFolder_;
    std::optional<WordListFeed> feed_;
    int written_ = 0;
    QTimer slices_;
    QTextCursor pending_;
};
