// The dictionary browser as a learner meets it, on the full dictionary that set-up builds
// beside the programs (build/bin/Word), with quenvault started by a private session bus and
// the window on the offscreen platform:
// - an exact search shown in the report, the result tree and the word grid, beside the same
//   lookup by the reader's client alone (the floor: what the dictionary itself costs);
// - prefix "a": until the window answers again and has painted the first screen of every
//   view (report, tree, grid), and until the report (at most its 2000 entries) and the grid
//   hold the whole list, the rest read between events; each beside the peer, the dictionary's
//   whole answer alone (the reader's client, its own connection, no window, one blocking
//   search), timed in the same run: "vs_lookup" is the browser's time over the peer's. The
//   whole-list case also reports the longest the window went without answering events;
// - a weight raised in the browser and the reader's next lookup that shows it, beside that
//   lookup alone.
//   build/bin/browser_bench
#include "browser/Quenscope.h"
#include "browser/ReportBrowser.h"
#include "browser/ResultTree.h"
#include "browser/WordGridModel.h"
#include "browser/WordWeights.h"
#include "browser/ctlSearch.h"
#include "browser/frmQDXMain.h"
#include "common/MessageBox.h"
#include "common/bus/PrivateBus.h"
#include "dictserver/interface/BusServer.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Browser {
    common::RecordingPresenter messages;
    PrivateBus bus{{QStringLiteral("quenvault")}};
    QDBusConnection connection = bus.connect(QStringLiteral("quenscope"));
    QDBusConnection readerConnection = bus.connect(QStringLiteral("tarnlow"));
    QTemporaryDir config;
    std::unique_ptr<Quenscope> program;
    std::unique_ptr<frmQDXMain> window;
    std::unique_ptr<clsSearchWord> reader;
    bool ready = false;

    Browser() {
        const QString folder = QCoreApplication::applicationDirPath();
        program = std::make_unique<Quenscope>(folder, [this](QString& error) -> std::unique_ptr<ServerObject> {
            return BusServer::create(connection, error);
        });
        QString why;
        if (!program->connectDictionary(why)) return;
        window = std::make_unique<frmQDXMain>(*program, config.filePath(QStringLiteral("q.ini")));
        window->resize(1280, 800);
        window->show();
        clsSearchWord::Hooks hooks;
        hooks.createServer = [this](QString& error) -> std::unique_ptr<ServerObject> {
            return BusServer::create(readerConnection, error);
        };
        hooks.terminate = [](int) {};
        reader = std::make_unique<clsSearchWord>(hooks);
        reader->Start();
        ready = reader->dictionary().EnglishLib != nullptr;
    }

    void search(const QString& text, const char* match) {
        window->toolAction(QLatin1String(match))->setChecked(true);
        window->searchBox()->setText(text);
        window->Search();
        window->repaint();  // the first paint of what the search put up
    }
    // Lets the window read the rest of the result as it does between events; the longest
    // pass of the event loop, in ms.
    double readRest() {
        QElapsedTimer pass;
        double longest = 0;
        while (window->searchPending()) {
            pass.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, pass.nsecsElapsed() / 1e6);
        }
        return longest;
    }
    QString readerFirstMeaning(const QString& word) {
        auto result = reader->Search(word, 1, 0, 0);
        return result && result->Count() > 0 ? result->Chinese(1) : QString();
    }
};

Browser* browser = nullptr;

bool usable(benchmark::State& state) {
    if (!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Word/language1.lib"))) {
        state.SkipWithError("build/bin/Word is missing: run scripts/setup.sh");
        return false;
    }
    if (!browser->ready) {
        state.SkipWithError("the dictionary server did not start");
        return false;
    }
    return true;
}

