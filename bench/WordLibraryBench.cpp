// Word library speed on a dictionary-sized library: the headwords of the full ECDICT, or as
// many synthetic words where the data is missing.
//   build/bin/wordlib_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "EcdictCsv.h"
#include "dictserver/engine/LibraryImage.h"
#include "dictserver/engine/clsOrvoWordLibrary.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kSyntheticWords = 770'000;

QString dataDir() {
    const QString env = qEnvironmentVariable("SHARED_DATA");
    return env.isEmpty() ? QStringLiteral(SHARED_DATA_DIR) : env;
}

std::vector<QString> headwords() {
    std::vector<QString> words;
    QFile csv(dataDir() + QStringLiteral("/dict/ecdict.csv"));
    if (csv.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = csv.readAll();
        QString error;
        parseEcdict(bytes, [&](const EcdictEntry& e) { words.push_back(e.word); }, error);
        std::fprintf(stderr, "library of the %zu ECDICT headwords\n", words.size());
        return words;
    }
    std::fprintf(stderr, "ECDICT missing: library of %d synthetic words\n", kSyntheticWords);
    QRandomGenerator rng(42);
    for (int i = 0; i < kSyntheticWords; ++i) {
        QString w;
        for (int len = 3 + int(rng.bounded(12)); len > 0; --len) w += QChar(u'a' + rng.bounded(26));
        words.push_back(w + QString::number(i, 36));
    }
    return words;
}

long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Builds a library of `words` and reports how long it took.
double buildLibrary(const std::vector<QString>& words, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    clsOrvoWordLibrary lib;
    QString err;
    lib.CreateDB(path, clsVersion(), enumEnglish, err);
    int32_t id = 0;
    for (const QString& w : words) lib.AddNew(w, ++id);
    lib.Save(QStringLiteral("-"));
    return timer.nsecsElapsed() / 1e9;
}

struct Corpus {
    QTemporaryDir dir;
    std::vector<QString> words;
    QString full, tenth;  // library files of all words and of every tenth
    double buildSeconds = 0;
    std::vector<QString> probes;        // single words of the library, shuffled
    std::vector<QString> tenthProbes;   // the same, from the words of both libraries

    Corpus() {
        words = headwords();
        full = dir.filePath(QStringLiteral("language1.lib"));
        tenth = dir.filePath(QStringLiteral("language1-tenth.lib"));
        buildSeconds = buildLibrary(words, full);
        std::vector<QString> some;
        for (std::size_t i = 0; i < words.size(); i += 10) some.push_back(words[i]);
        buildLibrary(some, tenth);
        auto isWord = [](const QString& w) { return !w.contains(u' ') && !w.contains(u'.') && !w.contains(u'-'); };
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (!isWord(words[i])) continue;
            if (i % 7 == 0) probes.push_back(words[i].toLower());
            if (i % 10 == 0) tenthProbes.push_back(words[i].toLower());
        }
        std::shuffle(probes.begin(), probes.end(), std::mt19937(1));
        std::shuffle(tenthProbes.begin(), tenthProbes.end(), std::mt19937(2));
    }
};

Corpus& corpus() {
    static Corpus c;
    return c;
}

void BM_BuildLibrary(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(corpus().buildSeconds);
    state.counters["values"] = double(corpus().words.size());
    state.counters["file_MB"] = QFile(corpus().full).size() / 1e6;
}
BENCHMARK(BM_BuildLibrary)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The floor for loading: the file's bytes read into fresh memory, as LoadData reads them.
void BM_ReadFileBytes(benchmark::State& state) {
    for (auto _ : state) {
        LibraryImage image;
        QString err;
        benchmark::DoNotOptimize(image.read(corpus().full, err));
    }
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_LoadData(benchmark::State& state) {
    long grown = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        auto lib = std::make_unique<clsOrvoWordLibrary>();
        QString err;
        benchmark::DoNotOptimize(lib->LoadData(corpus().full, err));
        state.PauseTiming();
        lib->FindForFullMatch(corpus().probes.front(), false);  // with its exact-match table
        grown = std::max(grown, residentBytes() - before);
        lib.reset();
        state.ResumeTiming();
    }
    state.counters["resident_MB"] = grown / 1e6;
    state.counters["file_MB"] = QFile(corpus().full).size() / 1e6;
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond);

