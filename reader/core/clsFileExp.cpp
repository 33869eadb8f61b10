/*
 * Builds pages of a document one at a time. Each new page takes its text from the document, is
 * passed to GetStatement, and has its meanings filled; if it is not empty, its text is appended as
 * its last item. With keeping on, non-empty pages are stored, so going back or forward reuses
 * them. number_ is 0 before the first page and otherwise counts the pages reached.
 */
#include "reader/core/clsFileExp.h"

#include "reader/core/clsDocument.h"
#include "shared/clsStatePool.h"

void clsFileExp::status(const QString& text) const {
    if (pool_) pool_->TopStateMessage(text);
}

clsFileExp::Page clsFileExp::build(bool first, QString& text) {
    auto page = std::make_shared<PageCollection>();
    if (!document_) return page;
    text = first ? document_->Top5Statement(*page) : document_->Next5Statement(*page);
    if (GetStatement) GetStatement(text, *page);
    document_->FillWord(*page);
    if (!page->empty()) {
        // The text is added after the page is stored; both refer to the same object, so the stored
        // page gets the text too. An empty page is neither stored nor given text.
        if (keepPages_) pages_.push_back(page);
        page->push_back(text);
    }
    return page;
}

clsFileExp::Page clsFileExp::getTopWordList(QString& text) {
    status(QStringLiteral("正在读取第一页 ...."));
    number_ = 1;
    current_ = pages_.empty() ? build(true, text) : pages_.front();
    return current_;
}

clsFileExp::Page clsFileExp::getNextWordList(QString& text) {
    status(QStringLiteral("正在读取下一页 ...."));
    if (number_ == 0) return getTopWordList(text);
    Page page;
    // With keeping off, every forward step builds a new page.
    if (!keepPages_ || number_ == int(pages_.size())) {
        page = build(false, text);
    } else if (number_ < int(pages_.size())) {
        page = pages_[size_t(number_)];
    } else {
        return nullptr;
    }
    ++number_;
    current_ = page;
    return page;
}

clsFileExp::Page clsFileExp::getPrevWordList(QString& text) {
    if (number_ <= 0) return getTopWordList(text);
    if (number_ > 1) --number_;
    // Without stored pages, going back returns the current page.
    if (pages_.empty()) return current_;
    current_ = pages_[size_t(std::min<int>(number_, int(pages_.size())) - 1)];
    return current_;
}
