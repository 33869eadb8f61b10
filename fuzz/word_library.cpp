// A word library file: loaded as the dictionary server loads it, checked through as libinspect
// verify does, and searched when it loads.
#include "FuzzSupport.h"
#include "dictserver/engine/ServerEnums.h"
#include "dictserver/engine/clsOrvoWordLibrary.h"
#include "dictserver/tools/libinspect/LibraryCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The loader takes only names like this one.
    const QString path = fuzz::writeFile(QStringLiteral("language1.lib"), QByteArrayView(data, qsizetype(size)));
    (void)checkLibrary(path);
    clsOrvoWordLibrary lib;
    QString error;
    if (lib.LoadData(path, error) != 1) return 0;
    for (int mode : {enumEqu, enumLeftInclude, enumRightInclude, enumInclude})
        (void)lib.Find(QStringLiteral("ab"), mode, enumFullMatch, true);
    (void)lib.FindWordExpand(QStringLiteral("cats"));
    (void)lib.getValueByFixid(1);
    return 0;
}
