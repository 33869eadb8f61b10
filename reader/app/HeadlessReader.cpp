#include "reader/app/HeadlessReader.h"

#include "dictserver/interface/BusServer.h"
#include "dictserver/interface/InProcessServer.h"
#include "reader/app/InterlinearPage.h"
#include "reader/app/TextInput.h"
#include "reader/core/clsFileExp.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <cstdio>

namespace {

void say(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

}  // namespace

HeadlessReader::HeadlessReader(ServerFactory createServer, QTextStream& out)
    : createServer_(std::move(createServer)), out_(out) {
    pool_.PushState(&display_, 1);
    clsDocument& doc = holder_.Document();
    doc.setStatePool(&pool_);
    doc.setYield([] { QCoreApplication::processEvents(); });
}

QString HeadlessReader::usage() {
    return QStringLiteral(
        "usage: tarnlow new TEXT DOC.QDW [--xml FILE] [--manual] [--fill-all]\n"
        "       tarnlow export DOC.QDW --xml FILE\n"
        "       tarnlow show DOC.QDW [--page N]\n"
        "       tarnlow render DOC.QDW --page N -o PAGE.png [--scale F]\n"
        "       tarnlow print DOC.QDW -o BOOK.pdf [--pages A-B]\n"
        "TEXT is UTF-8 (with or without a byte-order mark) or GB18030, up to 64 MiB.");
}

HeadlessReader::ServerFactory HeadlessReader::defaultServer(const QString& programFolder) {
    return [programFolder](QString& error) -> std::unique_ptr<ServerObject> {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (bus.isConnected()) {
            if (auto server = BusServer::create(bus, error)) return server;
            say(QStringLiteral("dictionary server not reachable on the session bus (%1); "
                               "using the dictionary in this process")
                    .arg(error));
        } else {
            say(QStringLiteral("no session bus; using the dictionary in this process"));
        }
        return InProcessServer::start(programFolder);
    };
}

bool HeadlessReader::connect() {
    if (search_) return !failed_;
    clsSearchWord::Hooks hooks;
    hooks.createServer = createServer_;
    hooks.yield = [] { QCoreApplication::processEvents(); };
    hooks.status = [this](const QString& text) {
        if (!text.isEmpty()) pool_.TopStateMessage(text);
    };
    hooks.terminate = [this](int) { failed_ = true; };
    search_ = std::make_unique<clsSearchWord>(hooks);
    search_->Start();
    if (failed_ || !search_->dictionary().EnglishLib) {
        failed_ = true;
        say(QStringLiteral("cannot reach the dictionary"));
        return false;
    }
    holder_.Document().setDictionary(search_.get());
    return true;
}

bool HeadlessReader::load(const QString& qdwPath) {
    if (!QFileInfo(qdwPath).isFile() || QFileInfo(qdwPath).size() == 0) {
        say(QStringLiteral("no document at %1").arg(qdwPath));
        return false;
    }
    return holder_.LoadFromQDW(qdwPath);
}

int HeadlessReader::run(const QStringList& args) {
    auto option = [&args](const QString& name) { return args.indexOf(name); };
    auto value = [&](const QString& name) {
        const qsizetype i = option(name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
    };
    QStringList positional;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--xml" || args[i] == u"--page") ++i;
        else if (!args[i].startsWith(QStringLiteral("--"))) positional << args[i];
    }
    const QString command = args.value(0);
    if (command == u"new" && positional.size() == 2 && (option(QStringLiteral("--xml")) < 0 || !value(QStringLiteral("--xml")).isEmpty()))
        return newDocument(positional[0], positional[1], value(QStringLiteral("--xml")),
                           option(QStringLiteral("--manual")) >= 0, option(QStringLiteral("--fill-all")) >= 0);
    if (command == u"export" && positional.size() == 1 && !value(QStringLiteral("--xml")).isEmpty())
        return exportDocument(positional[0], value(QStringLiteral("--xml")));
    if (command == u"show" && positional.size() == 1) {
        bool ok = true;
        const int page = option(QStringLiteral("--page")) >= 0 ? value(QStringLiteral("--page")).toInt(&ok) : 1;
        if (ok && page >= 1) return showDocument(positional[0], page);
    }
    say(usage());
    return 2;
}

int HeadlessReader::newDocument(const QString& textPath, const QString& qdwPath, const QString& xmlPath, bool manual,
                                bool fillAll) {
    QString text, error;
    if (!textinput::readText(textPath, text, error)) {
        say(error);
        return 1;
    }
    if (!connect()) return 1;
    clsDocument& doc = holder_.Document();
    doc.ProcessFiletoWord(text);
    if (!manual) doc.MatchEnglish(true);
    if (fillAll) {
        clsFileExp pager;
        pager.Init(&doc);
        pager.setStatePool(&pool_);
        pager.setKeepPages(false);
        QString pageText;
        doc.FillEveryPage([&] {
            const auto page = pager.getNextWordList(pageText);
            return page && !page->empty();
        });
    }
    // Matches and meanings read from a server that went away are empty: saving them would put
    // a worse document where a good one may stand.
    if (search_->dictionary().DictServer && search_->dictionary().DictServer->lost()) {
        say(QStringLiteral("the dictionary server was lost; %1 was not written").arg(qdwPath));
        return 1;
    }
    doc.sQDWFileName = qdwPath;
    if (!holder_.SaveToQDW()) return 1;
    say(QStringLiteral("saved %1: %2 tokens, %3 distinct words, %4 meanings")
            .arg(qdwPath)
            .arg(doc.Count())
            .arg(doc.thisEnglishCount())
            .arg(doc.ChineseCount()));
    if (!xmlPath.isEmpty() && !doc.SaveToXML(xmlPath)) return 1;
    return 0;
}

int HeadlessReader::exportDocument(const QString& qdwPath, const QString& xmlPath) {
    if (!load(qdwPath)) return 1;
    return holder_.Document().SaveToXML(xmlPath) ? 0 : 1;
}

int HeadlessReader::showDocument(const QString& qdwPath, int pageNumber) {
    if (!load(qdwPath)) return 1;
    if (!connect()) return 1;
    clsFileExp pager;
    pager.Init(&holder_.Document());
    pager.setStatePool(&pool_);
    QString text;
    clsFileExp::Page page;
    for (int i = 1; i <= pageNumber; ++i) {
        page = pager.getNextWordList(text);
        if (!page || page->empty()) {
            say(QStringLiteral("the document has %1 page(s)").arg(pager.cachedPages()));
            return 1;
        }
    }
    out_ << QStringLiteral("-- page %1 --\n").arg(pageNumber) << interlinear::render(*page) << '\n';
    out_.flush();
    return 0;
}
