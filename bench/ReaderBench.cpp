// The reader's core on a whole book with the full dictionary (in this process): tokenize,
// match, fill every page (with the tagger, beside the same without it), save and load (and open
// at the first page), beside writing and reading the same bytes at once; reading the tagger's
// word class file.
#include "dictserver/interface/InProcessServer.h"
#include "reader/app/TextInput.h"
#include "reader/client/clsSearchWord.h"
#include "reader/core/clsDocument.h"
#include "reader/core/clsFileExp.h"
#include "wordclass/Tagger.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <optional>
#include <benchmark/benchmark.h>

namespace {

QString book() {
    static QString text = [] {
        QString t, error;
        textinput::readText(QStringLiteral(SHARED_DATA_DIR "/books/pride-and-prejudice.txt"), t, error);
        return t;
    }();
    return text;
}

// What the benchmarks share lives in main and goes before the program's own globals do: the
// dictionary holds Qt SQL connections, which must close before Qt SQL's globals are gone.
struct Shared {
    clsSearchWord search{[] {
        clsSearchWord::Hooks h;
        h.createServer = [](QString&) -> std::unique_ptr<ServerObject> { return InProcessServer::start(QStringLiteral(WORD_DIR)); };
        h.terminate = [](int) {};
        return h;
    }()};
    bool started = false;
    clsDocument doc;
    bool filled = false;
    QTemporaryDir dir;
    std::optional<wordclass::Tagger> tagger;
};
Shared* shared = nullptr;

clsSearchWord& dictionary() {
    if (!shared->started) {
        shared->search.Start();
        shared->started = true;
    }
    return shared->search;
}

void tokenized(clsDocument& doc) {
    QString text = book();
    doc.ProcessFiletoWord(text);
}

void tokenize(benchmark::State& state) {
    for (auto _ : state) {
        clsDocument doc;
        tokenized(doc);
        benchmark::DoNotOptimize(doc.Count());
    }
}
BENCHMARK(tokenize)->Unit(benchmark::kMillisecond);

void matchEnglish(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        clsDocument doc;
        tokenized(doc);
        doc.setDictionary(&dictionary());
        state.ResumeTiming();
        doc.MatchEnglish(true);
    }
}
BENCHMARK(matchEnglish)->Unit(benchmark::kMillisecond);

const QString kWordClasses = QStringLiteral(WORD_DIR "/Word/wordclass.txt");

const wordclass::Tagger* tagger() {
    QString error;
    if (!shared->tagger) shared->tagger = wordclass::Tagger::load(kWordClasses, error);
    return shared->tagger ? &*shared->tagger : nullptr;
}

void loadWordClasses(benchmark::State& state) {
    QString error;
    for (auto _ : state) benchmark::DoNotOptimize(wordclass::Tagger::load(kWordClasses, error));
}
BENCHMARK(loadWordClasses)->Unit(benchmark::kMillisecond);

// Every page of the book built and filled; with the tagger each occurrence's use is read first
// (once, for the whole text).
// Whether the benchmark runs with the tagger (its argument); false, after saying so, when it
// should and the word class file is missing.
bool taggedRun(benchmark::State& state, bool& tagged) {
    tagged = state.range(0) != 0;
    if (tagged && !tagger()) {
        state.SkipWithError("no word class file: run scripts/setup.sh");
        return false;
    }
    return true;
}

void fillEveryPage(benchmark::State& state) {
    bool tagged = false;
    if (!taggedRun(state, tagged)) return;
    for (auto _ : state) {
        state.PauseTiming();
        clsDocument doc;
        tokenized(doc);
        doc.setDictionary(&dictionary());
        doc.MatchEnglish(true);
        if (tagged) doc.setTagger(tagger());
        state.ResumeTiming();
        clsFileExp pager;
        pager.Init(&doc);
        QString text;
        while (auto page = pager.getNextWordList(text))
            if (page->empty()) break;
    }
}
BENCHMARK(fillEveryPage)->ArgName("tagged")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening a book: the first page, whose building reads the use of every word of the text.
void firstPage(benchmark::State& state) {
    bool tagged = false;
    if (!taggedRun(state, tagged)) return;
    for (auto _ : state) {
        state.PauseTiming();
        clsDocument doc;
        tokenized(doc);
        if (tagged) doc.setTagger(tagger());
        clsFileExp pager;
        pager.Init(&doc);
        QString text;
        state.ResumeTiming();
        benchmark::DoNotOptimize(pager.getNextWordList(text));
    }
}
BENCHMARK(firstPage)->ArgName("tagged")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A matched and filled document, made once.
clsDocument& filled() {
    clsDocument& doc = shared->doc;
    if (!shared->filled) {
        tokenized(doc);
        doc.setDictionary(&dictionary());
        doc.MatchEnglish(true);
        clsFileExp pager;
        pager.Init(&doc);
        QString text;
        while (auto page = pager.getNextWordList(text))
            if (page->empty()) break;
        shared->filled = true;
    }
    return doc;
}

QTemporaryDir& folder() { return shared->dir; }

void save(benchmark::State& state) {
    clsDocument& doc = filled();
    const QString path = folder().filePath(QStringLiteral("book.QDW"));
    for (auto _ : state) doc.SaveToFile(path);
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(save)->Unit(benchmark::kMillisecond);

// Through QSaveFile as a save is: its new file, flush to disk and rename cost the same either way.
void writeSameBytes(benchmark::State& state) {
    const QByteArray bytes = filled().toQdw();
    const QString path = folder().filePath(QStringLiteral("plain.bin"));
    for (auto _ : state) {
        QSaveFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.commit();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(writeSameBytes)->Unit(benchmark::kMillisecond);

void load(benchmark::State& state) {
    const QString path = folder().filePath(QStringLiteral("book.QDW"));
    filled().SaveToFile(path);
    for (auto _ : state) {
        clsDocument doc;
        doc.LoadFileFromQDW(path);
        benchmark::DoNotOptimize(doc.Count());
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(load)->Unit(benchmark::kMillisecond);

// What opening a book costs the learner: the load, then the first page with its meanings, which
// builds the indexes that loading leaves for their first use.
void loadAndShowFirstPage(benchmark::State& state) {
    const QString path = folder().filePath(QStringLiteral("book.QDW"));
    filled().SaveToFile(path);
    for (auto _ : state) {
        clsDocument doc;
        doc.LoadFileFromQDW(path);
        clsFileExp pager;
        pager.Init(&doc);
        QString text;
        benchmark::DoNotOptimize(pager.getNextWordList(text));
    }
}
BENCHMARK(loadAndShowFirstPage)->Unit(benchmark::kMillisecond);

void readSameBytes(benchmark::State& state) {
    const QString path = folder().filePath(QStringLiteral("book.QDW"));
    filled().SaveToFile(path);
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll().size());
    }
    state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(readSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    shared = new Shared;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete shared;
    return 0;
}