void BM_ReaderLookupAlone(benchmark::State& state) {
    if (!usable(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(browser->readerFirstMeaning(QStringLiteral("abandon")));
}
BENCHMARK(BM_ReaderLookupAlone)->Unit(benchmark::kMillisecond);

void BM_ExactSearchInAllThreeViews(benchmark::State& state) {
    if (!usable(state)) return;
    browser->window->toolAction(QStringLiteral("searchfillgrid"))->setChecked(true);
    browser->window->toolAction(QStringLiteral("searchfillweb"))->setChecked(true);
    for (auto _ : state) {
        browser->search(QStringLiteral("abandon"), "equ");
        browser->window->report()->finishList();
        if (browser->window->gridModel()->rowCount() != 1 || browser->window->resultTree()->topLevelItemCount() != 1)
            state.SkipWithError("abandon was not shown");
    }
}
BENCHMARK(BM_ExactSearchInAllThreeViews)->Unit(benchmark::kMillisecond);

// The peer: the dictionary's whole answer to prefix "a" (server query, rows and texts over the
// bus) by the reader's client alone, no window. Its mean is what the two below are set against.
double prefixPeerMs = 0;

double peerPrefixA() {
    auto result = browser->reader->Search(QStringLiteral("a"), 1, 1, 0);
    benchmark::DoNotOptimize(result);
    return result ? result->Count() : 0;
}

void BM_PrefixA_LookupAlone(benchmark::State& state) {
    if (!usable(state)) return;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) state.counters["pairs"] = peerPrefixA();
    prefixPeerMs = timer.nsecsElapsed() / 1e6 / double(state.iterations());
}
BENCHMARK(BM_PrefixA_LookupAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

// The peer's time when its own benchmark was left out of the run.
double peerMs() {
    if (prefixPeerMs > 0) return prefixPeerMs;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i) peerPrefixA();
    return prefixPeerMs = timer.nsecsElapsed() / 1e6 / 3;
}

void BM_PrefixA_FirstScreen(benchmark::State& state) {
    if (!usable(state)) return;
    const double peer = peerMs();
    browser->window->toolAction(QStringLiteral("searchfillgrid"))->setChecked(true);
    browser->window->toolAction(QStringLiteral("searchfillweb"))->setChecked(true);
    QElapsedTimer timer;
    double timed = 0;
    for (auto _ : state) {
        timer.start();
        browser->search(QStringLiteral("a"), "leftinclude");
        timed += timer.nsecsElapsed() / 1e6;
        state.PauseTiming();
        state.counters["words"] = browser->window->resultTree()->topLevelItemCount();
        state.counters["grid_rows"] = browser->window->gridModel()->rowCount();
        browser->readRest();
        browser->window->report()->loadPage(QStringLiteral("Blank.htm"));  // the rest is not written
        state.ResumeTiming();
    }
    state.counters["vs_lookup"] = timed / double(state.iterations()) / peer;
}
BENCHMARK(BM_PrefixA_FirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PrefixA_WholeList(benchmark::State& state) {
    if (!usable(state)) return;
    const double peer = peerMs();
    browser->window->toolAction(QStringLiteral("searchfillgrid"))->setChecked(true);
    browser->window->toolAction(QStringLiteral("searchfillweb"))->setChecked(true);
    QElapsedTimer timer;
    double timed = 0, longest = 0;
    for (auto _ : state) {
        timer.start();
        browser->search(QStringLiteral("a"), "leftinclude");
        longest = std::max(longest, browser->readRest());
        browser->window->gridModel()->fetchAll();
        browser->window->report()->finishList();
        timed += timer.nsecsElapsed() / 1e6;
        state.counters["rows"] = browser->window->gridModel()->rowCount();
        state.counters["pairs"] = browser->window->currentResult()->Count();
    }
    state.counters["vs_lookup"] = timed / double(state.iterations()) / peer;
    state.counters["longest_block_ms"] = longest;
}
BENCHMARK(BM_PrefixA_WholeList)->Unit(benchmark::kMillisecond)->Iterations(3);

// The grid's list alone, without the report: what the word list itself costs.
void BM_PrefixA_WholeGridOnly(benchmark::State& state) {
    if (!usable(state)) return;
    browser->window->toolAction(QStringLiteral("searchfillgrid"))->setChecked(true);
    browser->window->toolAction(QStringLiteral("searchfillweb"))->setChecked(false);
    for (auto _ : state) {
        browser->search(QStringLiteral("a"), "leftinclude");
        browser->readRest();
        browser->window->gridModel()->fetchAll();
    }
    browser->window->toolAction(QStringLiteral("searchfillweb"))->setChecked(true);
}
BENCHMARK(BM_PrefixA_WholeGridOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RaiseWeightSeenByReader(benchmark::State& state) {
    if (!usable(state)) return;
    WordWeights weights(browser->program->dictionary());
    const QStringList meanings{QStringLiteral("抛弃"), QStringLiteral("遗弃")};
    int turn = 0;
    for (auto _ : state) {
        // Each turn raises the other meaning above the one raised before.
        const QString meaning = meanings[turn % 2];
        weights.weightPair(QStringLiteral("abandon"), meaning, turn + 1);
        ++turn;
        if (browser->readerFirstMeaning(QStringLiteral("abandon")) != meaning) state.SkipWithError("the reader did not see it");
    }
    for (const QString& m : meanings) weights.weightPair(QStringLiteral("abandon"), m, 0);
}
BENCHMARK(BM_RaiseWeightSeenByReader)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Browser b;
        browser = &b;
        benchmark::RunSpecifiedBenchmarks();
        browser = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
