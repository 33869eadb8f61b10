// swfcorpus FOLDER [-v]: plays every test of a regression corpus (a folder holding test.swf and test.toml,
// at any depth) and prints how many print their expected trace and draw their expected pictures.
// With -v, one line per test.
#include "CorpusCase.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QTextStream>

// Finds every folder holding a test.toml, loads and runs each case in sorted order, and prints
// totals, with one line per case under -v.
int main(int argc, char** argv) {
    // Forces offscreen rendering so pictures can be drawn without a display, unless a platform is
    // already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        out << "usage: swfcorpus FOLDER [-v]\n";
        return 2;
    }
    const bool verbose = args.contains(QStringLiteral("-v"));
    QStringList folders;
    QDirIterator it(args[1], {QStringLiteral("test.toml")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) folders << QFileInfo(it.next()).path();
    folders.sort();
    int movies = 0, unreadable = 0, traces = 0, tracesPassed = 0, pictures = 0, picturesPassed = 0, near = 0;
    for (const QString& folder : std::as_const(folders)) {
        QString error;
        const swf::CorpusCase c = swf::CorpusCase::load(folder, &error);
        // A folder whose settings fail to parse is reported and left out of every count, movies
        // included.
        if (!error.isEmpty()) {
            out << folder << ": test.toml: " << error << "\n";
            continue;
        }
        const swf::CorpusCase::Outcome o = c.run();
        ++movies;
        if (!o.opened) ++unreadable;
        traces += o.traceChecked;
        tracesPassed += o.tracePassed;
        pictures += o.pictures;
        picturesPassed += o.picturesPassed;
        near += o.picturesNear;
        if (verbose) {
            // A case passes when its movie opened, its trace either was not expected or matched,
            // and every picture was within tolerance.
            const bool passed = o.opened && o.traceChecked == o.tracePassed && o.pictures == o.picturesPassed;
            out << (passed ? "pass " : "FAIL ") << folder << (o.opened ? QString() : QStringLiteral(" (") + o.error + u')')
                << (o.traceChecked != o.tracePassed ? " trace" : "")
                << (o.pictures != o.picturesPassed ? " picture" : "") << "\n";
            out.flush();
        }
    }
    out << "movies " << movies << ", unreadable " << unreadable << "\n"
        << "trace tests passed " << tracesPassed << " of " << traces << "\n"
        << "picture tests within tolerance " << picturesPassed << " of " << pictures << ", within 5 % "
        << near << " of " << pictures << "\n";
    // Returns 0 whatever the results; only a missing folder argument returns 2.
    return 0;
}