// The exact-match table is built on the first exact search of a loaded library.
void BM_FirstExactSearch(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        clsOrvoWordLibrary lib;
        QString err;
        lib.LoadData(corpus().full, err);
        state.ResumeTiming();
        benchmark::DoNotOptimize(lib.FindForFullMatch(corpus().probes.front(), false));
    }
}
BENCHMARK(BM_FirstExactSearch)->Unit(benchmark::kMillisecond);

void BM_FindForFullMatch(benchmark::State& state) {
    clsOrvoWordLibrary lib;
    QString err;
    lib.LoadData(corpus().full, err);
    const auto& probes = corpus().probes;
    lib.FindForFullMatch(probes.front(), false);
    std::size_t i = 0, misses = 0;
    for (auto _ : state) {
        misses += lib.FindForFullMatch(probes[i], false) == 0;
        if (++i == probes.size()) i = 0;
    }
    state.counters["misses"] = double(misses);
}
BENCHMARK(BM_FindForFullMatch);

// The same words in an indexed SQLite table, looked up through a prepared statement.
void BM_SqliteIndexedLookup(benchmark::State& state) {
    const QByteArray file = QFile::encodeName(corpus().dir.filePath(QStringLiteral("words.sqlite")));
    sqlite3* db = nullptr;
    sqlite3_open(file.constData(), &db);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS words(id INTEGER, word TEXT);"
                     "CREATE INDEX IF NOT EXISTS words_word ON words(word);", nullptr, nullptr, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM words", -1, &count, nullptr);
    sqlite3_step(count);
    const bool empty = sqlite3_column_int(count, 0) == 0;
    sqlite3_finalize(count);
    if (empty) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO words VALUES(?, ?)", -1, &insert, nullptr);
        int id = 0;
        for (const QString& w : corpus().words) {
            const QByteArray lower = w.toLower().toUtf8();
            sqlite3_bind_int(insert, 1, ++id);
            sqlite3_bind_text(insert, 2, lower.constData(), int(lower.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_stmt* lookup = nullptr;
    sqlite3_prepare_v2(db, "SELECT id FROM words WHERE word = ?", -1, &lookup, nullptr);
    const auto& probes = corpus().probes;
    std::size_t i = 0, misses = 0;
    for (auto _ : state) {
        // The library trims and lower-cases its argument; the query gets the same work.
        const QByteArray key = probes[i].trimmed().toLower().toUtf8();
        sqlite3_bind_text(lookup, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        misses += sqlite3_step(lookup) != SQLITE_ROW;
        benchmark::DoNotOptimize(sqlite3_column_int(lookup, 0));
        sqlite3_reset(lookup);
        if (++i == probes.size()) i = 0;
    }
    sqlite3_finalize(lookup);
    sqlite3_close(db);
    state.counters["misses"] = double(misses);
}
BENCHMARK(BM_SqliteIndexedLookup);

// Prefix searches for whole words that both libraries hold: few matches each. Arg 0: a
// library of every tenth word, 1: of all words. The cost follows the matches, not the size.
void BM_PrefixSearch(benchmark::State& state) {
    clsOrvoWordLibrary lib;
    QString err;
    lib.LoadData(state.range(0) ? corpus().full : corpus().tenth, err);
    const auto& probes = corpus().tenthProbes;
    std::size_t i = 0, matches = 0, searches = 0;
    for (auto _ : state) {
        const auto found = lib.Find(probes[i], enumLeftInclude, enumFullMatch, false);
        matches += found ? found->size() : 0;
        ++searches;
        if (++i == probes.size()) i = 0;
    }
    state.counters["values"] = lib.Count();
    state.counters["matches_per_search"] = double(matches) / double(searches);
    state.counters["time_per_match"] = benchmark::Counter(double(matches), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrefixSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    corpus();  // built before any timing, whichever benchmarks a filter keeps
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
