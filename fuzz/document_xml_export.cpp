// A document loaded from a file, exported as XML, and the export read back by libxml2: whatever
// the reader accepts must export as well-formed XML.
#include "FuzzSupport.h"
#include "reader/core/clsDocument.h"

#include <libxml/parser.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    xmlInitParser();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::writeFile(QStringLiteral("document.qdw"), QByteArrayView(data, qsizetype(size)));
    clsDocument doc;
    if (!doc.LoadFileFromQDW(path)) return 0;
    const QByteArray xml = doc.toXml();
    xmlDocPtr parsed = xmlReadMemory(xml.constData(), int(xml.size()), "export.xml", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!parsed) std::abort();  // the export of a loaded document is not XML
    xmlFreeDoc(parsed);
    return 0;
}
