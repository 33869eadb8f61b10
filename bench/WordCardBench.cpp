// The word card and the word management window on a whole book (Pride and Prejudice, full
// dictionary in this process, offscreen platform). Each figure comes with a peer timed in the
// same run:
// - opening the card under the pointer (the pointer moves onto a word: hit test, card filled,
//   placed and painted) beside the pointer moving over the bare page (the card hides);
//   the goal is one frame, 16 ms;
// - the automatic pass of the word management window over every unmatched word of the book,
//   made with `tarnlow new --manual` (no word matched), beside the whole-book matching that
//   `tarnlow new` runs (ids only, no meanings).
#include "common/MessageBox.h"
#include "dictserver/interface/InProcessServer.h"
#include "reader/app/frmMangerWord.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsDocument.h"
#include "reader/core/clsFileExp.h"
#include "reader/view/PageShow.h"
#include "reader/view/Twips.h"
#include "reader/view/ctlSentence.h"
#include "reader/view/ctlTarnlow.h"
#include "reader/view/myWordControl.h"
#include "shared/clsStatePool.h"
#include "shared/fonts/PhoneticFont.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

const QString kBook = QStringLiteral(SHARED_DATA_DIR "/books/pride-and-prejudice.txt");

struct Book {
    QTemporaryDir dir;
    QString qdw;
    std::unique_ptr<clsSearchWord> search;
};
Book* book = nullptr;

clsSearchWord::Hooks inProcess() {
    clsSearchWord::Hooks h;
    h.createServer = [](QString&) -> std::unique_ptr<ServerObject> { return InProcessServer::start(QStringLiteral(WORD_DIR)); };
    h.terminate = [](int) {};
    return h;
}

bool makeBook() {
    book = new Book;
    book->qdw = book->dir.filePath(QStringLiteral("pp.QDW"));
    QProcess tarnlow;
    tarnlow.setStandardOutputFile(QProcess::nullDevice());
    tarnlow.start(QStringLiteral(WORD_DIR "/tarnlow"), {QStringLiteral("new"), kBook, book->qdw, QStringLiteral("--manual")});
    if (!tarnlow.waitForFinished(300000) || tarnlow.exitCode() != 0) return false;
    book->search = std::make_unique<clsSearchWord>(inProcess());
    book->search->Start();
    return bool(book->search->dictionary().EnglishLib);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void openCardUnderPointer(benchmark::State& state) {
    clsDocument doc;
    doc.LoadFileFromQDW(book->qdw);
    doc.setDictionary(book->search.get());
    doc.MatchEnglish(true);
    clsFileExp pager;
    pager.Init(&doc);
    QString text;
    pager.getNextWordList(text);
    auto page = pager.getNextWordList(text);  // page 2: a full page in the middle of the text
    if (!page) {
        state.SkipWithError("the book has no second page");
        return;
    }
    clsNovelValue settings = drawingSettings();
    ctlTarnlow view(&settings);
    view.oDocument = &doc;
    view.setDictionary(book->search.get());
    view.resize(1920, 1080);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("the view was never shown");
        return;
    }
    showPage(view, *page, 2);
    // Every word of the first rows, in turn.
    std::vector<std::pair<ctlSentence*, QPoint>> words;
    for (int r = 0; r < std::min(view.rowCount(), 8); ++r)
        for (const clsNovelWord& cell : view.row(r)->cells())
            if (cell.storyWord())
                words.emplace_back(view.row(r), QPoint(twips::toPixels(cell.left + 40, view.row(r)), twips::toPixels(120, view.row(r))));
    std::vector<double> open, bare;
    size_t next = 0;
    for (auto _ : state) {
        const auto& [row, at] = words[next++ % words.size()];
        QElapsedTimer t;
        t.start();
        QTest::mouseMove(view.pageArea(), QPoint(4, 4));
        QCoreApplication::processEvents();
        bare.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        QTest::mouseMove(row->getViewControl(), at);
        QCoreApplication::processEvents();  // the card paints
        open.push_back(t.nsecsElapsed() / 1e6);
        if (!view.wordCard()->isVisible()) state.SkipWithError("the card did not open");
    }
    state.counters["open_median_ms"] = median(open);
    state.counters["open_worst_ms"] = *std::max_element(open.begin(), open.end());
    state.counters["bare_median_ms"] = median(bare);
    state.counters["ratio_to_bare"] = median(open) / std::max(1e-6, median(bare));
}
BENCHMARK(openCardUnderPointer)->Unit(benchmark::kMillisecond)->Iterations(300);

void automaticPassOverTheBook(benchmark::State& state) {
    double pass = 0, matching = 0;
    int words = 0, matched = 0;
    for (auto _ : state) {
        clsDocument doc;
        doc.LoadFileFromQDW(book->qdw);
        doc.setDictionary(book->search.get());
        clsStatePool pool;
        frmMangerWord window(doc, pool);
        window.loadAllEnglishWords();
        common::RecordingPresenter answers;
        answers.script({common::MsgAnswer::Yes, common::MsgAnswer::Yes});
        QElapsedTimer t;
        t.start();
        window.autoProcess();
        pass += t.nsecsElapsed() / 1e6;
        words = doc.thisEnglishCount();
        matched = 0;
        for (qint32 r = 1; r <= words; ++r) matched += doc.IsMatchChinese(r);

        clsDocument peer;
        peer.LoadFileFromQDW(book->qdw);
        peer.setDictionary(book->search.get());
        t.restart();
        peer.MatchEnglish(true);
        matching += t.nsecsElapsed() / 1e6;
    }
    state.counters["words"] = words;
    state.counters["matched"] = matched;
    state.counters["pass_s"] = pass / 1000 / double(state.iterations());
    state.counters["book_matching_s"] = matching / 1000 / double(state.iterations());
    state.counters["ratio_to_matching"] = pass / std::max(1e-6, matching);
}
BENCHMARK(automaticPassOverTheBook)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    phoneticfont::load(QStringLiteral(WORD_DIR));
    if (!QFile::exists(kBook)) {
        std::fprintf(stderr, "word card bench: no shared data at %s; nothing to time\n", SHARED_DATA_DIR);
        return 0;
    }
    if (!makeBook()) {
        std::fprintf(stderr, "word card bench: could not make the book with tarnlow and the dictionary in %s\n", WORD_DIR);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete book;  // before the application and the libraries it uses go
    return 0;
}
