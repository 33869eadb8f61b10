// The registry's INI files: values read from a file of any content, one written into it.
#include "FuzzSupport.h"
#include "common/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString config = fuzz::folder().path() + QStringLiteral("/config");
    // Points the configuration home into the private folder, so the input below becomes the
    // tarnlow/registry.ini that is read.
    qputenv("XDG_CONFIG_HOME", config.toLocal8Bit());
    QDir().mkpath(config + QStringLiteral("/tarnlow"));
    fuzz::writeFile(QStringLiteral("config/tarnlow/registry.ini"), QByteArrayView(data, qsizetype(size)));
    using common::Registry;
    using common::RegistryRoot;
    const QString key = QStringLiteral("Software\\Orvo\\Wispen\\English Word Wispen");
    (void)Registry::value(RegistryRoot::CurrentUser, key, QStringLiteral("Verison"));
    // Whatever the file held, writing a value and then reading it back must give the same value.
    // Any failure aborts, so the fuzzer reports it.
    if (!Registry::setValue(RegistryRoot::CurrentUser, key, QStringLiteral("Verison"), QStringLiteral("5.0"))) std::abort();
    if (Registry::value(RegistryRoot::CurrentUser, key, QStringLiteral("Verison")) != QStringLiteral("5.0")) std::abort();
    return 0;
}
