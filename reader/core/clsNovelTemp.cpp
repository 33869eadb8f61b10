#include "reader/core/clsNovelTemp.h"

bool clsNovelTemp::SaveToXML() {
    if (document_.sXMLFileName.isEmpty() && !document_.sQDWFileName.isEmpty())
        document_.sXMLFileName = document_.sQDWFileName.toLower().replace(QStringLiteral(".qdw"), QStringLiteral(".XML"));
    return document_.SaveToXML(document_.sXMLFileName);
}
