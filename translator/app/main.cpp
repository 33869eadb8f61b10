// mirelight translate PAGE.html [-o OUT.html] [--as-text]
// mirelight search WORDLIST.xml XPATH
#include "WordFileCache.h"
#include "XmlDocument.h"
#include "clsTamsynTransLate.h"
#include "common/FileWrite.h"
#include "common/MessageBox.h"
#include "common/ProgressLines.h"
#include "common/TextRules.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libxml/xpath.h>
#include <memory>

namespace {

using common::say;

int usage() {
    say(QStringLiteral("usage: mirelight translate PAGE.html [-o OUT.html] [--as-text]\n"
                       "       mirelight search WORDLIST.xml XPATH"));
    return 2;
}

// A word list handed in by mistake is an XML document, and the translator says so; an XHTML
// page is a page.
std::unique_ptr<DomObject> openDocument(const QString& path, const QByteArray& bytes, QString& error) {
    if (!HtmlPage::isPage(bytes)) {
        auto xml = std::make_unique<XmlDocument>();
        if (xml->load(path, error)) return xml;
        return nullptr;
    }
    return HtmlPage::fromHtml(bytes, error);
}

int translate(const QStringList& args) {
    QString input, output;
    bool asText = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == u"-o" && i + 1 < args.size()) output = args[++i];
        else if (args[i] == u"--as-text") asText = true;
        else if (input.isEmpty() && !args[i].startsWith(u'-')) input = args[i];
        else return usage();
    }
    if (input.isEmpty()) return usage();
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        say(input + QStringLiteral(": ") + file.errorString());
        return 1;
    }
    const QByteArray bytes = file.readAll();
    if (common::looksBinary(bytes)) {
        say(input + QStringLiteral(": not a web page or word list (it holds binary data)"));
        return 1;
    }
    QString error;
    std::unique_ptr<DomObject> document = openDocument(input, bytes, error);
    if (!document) {
        say(input + QStringLiteral(": ") + error);
        return 1;
    }
    auto* page = dynamic_cast<HtmlPage*>(document.get());
    common::ProgressLines progress;
    if (page) page->onStatus = [&progress](const QString& text) { progress.show(text); };

    clsTamsynTransLate translator;
    translator.keepsTraces = false;
    const bool done = asText ? translator.TranslationAsTxt(document.get()) : translator.TranslationAll(document.get());
    if (!done) {
        say(translator.ErrorStr());
        return 1;
    }
    const QByteArray html = page->toHtml();
    if (output.isEmpty()) {
        if (std::fwrite(html.constData(), 1, size_t(html.size()), stdout) != size_t(html.size()) ||
            std::fflush(stdout) != 0) {
            say(QStringLiteral("cannot write the page: ") + QString::fromLocal8Bit(std::strerror(errno)));
            return 1;
        }
    } else if (!common::writeFile(output, html, error)) {
        say(output + QStringLiteral(": ") + error);
        return 1;
    }
    say(QStringLiteral("word list: ") + translator.wordListPath());
    // The process ends here: handing the page's tree and the word tables back piece by piece
    // would cost a tenth of the run.
    std::fflush(nullptr);
    std::_Exit(0);
}

int search(const QStringList& args) {
    if (args.size() != 2) return usage();
    xmlXPathCompExprPtr compiled = xmlXPathCompile(reinterpret_cast<const xmlChar*>(args[1].toUtf8().constData()));
    if (!compiled) {
        say(args[1] + QStringLiteral(": not a valid XPath expression"));
        return 2;
    }
    xmlXPathFreeCompExpr(compiled);
    clsTamsynTransLate translator;
    {
        // The search ends with a message box saying "Exit", which tells a user of the command nothing.
        common::RecordingPresenter quiet;
        translator.Search(args[1], args[0], true);
    }
    if (!translator.ErrorStr().isEmpty()) {
        say(translator.ErrorStr());
        return 1;
    }
    const QString found = translator.searchedList()->selectedMarkup();
    if (found.isEmpty()) {
        say(QStringLiteral("nothing in %1 matches %2").arg(args[0], args[1]));
        return 1;
    }
    std::printf("%s\n", found.toUtf8().constData());
    return 0;
}

}  // namespace

// No application object: nothing here needs one, and making one costs a small page's translation.
int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const QString command = QString::fromLocal8Bit(argv[1]);
    QStringList args;
    for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (command == u"translate") {
        // One page, once: the word files are mapped rather than read whole.
        WordFileCache::hold(WordFileCache::Holding::Mapped);
        return translate(args);
    }
    if (command == u"search") return search(args);
    return usage();
}
