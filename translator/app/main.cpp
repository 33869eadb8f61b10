// mirelight translate PAGE.html [-o OUT.html] [--as-text]
// mirelight search WORDLIST.xml XPATH
#include "XmlDocument.h"
#include "clsTamsynTransLate.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <memory>

namespace {

void say(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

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
    QString error;
    std::unique_ptr<DomObject> document = openDocument(input, file.readAll(), error);
    if (!document) {
        say(input + QStringLiteral(": ") + error);
        return 1;
    }
    auto* page = dynamic_cast<HtmlPage*>(document.get());
    if (page) page->onStatus = say;

    clsTamsynTransLate translator;
    const bool done = asText ? translator.TranslationAsTxt(document.get()) : translator.TranslationAll(document.get());
    if (!done) {
        say(translator.ErrorStr());
        return 1;
    }
    const QByteArray html = page->toHtml();
    if (output.isEmpty()) {
        std::fwrite(html.constData(), 1, size_t(html.size()), stdout);
    } else {
        QSaveFile out(output);
        if (!out.open(QIODevice::WriteOnly) || out.write(html) != html.size() || !out.commit()) {
            say(output + QStringLiteral(": ") + out.errorString());
            return 1;
        }
    }
    say(QStringLiteral("word list: ") + translator.wordListPath());
    return 0;
}

int search(const QStringList& args) {
    if (args.size() != 2) return usage();
    clsTamsynTransLate translator;
    translator.Search(args[1], args[0], true);
    const QString found = translator.searchedList()->selectedMarkup();
    if (!found.isEmpty()) std::printf("%s\n", found.toUtf8().constData());
    if (!translator.ErrorStr().isEmpty()) {
        say(translator.ErrorStr());
        return 1;
    }
    return found.isEmpty() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage();
    const QString command = args.takeFirst();
    if (command == u"translate") return translate(args);
    if (command == u"search") return search(args);
    return usage();
}
