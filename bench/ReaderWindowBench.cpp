// The reader's windows on the offscreen platform with the full dictionary served by quenvault
// on a private bus. Each figure has a peer timed in the same run:
// - start-up until the main window is shown and takes commands (the splash's display time
//   left out: it is clicked away as soon as start-up allows), with the server not yet running,
//   beside activating the server alone; with the server running, beside showing a bare window;
// - opening the Pride and Prejudice document and showing page 1, beside loading the file alone;
// - the next page with its meanings, beside the pager building and filling the same page.
// Every server started shares one cache folder, as a user has one.
#include "common/bus/PrivateBus.h"
#include "dictserver/interface/BusServer.h"
#include "reader/app/WindowedReader.h"
#include "reader/app/frmLearnEnglish.h"
#include "reader/core/clsDocument.h"
#include "reader/core/clsFileExp.h"
#include "shared/controls/frmSplash.h"
#include "shared/fonts/PhoneticFont.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir* scratch = nullptr;
QString bookQdw;

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString settingsPath() { return scratch->filePath(QStringLiteral("tarnlow.conf")); }
// One cache folder for every server started, as a user has one: the first start builds the
// exact-search tables there, the later ones read them.
QString cacheHome() { return scratch->filePath(QStringLiteral("cache")); }

// Start-up through the window being shown and active.
std::unique_ptr<WindowedReader> startReader(const QDBusConnection& connection) {
    auto reader = std::make_unique<WindowedReader>(WindowedReader::Options{
        QStringLiteral(PROGRAM_DIR), WindowedReader::busServer(connection, QStringLiteral(PROGRAM_DIR)), settingsPath()});
    if (!reader->Main()) return nullptr;
    QTest::mouseClick(reader->splash(), Qt::LeftButton);
    while (!reader->window() || !reader->window()->isVisible()) QCoreApplication::processEvents();
    if (!QTest::qWaitForWindowExposed(reader->window())) return nullptr;
    return reader;
}

void startWithServerNotRunning(benchmark::State& state) {
    std::vector<double> ours, peer;
    int round = 0;
    for (auto _ : state) {
        {
            PrivateBus bus({QStringLiteral("quenvault")}, cacheHome());
            QDBusConnection connection = bus.connect(QStringLiteral("startcold%1").arg(round++));
            QElapsedTimer t;
            t.start();
            auto reader = startReader(connection);
            ours.push_back(t.nsecsElapsed() / 1e6);
            if (!reader) state.SkipWithError("the reader did not start");
        }
        {
            PrivateBus bus({QStringLiteral("quenvault")}, cacheHome());
            QDBusConnection connection = bus.connect(QStringLiteral("peercold%1").arg(round++));
            QElapsedTimer t;
            t.start();
            QString error;
            auto server = BusServer::create(connection, error);
            const bool loaded = server && server->getEnglishLib()->Count() > 0;
            peer.push_back(t.nsecsElapsed() / 1e6);
            if (!loaded) state.SkipWithError("the server did not start");
        }
    }
    state.counters["reader_ms"] = median(ours);
    state.counters["server_alone_ms"] = median(peer);
}
BENCHMARK(startWithServerNotRunning)->Unit(benchmark::kMillisecond)->Iterations(5);

void startWithServerRunning(benchmark::State& state) {
    PrivateBus bus({QStringLiteral("quenvault")}, cacheHome());
    // Another client keeps the server up between the rounds.
    QString error;
    auto keeper = BusServer::create(bus.connect(QStringLiteral("keeper")), error);
    if (!keeper) {
        state.SkipWithError("the server did not start");
        return;
    }
    std::vector<double> ours, peer;
    int round = 0;
    for (auto _ : state) {
        QDBusConnection connection = bus.connect(QStringLiteral("warm%1").arg(round++));
        QElapsedTimer t;
        t.start();
        auto reader = startReader(connection);
        ours.push_back(t.nsecsElapsed() / 1e6);
        if (!reader) state.SkipWithError("the reader did not start");
        reader.reset();
        t.restart();
        {
            QMainWindow bare;
            bare.setCentralWidget(new QTextEdit);
            bare.resize(1280, 860);
            bare.show();
            (void)QTest::qWaitForWindowExposed(&bare);
            peer.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    state.counters["reader_ms"] = median(ours);
    state.counters["bare_window_ms"] = median(peer);
}
BENCHMARK(startWithServerRunning)->Unit(benchmark::kMillisecond)->Iterations(10);

struct Running {
    PrivateBus bus{{QStringLiteral("quenvault")}, cacheHome()};
    std::unique_ptr<WindowedReader> reader;
};

void openBookAndShowFirstPage(benchmark::State& state) {
    Running r;
    r.reader = startReader(r.bus.connect(QStringLiteral("open")));
    if (!r.reader) {
        state.SkipWithError("the reader did not start");
        return;
    }
    std::vector<double> ours, peer;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const bool opened = r.reader->window()->OpenDocumentFile(bookQdw);
        QCoreApplication::processEvents();
        ours.push_back(t.nsecsElapsed() / 1e6);
        if (!opened) state.SkipWithError("the book did not open");
        t.restart();
        clsDocument alone;
        alone.LoadFileFromQDW(bookQdw);
        peer.push_back(t.nsecsElapsed() / 1e6);
    }
    state.counters["open_and_page1_ms"] = median(ours);
    state.counters["load_file_alone_ms"] = median(peer);
}
BENCHMARK(openBookAndShowFirstPage)->Unit(benchmark::kMillisecond)->Iterations(10);

void nextPageWithMeanings(benchmark::State& state) {
    Running r;
    r.reader = startReader(r.bus.connect(QStringLiteral("next")));
    if (!r.reader || !r.reader->window()->OpenDocumentFile(bookQdw)) {
        state.SkipWithError("the book did not open");
        return;
    }
    frmLearnEnglish& window = *r.reader->window();
    clsDocument alone;
    alone.LoadFileFromQDW(bookQdw);
    alone.setDictionary(&r.reader->dictionary());
    clsFileExp pager;
    pager.Init(&alone);
    QString text;
    pager.getTopWordList(text);
    std::vector<double> ours, peer;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        window.NextPage();
        ours.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const auto page = pager.getNextWordList(text);
        peer.push_back(t.nsecsElapsed() / 1e6);
        if (!page || page->empty()) state.SkipWithError("the book ended");
    }
    state.counters["window_median_ms"] = median(ours);
    state.counters["window_worst_ms"] = *std::max_element(ours.begin(), ours.end());
    state.counters["pager_alone_median_ms"] = median(peer);
}
BENCHMARK(nextPageWithMeanings)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    phoneticfont::load(QStringLiteral(PROGRAM_DIR));
    const QString text = QStringLiteral(SHARED_DATA_DIR "/books/pride-and-prejudice.txt");
    if (!QFile::exists(text)) {
        std::fprintf(stderr, "reader window bench: no shared data at %s; nothing to time\n", SHARED_DATA_DIR);
        return 0;
    }
    QTemporaryDir dir;
    scratch = &dir;
    bookQdw = dir.filePath(QStringLiteral("pride.QDW"));
    // The document is made by the reader's own command, with the dictionary in its process.
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    make.setProcessEnvironment(env);
    make.setStandardErrorFile(QProcess::nullDevice());
    make.start(QStringLiteral(PROGRAM_DIR "/tarnlow"), {QStringLiteral("new"), text, bookQdw});
    if (!make.waitForFinished(600'000) || make.exitCode() != 0) {
        std::fprintf(stderr, "reader window bench: tarnlow new failed\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    scratch = nullptr;
    return 0;
}
