// The dictionary server as its clients meet it, on the full dictionary that set-up builds
// beside the programs (build/bin/Word): activation, single and batched lookups, a large
// record set; and, for the same headwords, the `dict` client asking a local dictd.
//   bench/run-server-bench.sh
#include "EcdictCsv.h"
#include "common/bus/PrivateBus.h"
#include "dictserver/engine/clsDao.h"
#include "dictserver/engine/clsEC_Map.h"
#include "dictserver/engine/clsPron.h"
#include "dictserver/interface/BusServer.h"
#include "dictserver/interface/RowsBlob.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kDictPort = 26280;

QString dataDir() {
    const QString env = qEnvironmentVariable("SHARED_DATA");
    return env.isEmpty() ? QStringLiteral(SHARED_DATA_DIR) : env;
}

bool wordFolderBuilt() {
    return QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/Word/language1.lib"));
}

// ECDICT rows: headword and first line of meanings.
struct Headwords {
    QStringList words, meanings;
    Headwords() {
        QFile csv(dataDir() + QStringLiteral("/dict/ecdict.csv"));
        if (!csv.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = csv.readAll();
        QString error;
        parseEcdict(bytes, [&](const EcdictEntry& e) {
            if (e.word.contains(u' ') || e.word.contains(u'\n')) return;
            words << e.word;
            meanings << e.translation.section(QStringLiteral("\\n"), 0, 0);
        }, error);
    }
};

Headwords& headwords() {
    static Headwords h;
    return h;
}

// A sample of single words, the same for every benchmark.
QStringList probes(int n) {
    QStringList all = headwords().words;
    std::shuffle(all.begin(), all.end(), std::mt19937(7));
    return all.mid(0, n);
}

struct Server {
    PrivateBus bus{{QStringLiteral("quenvault")}};
    QDBusConnection connection = bus.connect(QStringLiteral("bench"));
    std::unique_ptr<BusServer> server;
    std::shared_ptr<LibraryObject> english;
    Server() {
        QString error;
        server = BusServer::create(connection, error);
        if (server) english = server->getEnglishLib();
    }
};

Server& server() {
    static Server s;
    return s;
}

void BM_ActivationToReady(benchmark::State& state) {
    if (!wordFolderBuilt()) return state.SkipWithError("build/bin/Word is missing: run scripts/setup.sh");
    for (auto _ : state) {
        PrivateBus bus({QStringLiteral("quenvault")});
        QDBusConnection c = bus.connect(QStringLiteral("activation"));
        QElapsedTimer t;
        t.start();
        QString error;
        auto s = BusServer::create(c, error);
        const bool ready = s && s->getEnglishLib()->Count() > 0 && s->getChineseLib()->Count() > 0;
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!ready) state.SkipWithError("the server did not start");
        s.reset();
    }
}
BENCHMARK(BM_ActivationToReady)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FindForFullMatchOverBus(benchmark::State& state) {
    if (!server().english) return state.SkipWithError("no server");
    const QStringList words = probes(10'000);
    qsizetype i = 0, misses = 0;
    for (auto _ : state) {
        misses += server().english->FindForFullMatch(words[i], false) == 0;
        if (++i == words.size()) i = 0;
    }
    state.counters["misses"] = double(misses);
}
BENCHMARK(BM_FindForFullMatchOverBus)->Unit(benchmark::kMicrosecond);

void BM_Batched10kLookups(benchmark::State& state) {
    if (!server().english) return state.SkipWithError("no server");
    const QStringList words = probes(10'000);
    for (auto _ : state) benchmark::DoNotOptimize(server().english->FindForFullMatchAll(words));
    state.SetItemsProcessed(state.iterations() * words.size());
}
BENCHMARK(BM_Batched10kLookups)->Unit(benchmark::kMillisecond);

void BM_RecordSet10kRows(benchmark::State& state) {
    if (!server().server) return state.SkipWithError("no server");
    long rows = 0;
    for (auto _ : state) {
        clsEC_Map map(server().server->mapData());
        map.OpenDataBySql(QStringLiteral("select * from EC_Map limit 10000"));
        rows = map.Count();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_RecordSet10kRows)->Unit(benchmark::kMillisecond);

// The whole transcription table, as a client opens it at start-up.
void BM_WholeTranscriptionTable(benchmark::State& state) {
    if (!server().server) return state.SkipWithError("no server");
    long rows = 0;
    for (auto _ : state) {
        clsPron table(server().server->mapData());
        table.OpenData();
        rows = table.Count();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_WholeTranscriptionTable)->Unit(benchmark::kMillisecond);

// Where the time of a large record set goes: the read, and the rows packed and unpacked.
void BM_TranscriptionRowsInProcess(benchmark::State& state) {
    clsDao db;
    if (db.OpenFile(QCoreApplication::applicationDirPath() + QStringLiteral("/Word/WordMapDB.mdb"), {}) != 1)
        return state.SkipWithError("no map database");
    const QString sql = QStringLiteral("Select * From abc");
    for (auto _ : state) {
        auto rows = db.GetData(sql);
        if (state.range(0) == 0) continue;
        const QByteArray blob = rowsToBlob(rows.get());
        if (state.range(0) == 1) continue;
        benchmark::DoNotOptimize(rowsFromBlob(blob));
    }
}
BENCHMARK(BM_TranscriptionRowsInProcess)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// dictd serving the same headwords, built with dictfmt, asked by the `dict` command.
struct Dictd {
    QTemporaryDir dir;
    QProcess daemon;
    bool up = false;
    Dictd() {
        if (QStandardPaths::findExecutable(QStringLiteral("dictd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")}).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dictfmt")).isEmpty() || headwords().words.isEmpty())
            return;
        // dictd reads its files as its own unprivileged user.
        QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadOther | QFileDevice::ExeOther);
        QFile source(dir.filePath(QStringLiteral("ecdict.txt")));
        if (!source.open(QIODevice::WriteOnly)) return;
        source.write("ECDICT headwords\n for the comparison\n");
        const Headwords& h = headwords();
        for (qsizetype i = 0; i < h.words.size(); ++i)
            source.write((h.words[i] + QStringLiteral("\n  ") + h.meanings[i] + u'\n').toUtf8());
        source.close();
        QProcess fmt;
        fmt.setWorkingDirectory(dir.path());
        fmt.setStandardInputFile(source.fileName());
        fmt.start(QStringLiteral("dictfmt"), {QStringLiteral("-f"), QStringLiteral("--utf8"), QStringLiteral("-s"),
                                               QStringLiteral("ECDICT"), QStringLiteral("ecdict")});
        if (!fmt.waitForFinished(600'000) || fmt.exitCode() != 0) return;
        QFile conf(dir.filePath(QStringLiteral("dictd.conf")));
        if (!conf.open(QIODevice::WriteOnly)) return;
        conf.write(QStringLiteral("global { listen_to 127.0.0.1 }\ndatabase ecdict { data \"%1/ecdict.dict\" index \"%1/ecdict.index\" }\n")
                       .arg(dir.path()).toUtf8());
        conf.close();
        daemon.start(QStringLiteral("dictd"), {QStringLiteral("-c"), conf.fileName(), QStringLiteral("-p"),
                                                QString::number(kDictPort), QStringLiteral("-d"), QStringLiteral("nodetach"),
                                                QStringLiteral("--locale"), QStringLiteral("C.UTF-8")});
        for (int i = 0; i < 50 && !up; ++i) {
            QThread::msleep(100);
            up = lookup(QStringLiteral("book"));
        }
    }
    ~Dictd() {
        daemon.terminate();
        daemon.waitForFinished(3000);
    }
    bool lookup(const QString& word) {
        QProcess dict;
        dict.start(QStringLiteral("dict"), {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                                            QString::number(kDictPort), QStringLiteral("-d"), QStringLiteral("ecdict"), word});
        return dict.waitForFinished(10'000) && dict.exitCode() == 0;
    }
};

void BM_DictAskingDictd(benchmark::State& state) {
    static Dictd dictd;
    if (!dictd.up) return state.SkipWithError("dictd, dict or dictfmt missing (bench/run-server-bench.sh installs them)");
    const QStringList words = probes(10'000);
    qsizetype i = 0, misses = 0;
    for (auto _ : state) {
        misses += !dictd.lookup(words[i]);
        if (++i == words.size()) i = 0;
    }
    state.counters["misses"] = double(misses);
}
BENCHMARK(BM_DictAskingDictd)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
