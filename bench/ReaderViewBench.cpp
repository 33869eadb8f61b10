// The reading surface on a whole book (Pride and Prejudice, every page filled, full dictionary
// in this process, each occurrence with the meaning that fits its use, offscreen platform). Each figure comes with a peer timed in the same run:
// - building a page in the view (Clear, every AddWord/AddPun, the page number) beside Qt laying
//   out and drawing the same page text itself (QTextLayout wrapped to the row width, drawn once
//   into an image of the page's size): the floor for putting those glyphs on a page;
// - painting the visible page of a 1920x1080 view beside copying a 1920x1080 image;
// - printing every page into a PDF, per page, with the file's size;
// - `tarnlow render` as a whole command beside `tarnlow show` of the same page.
// Counters: per-page median and worst for the page build, the ratios, the reader's resident
// memory with the book open.
#include "dictserver/interface/InProcessServer.h"
#include "reader/app/TextInput.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsDocument.h"
#include "reader/core/clsFileExp.h"
#include "reader/view/PageShow.h"
#include "reader/view/ctlTarnlow.h"
#include "shared/fonts/PhoneticFont.h"
#include "wordclass/Tagger.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextLayout>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

struct Book {
    std::unique_ptr<clsSearchWord> search;
    clsDocument doc;
    std::vector<clsFileExp::Page> pages;
    clsNovelValue settings;
    QTemporaryDir dir;
    QString qdw;
    std::optional<wordclass::Tagger> tagger;
};
Book* book = nullptr;

bool openBook() {
    book = new Book;
    book->settings = drawingSettings();
    clsSearchWord::Hooks h;
    h.createServer = [](QString&) -> std::unique_ptr<ServerObject> { return InProcessServer::start(QStringLiteral(WORD_DIR)); };
    h.terminate = [](int) {};
    book->search = std::make_unique<clsSearchWord>(h);
    book->search->Start();
    if (!book->search->dictionary().EnglishLib) return false;
    QString text, error;
    if (!textinput::readText(QStringLiteral(SHARED_DATA_DIR "/books/pride-and-prejudice.txt"), text, error)) return false;
    clsDocument& doc = book->doc;
    doc.setDictionary(book->search.get());
    // Pages as a learner meets them: each occurrence with the meaning that fits its use.
    book->tagger = wordclass::Tagger::load(QStringLiteral(WORD_DIR "/Word/wordclass.txt"), error);
    if (book->tagger) doc.setTagger(&*book->tagger);
    doc.ProcessFiletoWord(text);
    doc.MatchEnglish(true);
    clsFileExp pager;
    pager.Init(&doc);
    QString pageText;
    while (auto page = pager.getNextWordList(pageText)) {
        if (page->empty()) break;
        book->pages.push_back(page);
    }
    book->qdw = book->dir.filePath(QStringLiteral("pp.QDW"));
    doc.sQDWFileName = book->qdw;
    return doc.SaveToFile(book->qdw);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Qt itself laying out and drawing a page's text, wrapped to the row width.
void plainPage(const QString& text, QImage& image) {
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(11);
    QTextLayout layout(text, font, &image);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(image.width() * 0.9);
        line.setPosition(QPointF(0, y));
        y += line.height() * 3;  // three lines a row, as the page has
    }
    layout.endLayout();
    layout.draw(&p, QPointF(40, 40));
}

void pageBuildAgainstPlainText(benchmark::State& state) {
    ctlTarnlow view(&book->settings);
    view.oDocument = &book->doc;
    view.resize(1920, 1080);
    view.show();
    QImage plain(794, 2000, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> perPage;
    int worstPage = 0;
    double ours = 0, peer = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < book->pages.size(); ++i) {
            QElapsedTimer t;
            t.start();
            showPage(view, *book->pages[i], int(i) + 1);
            const double ms = t.nsecsElapsed() / 1e6;
            if (perPage.empty() || ms > *std::max_element(perPage.begin(), perPage.end())) worstPage = int(i) + 1;
            perPage.push_back(ms);
            ours += ms;
            t.restart();
            plainPage(std::get<QString>(book->pages[i]->back()), plain);
            peer += t.nsecsElapsed() / 1e6;
        }
    }
    state.counters["pages"] = double(book->pages.size());
    state.counters["median_ms"] = median(perPage);
    state.counters["worst_ms"] = *std::max_element(perPage.begin(), perPage.end());
    state.counters["worst_page"] = worstPage;
    std::sort(perPage.begin(), perPage.end());
    state.counters["p99_ms"] = perPage[perPage.size() * 99 / 100];
    state.counters["ratio_to_qt"] = ours / peer;
}
BENCHMARK(pageBuildAgainstPlainText)->Unit(benchmark::kMillisecond)->Iterations(1);

