#pragma once
// A saved word list shown as its style sheet presents it: the transformation runs here, so the
// browser needs neither file access nor XSLT of its own.
#include <QString>

class WordListView {
public:
    // The resulting page, or empty with `error` set. The style sheet may read no file but itself
    // and write nothing; the list's own document type and entities are not loaded.
    static QString render(const QString& listPath, const QString& styleSheetPath, QString& error);
};
