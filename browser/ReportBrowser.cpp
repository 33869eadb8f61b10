#include "browser/ReportBrowser.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

ReportBrowser::ReportBrowser(const QString& webFolder, QWidget* parent) : QTextBrowser(parent), webFolder_(webFolder) {
    setObjectName(QStringLiteral("myWeb"));
    setSearchPaths({webFolder_});
    setOpenLinks(false);
    QFile css(webFolder_ + QStringLiteral("/site.css"));
    if (css.open(QIODevice::ReadOnly)) document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
    connect(this, &QTextBrowser::anchorClicked, this, &ReportBrowser::openLink);
    slices_.setInterval(0);
    connect(&slices_, &QTimer::timeout, this, [this] { writeSlice(Slice); });
}

void ReportBrowser::loadPage(const QString& name) {
    slices_.stop();
    feed_.reset();
    pending_ = QTextCursor();
    const QString path = webFolder_ + u'/' + name;
    if (QFileInfo(path).isFile()) {
        const QUrl url = QUrl::fromLocalFile(path);
        // The same address again only scrolls: a fresh page must really be loaded anew.
        if (source() == url)
            reload();
        else
            setSource(url, QTextDocument::HtmlResource);
        return;
    }
    setHtml(QStringLiteral("<p>%1</p>").arg(QStringLiteral("页面文件不存在: %1").arg(path).toHtmlEscaped()));
}

void ReportBrowser::append(const QString& html) {
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertHtml(html);
}

void ReportBrowser::writeReport(const QString& html, bool freshPage, const QString& pending) {
    if (freshPage) loadPage(QStringLiteral("Blank.htm"));
    append(html);
    // Found from the end: the user's own text earlier in the report may hold the same text.
    pending_ = pending.isEmpty() ? QTextCursor()
                                 : document()->find(pending, document()->characterCount(), QTextDocument::FindBackward);
}

void ReportBrowser::settle(const QString& value) {
    // The cursor's format is that of the text it replaces.
    if (!pending_.isNull() && pending_.hasSelection()) pending_.insertText(value);
    pending_ = QTextCursor();
}

void ReportBrowser::writeList(std::shared_ptr<clsWordCollection> list) {
    slices_.stop();
    feed_.emplace(std::move(list));
    written_ = 0;
    append(QStringLiteral("<br><br><br>"));
    writeSlice(FirstSlice);
}

void ReportBrowser::listGrew() {
    if (feed_) slices_.start();
}

void ReportBrowser::writeSlice(int entries) {
    if (!feed_) return;
    QString html;
    const qint32 before = feed_->taken();
    for (const WordListRow& row : feed_->next(std::min(entries, MaxEntries - written_)))
        html += WordListFeed::reportEntry(row);
    written_ += feed_->taken() - before;
    // The note needs the whole list's number: it waits until the list is read.
    if (written_ >= MaxEntries && !feed_->atEnd() && feed_->complete())
        html += QStringLiteral("<HR><p>%1</p>")
                    .arg(QStringLiteral("共 %1 个单词, 报告只列出前 %2 个; 全部单词见 WORD LIST 表格.")
                             .arg(feed_->total())
                             .arg(MaxEntries));
    if (!html.isEmpty()) {
        // Appending must not pull the view away from where the reader is.
        const int at = verticalScrollBar()->value();
        append(html);
        verticalScrollBar()->setValue(at);
    }
    if (!feed_->complete() || (!feed_->atEnd() && written_ < MaxEntries)) {
        emit status(QStringLiteral("Refsh %1% ...").arg(feed_->percent()));
        // A list still being read goes on when it grows (listGrew).
        if (!feed_->atEnd() && written_ < MaxEntries) slices_.start();
        else slices_.stop();
        return;
    }
    slices_.stop();
    feed_.reset();
    emit status(QString());
    emit listWritten();
}

void ReportBrowser::finishList() {
    if (feed_) writeSlice(feed_->total());
}

// Local pages open here; web addresses in the desktop's browser.
void ReportBrowser::openLink(const QUrl& url) {
    const QUrl target = source().resolved(url);
    if (target.isLocalFile()) {
        setSource(target);
        return;
    }
    if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https"))
        QDesktopServices::openUrl(target);
}
