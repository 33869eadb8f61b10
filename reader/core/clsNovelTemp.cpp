#include "reader/core/clsNovelTemp.h"

bool clsNovelTemp::SaveToXML() {
    // Only the extension changes: on this file system a lower-cased folder is another folder.
    if (document_.sXMLFileName.isEmpty() && !document_.sQDWFileName.isEmpty()) {
        QString path = document_.sQDWFileName;
        if (path.endsWith(QStringLiteral(".qdw"), Qt::CaseInsensitive)) path.chop(4);
        document_.sXMLFileName = path + QStringLiteral(".XML");
    }
    return document_.SaveToXML(document_.sXMLFileName);
}
