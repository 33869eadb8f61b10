// The reader's document file, loaded from a path as the reader opens it.
#include "FuzzSupport.h"
#include "reader/core/clsDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::writeFile(QStringLiteral("document.qdw"), QByteArrayView(data, qsizetype(size)));
    clsDocument doc;
    (void)doc.LoadFileFromQDW(path);
    return 0;
}