void paintVisiblePageAgainstBlit(benchmark::State& state) {
    ctlTarnlow view(&book->settings);
    view.oDocument = &book->doc;
    view.resize(1920, 1080);
    view.show();
    showPage(view, *book->pages[10], 11);
    QPixmap target(view.size());
    QImage screen(1920, 1080, QImage::Format_ARGB32_Premultiplied), copy(screen.size(), screen.format());
    screen.fill(Qt::gray);
    double ours = 0, peer = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        view.render(&target);
        ours += t.nsecsElapsed();
        t.restart();
        QPainter p(&copy);
        p.drawImage(0, 0, screen);
        p.end();
        peer += t.nsecsElapsed();
    }
    state.counters["ratio_to_blit"] = ours / peer;
}
BENCHMARK(paintVisiblePageAgainstBlit)->Unit(benchmark::kMillisecond);

void printBook(benchmark::State& state) {
    ctlTarnlow view(&book->settings);
    view.oDocument = &book->doc;
    view.resize(1280, 900);
    view.show();
    const QString pdf = book->dir.filePath(QStringLiteral("pp.pdf"));
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        view.SetPrinter(&printer);
        clsStringPrint& s = view.surface();
        for (size_t i = 0; i < book->pages.size(); ++i) {
            showPage(view, *book->pages[i], int(i) + 1);
            s.setbToPrinter(true);
            s.NewPage();
            view.printPage(s);
            s.setbToPrinter(false);
        }
        s.setbToPrinter(true);
        s.EndPage();
        s.setbToPrinter(false);
    }
    state.counters["ms_per_page"] = timer.nsecsElapsed() / 1e6 / double(book->pages.size() * state.iterations());
    state.counters["pdf_MB"] = QFileInfo(pdf).size() / 1e6;
}
BENCHMARK(printBook)->Unit(benchmark::kMillisecond)->Iterations(1);

double runCommand(const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral(WORD_DIR "/tarnlow"), args);
    p.waitForFinished(60000);
    return t.nsecsElapsed() / 1e6;
}

void renderCommandAgainstShow(benchmark::State& state) {
    const QString png = book->dir.filePath(QStringLiteral("p.png"));
    std::vector<double> ours, peer;
    for (auto _ : state) {
        ours.push_back(runCommand({QStringLiteral("render"), book->qdw, QStringLiteral("--page"), QStringLiteral("3"),
                                   QStringLiteral("-o"), png}));
        peer.push_back(runCommand({QStringLiteral("show"), book->qdw, QStringLiteral("--page"), QStringLiteral("3")}));
    }
    state.counters["render_ms"] = median(ours);
    state.counters["show_ms"] = median(peer);
}
BENCHMARK(renderCommandAgainstShow)->Unit(benchmark::kMillisecond)->Iterations(5);

long residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    phoneticfont::load(QStringLiteral(WORD_DIR));
    if (!QFile::exists(QStringLiteral(SHARED_DATA_DIR "/books/pride-and-prejudice.txt"))) {
        std::fprintf(stderr, "reader view bench: no shared data at %s; nothing to time\n", SHARED_DATA_DIR);
        return 0;
    }
    if (!openBook()) {
        std::fprintf(stderr, "reader view bench: could not open the book with the dictionary in %s\n", WORD_DIR);
        return 1;
    }
    {
        ctlTarnlow view(&book->settings);
        view.oDocument = &book->doc;
        view.resize(1920, 1080);
        view.show();
        showPage(view, *book->pages[0], 1);
        std::fprintf(stderr, "reader view bench: %zu pages; resident memory with the book open and a page shown: %ld KiB\n",
                     book->pages.size(), residentKiB());
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete book;  // before the application and the libraries it uses go
    return 0;
}
