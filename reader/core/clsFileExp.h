#pragma once
// Pages through a document: builds each page once, fills its meanings, and keeps it.
#include "reader/core/PageCollection.h"

#include <functional>
#include <memory>
#include <vector>

class clsDocument;
class clsStatePool;

class clsFileExp {
public:
    using Page = std::shared_ptr<PageCollection>;

    void Init(clsDocument* document) { document_ = document; }
    void setStatePool(clsStatePool* pool) { pool_ = pool; }
    // Pages are kept to go back without building them again. A caller that goes through a
    // document once, forwards only, may drop each page when it moves on: a whole book's pages
    // are then never all in memory at once.
    void setKeepPages(bool keep) { keepPages_ = keep; }
    // Raised when a page has just been built, before its meanings are filled.
    std::function<void(const QString& text, PageCollection& page)> GetStatement;

    Page getTopWordList(QString& text);
    Page getNextWordList(QString& text);  // nullptr past the end
    Page getPrevWordList(QString& text);
    const Page& CurState() const { return current_; }
    int CurStateNumber() const { return number_; }  // a whole book can have more pages than 16 bits count
    int cachedPages() const { return int(pages_.size()); }

private:
    Page build(bool first, QString& text);
    void status(const QString& text) const;

    clsDocument* document_ = nullptr;
    clsStatePool* pool_ = nullptr;
    std::vector<Page> pages_;
    Page current_;
    int number_ = 0;
    bool keepPages_ = true;
};
