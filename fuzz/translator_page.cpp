// A page handed to the translator, as the mirelight command hands it: the first byte chooses
// between the whole translation and the text-only one, the rest is the file. With
// FUZZ_TRAINER_FILES naming a folder of trainer files (System.mdb and the word files), pages are
// translated against them; without it only as far as the missing files let them go.
#include "FuzzSupport.h"
#include "clsTamsynTransLate.h"

#include <QDir>

namespace {

QString systemRoot() { return fuzz::folder().filePath(QStringLiteral("root/")); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const QString root = systemRoot();
    if (!QDir().mkpath(root)) std::abort();
    qputenv("SystemRoot", root.toLocal8Bit());
    qputenv("CommonProgramFiles", fuzz::folder().filePath(QStringLiteral("common/")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", fuzz::folder().filePath(QStringLiteral("cache")).toLocal8Bit());
    const QString words = qEnvironmentVariable("FUZZ_TRAINER_FILES");
    if (!words.isEmpty())
        fuzz::writeFile(QStringLiteral("root/WordWispon.ini"),
                        (QStringLiteral("[WordWispen]\r\nSystem.mdb=") + QDir(words).absoluteFilePath(QStringLiteral("System.mdb")) +
                         QStringLiteral("\r\n")).toLocal8Bit());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool asText = data[0] & 1;
    const QByteArrayView bytes(data + 1, qsizetype(size - 1));
    QString error;
    std::unique_ptr<DomObject> document;
    if (HtmlPage::isPage(bytes)) {
        document = HtmlPage::fromHtml(bytes, error);
    } else {
        auto xml = std::make_unique<XmlDocument>();
        if (xml->load(fuzz::writeFile(QStringLiteral("list.xml"), bytes), error)) document = std::move(xml);
    }
    if (!document) return 0;
    clsTamsynTransLate translator;
    const bool done = asText ? translator.TranslationAsTxt(document.get()) : translator.TranslationAll(document.get());
    if (auto* page = dynamic_cast<HtmlPage*>(document.get()); done && page) (void)page->toHtml();
    // Each translation leaves a word list; the next input starts without them.
    QDir(systemRoot() + QStringLiteral("temp")).removeRecursively();
    return 0;
}
