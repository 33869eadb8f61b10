/*
 * Reads a corpus folder's test.toml into a CorpusCase, then runs it: the movie is opened through
 * MoviePlay with every trace line collected, recorded input is fed if present, and the movie is
 * played one frame at a time. At each picture's trigger frame the stage is drawn at the size of
 * the expected image and the pixels beyond tolerance are counted. Pictures whose trigger lies
 * outside the played frames are checked once all frames are done. The collected trace, joined with
 * newlines, must equal output.txt with carriage returns removed. run is const and opens the movie
 * afresh on each call.
 */
#include "CorpusCase.h"

#include "MoviePlay.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdlib>
// Some folders write inline tables over several lines.
#define TOML_HEADER_ONLY 1
#define TOML_ENABLE_UNRELEASED_FEATURES 1
#include <toml++/toml.h>

namespace swf {

namespace {

// Prefers NAME.expected.png and falls back to the shared expected.png; when neither exists the
// image loads null and the check is skipped.
QString expectedPicture(const QDir& dir, const QString& name) {
    const QString named = dir.filePath(name + QStringLiteral(".expected.png"));
    return QFile::exists(named) ? named : dir.filePath(QStringLiteral("expected.png"));
}

// Pixels whose colour differs from the expected one by more than `tolerance` on some channel.
int outliers(const QImage& actual, const QImage& expected, int tolerance) {
    // A size mismatch counts every expected pixel as off, e.g. 5000 for a 100x50 image, so it also
    // fails the 5 % test.
    if (actual.size() != expected.size()) return expected.width() * expected.height();
    // Converting both images to ARGB32 lets each scanline be read as a QRgb array whatever format
    // the files had.
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage e = expected.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < e.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pe = reinterpret_cast<const QRgb*>(e.constScanLine(y));
        for (int x = 0; x < e.width(); ++x) {
            const QRgb p = pa[x], q = pe[x];
            // Takes the largest channel difference, alpha included: (10,20,30,255) against
            // (12,20,25,255) gives 5, an outlier at tolerance 4.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d > tolerance) ++count;
        }
    }
    return count;
}

}  // namespace

// On a parse error the case keeps its defaults (one frame, no pictures), so callers must look at
// error rather than the result.
CorpusCase CorpusCase::load(const QString& folder, QString* error) {
    CorpusCase c;
    c.folder = folder;
    toml::table settings;
    try {
        settings = toml::parse_file(QDir(folder).filePath(QStringLiteral("test.toml")).toStdString());
    } catch (const toml::parse_error& e) {
        if (error) *error = QString::fromStdString(std::string(e.description()));
        return c;
    }
    // num_frames wins over num_ticks, and 1 is used when neither is given.
    c.frames = int(settings["num_frames"].value_or(settings["num_ticks"].value_or(int64_t(1))));
    c.knownFailure = settings["known_failure"].value_or(false);
    if (const toml::table* comparisons = settings["image_comparisons"].as_table()) {
        for (const auto& [name, node] : *comparisons) {
            const toml::table* t = node.as_table();
            // Entries under image_comparisons that are not tables are skipped.
            if (!t) continue;
            Picture p;
            p.name = QString::fromStdString(std::string(name.str()));
            p.trigger = int((*t)["trigger"].value_or(int64_t(-1)));
            p.tolerance = int((*t)["tolerance"].value_or(int64_t(0)));
            p.maxOutliers = int((*t)["max_outliers"].value_or(int64_t(0)));
            c.pictures.push_back(p);
        }
    }
    return c;
}

CorpusCase::Outcome CorpusCase::run() const {
    Outcome o;
    const QDir dir(folder);
    QFile expectedTrace(dir.filePath(QStringLiteral("output.txt")));
    QString expected;
    if (expectedTrace.open(QIODevice::ReadOnly)) expected = QString::fromUtf8(expectedTrace.readAll());
    // Removing carriage returns lets CRLF expectations match the newline-joined trace.
    expected.remove(u'\r');
    o.traceChecked = !expected.isEmpty();
    o.pictures = int(pictures.size());
    auto play = MoviePlay::open(dir.filePath(QStringLiteral("test.swf")), &o.error,
                                [&o](const QString& line) { o.traced << line; });
    if (!play) return o;
    o.opened = true;
    if (const QString recorded = dir.filePath(QStringLiteral("input.json")); QFile::exists(recorded)) {
        QString unread;
        play->feed(InputScript::load(recorded, &unread));
    }
    auto check = [&](const Picture& p) {
        const QImage want(expectedPicture(dir, p.name));
        if (want.isNull()) return;
        const int off = outliers(play->picture(want.size()), want, p.tolerance);
        if (off <= p.maxOutliers) ++o.picturesPassed;
        // Near means at most a twentieth of the pixels are off, by integer division: 6000 for a
        // 400x300 image.
        if (off <= want.width() * want.height() / 20) ++o.picturesNear;
    };
    // MoviePlay has already played frame 1 on opening, so playTo(1) does nothing and a trigger of
    // 1 sees the first frame.
    for (int frame = 1; frame <= frames; ++frame) {
        play->playTo(frame);
        for (const Picture& p : pictures)
            if (p.trigger == frame) check(p);
    }
    for (const Picture& p : pictures)
        if (p.trigger < 0 || p.trigger > frames) check(p);
    QString printed;
    for (const QString& line : std::as_const(o.traced)) printed += line + u'\n';
    // Each traced line gets a trailing newline, so output.txt must also end with one; with no
    // expected trace this stays false.
    o.tracePassed = o.traceChecked && printed == expected;
    return o;
}

}  // namespace swf
