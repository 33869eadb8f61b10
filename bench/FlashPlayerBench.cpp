// The SWF component on the shared movies (offscreen platform). Each figure has a peer timed in
// the same run:
// - parsing every shared movie, per KiB of file, beside only inflating the same files;
// - one 550×400 frame of Simple and acid-text-2 at 1× and 2×, beside filling an image of the
//   same size with the background colour (goal: 4 ms a frame);
// - 10 s of playback at 60 frames a second in a shown widget: frames that the timer stepped
//   without drawing them (goal: under 1 %).
#include "Renderer.h"
#include "SwfParser.h"
#include "SwfPlayerWidget.h"
#include "Timeline.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// The folder of shared movies; main checks that it exists before any benchmark runs, so the
// benchmarks below assume it is there.
QString dataDir() { return QStringLiteral(SHARED_DATA_DIR "/swf"); }

// Reads every .swf file whole into memory up front, so the parse and inflate loops time no file
// reading; a file that cannot be opened is simply left out.
std::vector<QByteArray> sharedFiles() {
    std::vector<QByteArray> files;
    for (const QString& name : QDir(dataDir()).entryList({QStringLiteral("*.swf")})) {
        QFile f(dataDir() + "/" + name);
        if (f.open(QIODevice::ReadOnly)) files.push_back(f.readAll());
    }
    return files;
}

// "per_KiB" is time per KiB of input. The counter value is the KiB handled over the whole run;
// kIsRate divides it by the elapsed time and kInvert flips that. Example: 2048 bytes over 10
// iterations is 20 KiB; in 0.01 s that is 2000 KiB/s, so 0.5 ms per KiB.
void kibCounter(benchmark::State& state, const std::vector<QByteArray>& files) {
    qint64 bytes = 0;
    for (const QByteArray& f : files) bytes += f.size();
    state.counters["per_KiB"] = benchmark::Counter(double(bytes) / 1024 * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The peer of the parse: it only decompresses each file, with an empty second argument. It uses
// the same counter as the parse, so the two per-KiB figures compare directly.
void BM_InflateSharedMovies(benchmark::State& state) {
    const auto files = sharedFiles();
    for (auto _ : state) {
        for (const QByteArray& f : files) {
            QString error;
            benchmark::DoNotOptimize(swf::SwfParser::decompress(f, {}, &error));
        }
    }
    kibCounter(state, files);
}
BENCHMARK(BM_InflateSharedMovies)->Unit(benchmark::kMicrosecond);

void BM_ParseSharedMovies(benchmark::State& state) {
    const auto files = sharedFiles();
    for (auto _ : state)
        for (const QByteArray& f : files) benchmark::DoNotOptimize(swf::SwfParser::parse(f));
    kibCounter(state, files);
}
BENCHMARK(BM_ParseSharedMovies)->Unit(benchmark::kMicrosecond);

// range(0) is the scale: 1 gives 550×400 and 2 gives 1100×800. The white fill is the floor a
// rendered frame of that size is set against.
void BM_FillBackground(benchmark::State& state) {
    const int scale = int(state.range(0));
    QImage img(550 * scale, 400 * scale, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        img.fill(QColor(255, 255, 255));
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_FillBackground)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Each iteration paints the timeline's current frame into the same image and then advances the
// timeline. Successive iterations therefore time successive frames, not one frame repeated.
void renderFrame(benchmark::State& state, const char* file) {
    const int scale = int(state.range(0));
    const swf::ParseResult r = swf::SwfParser::parseFile(dataDir() + "/" + QLatin1String(file));
    // A movie that failed to load or parse is skipped rather than timing an empty render.
    if (!r.movie) {
        state.SkipWithError("shared movie missing");
        return;
    }
    swf::Timeline timeline(r.movie);
    swf::Renderer renderer(r.movie);
    QImage img(550 * scale, 400 * scale, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&img);
        renderer.render(p, timeline.root(), QRectF(img.rect()));
        // Ending the painter flushes the drawing into the image before its bits are touched and
        // the timeline moves on.
        p.end();
        timeline.advance();
        benchmark::DoNotOptimize(img.bits());
    }
}

void BM_RenderSimple(benchmark::State& state) { renderFrame(state, "shumway__timeline_Simple.swf"); }
BENCHMARK(BM_RenderSimple)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RenderAcidText2(benchmark::State& state) { renderFrame(state, "shumway__acid_acid-text-2.swf"); }
BENCHMARK(BM_RenderAcidText2)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One run in a shown, looping widget. The nested event loop drives the widget's frame timer until
// the single shot quits it after 10 s. 600 is 10 s × 60 frames a second, so 6 dropped frames gives
// 1 %.
void BM_Playback60Fps10Seconds(benchmark::State& state) {
    for (auto _ : state) {
        SwfPlayerWidget widget;
        widget.resize(550, 400);
        widget.show();
        widget.setMovie(dataDir() + QStringLiteral("/shumway__timeline_Simple.swf"));
        widget.setLoop(true);
        widget.play();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        state.counters["frames_expected"] = 600;
        state.counters["frames_stepped"] = double(widget.framesStepped());
        state.counters["dropped"] = double(widget.droppedFrames());
        state.counters["dropped_percent"] = 100.0 * double(widget.droppedFrames()) / 600.0;
    }
}
BENCHMARK(BM_Playback60Fps10Seconds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform must be set before QApplication is constructed, since the platform is
    // chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!QFile::exists(dataDir())) {
        std::fprintf(stderr, "flash player bench: no shared data at %s; nothing to time\n", SHARED_DATA_DIR);
        // Without shared data the bench exits with success, so a build that lacks it still passes.
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
