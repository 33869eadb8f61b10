#pragma once
// The holder of the one open document.
#include "reader/core/clsDocument.h"

class clsNovelTemp {
public:
    clsDocument& Document() { return document_; }
    qint32 Count() const { return document_.Count(); }
    qint32 ChidToArrIndex(qint32 chid) { return document_.ChidToArrIndex(chid); }
    bool LoadFromQDW(const QString& path) { return document_.LoadFileFromQDW(path); }
    bool SaveToQDW() { return document_.SaveToFile(document_.sQDWFileName); }
    // Derives the XML path from the document path when none is set yet.
    bool SaveToXML();

private:
    clsDocument document_;
};
