// A chosen part of the shared regression corpus, played headless: each movie prints its expected trace
// and draws its expected pictures within its own tolerance.
#include "CorpusCase.h"
#include "GuiEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Registered during static initialisation, before the tests run, so every test here has a
// QGuiApplication. The variable exists only to make that call.
[[maybe_unused]] auto* const kGui = ::testing::AddGlobalTestEnvironment(new swftest::GuiEnvironment);

// SHARED_DATA_DIR is a build-time path. When the folder is absent, each corpus case is skipped
// rather than failed.
const QString kCorpus = QStringLiteral(SHARED_DATA_DIR "/swf/peer-suite");

// Movies chosen for what lesson movies do: frame control, targets, variables, functions, objects,
// arrays, strings, maths, clips and their properties, conversions per version.
const char* const kMovies[] = {
    "avm1/array_concat",
    "avm1/array_enumerate",
    "avm1/array_slice",
    "avm1/array_trivial",
    "avm1/as1_constructor_v6",
    "avm1/as1_constructor_v7",
    "avm1/bitand",
    "avm1/biturshift_swf8",
    "avm1/conflicting_instance_names",
    "avm1/create_empty_movie_clip",
    "avm1/custom_clip_methods",
    "avm1/divide_swf4",
    "avm1/equals",
    "avm1/escape",
    "avm1/execution_order1",
    "avm1/getproperty",
    "avm1/global_array",
    "avm1/goto_advance1",
    "avm1/greaterthan_swf5",
    "avm1/is_finite",
    "avm1/is_prototype_of",
    "avm1/logical_ops_swf8",
    "avm1/looping",
    "avm1/math_min_max",
    "avm1/movieclip_name_from_timeline",
    "avm1/object_constructor",
    "avm1/prototype_properties",
    "avm1/recursive_prototypes",
    "avm1/register_globals_across_frames",
    "avm1/root_global_parent",
    "avm1/set_variable_scope",
    "avm1/strictly_equals",
    "avm1/string_paths_timer",
    "avm1/swf4_bool",
    "avm1/target_clip_swf6",
    "avm1/this_swf7",
    "avm1/timeout",
    "avm1/try_catch_finally",
    "avm1/uncaught_exception",
    "avm1/undefined_to_string_swf6",
    "avm1/with_return",
    "from_shumway/avm1/property-paths/property-paths-6",
    "visual/cache_as_bitmap/shape_changed",
};

class Corpus : public ::testing::TestWithParam<const char*> {};

TEST_P(Corpus, printsItsTraceAndDrawsItsPictures) {
    if (!QDir(kCorpus).exists()) GTEST_SKIP() << "shared data missing: " << kCorpus.toStdString();
    QString error;
    // Each parameter is a case folder relative to kCorpus.
    const swf::CorpusCase c = swf::CorpusCase::load(QDir(kCorpus).filePath(QString::fromUtf8(GetParam())), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const swf::CorpusCase::Outcome o = c.run();
    ASSERT_TRUE(o.opened) << o.error.toStdString();
    // Only cases that carry an expected trace check it. On failure the whole trace is shown, one
    // line per entry.
    if (o.traceChecked) {
        EXPECT_TRUE(o.tracePassed) << o.traced.join(u'\n').toStdString();
    }
    // Every picture the case expects must pass, so fewer passes than pictures fails the case.
    EXPECT_EQ(o.picturesPassed, o.pictures);
}

// swfrun on what it cannot play: a clear message and exit 1; bad options: exit 2.
TEST(Swfrun, refusesWhatItCannotReadWithAMessage) {
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.swf"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A few header bytes that the parser cannot turn into a movie.
    f.write("FWS\x0a\xff\xff\xff\x7f");
    f.close();
    // Unreadable or missing movies exit 1 with the file's name in the message. Option values that
    // swfrun rejects exit 2 and name the option.
    struct Case {
        QStringList args;
        int exitCode;
        QString message;
    } cases[] = {
        {{damaged, QStringLiteral("--trace")}, 1, QStringLiteral("damaged.swf: ")},
        {{dir.filePath(QStringLiteral("missing.swf"))}, 1, QStringLiteral("missing.swf: ")},
        {{damaged, QStringLiteral("--frames"), QStringLiteral("0")}, 2, QStringLiteral("--frames")},
        {{damaged, QStringLiteral("--size"), QStringLiteral("10")}, 2, QStringLiteral("--size")},
    };
    for (const Case& c : cases) {
        QProcess run;
        run.start(QStringLiteral(SWFRUN), c.args);
        // Waits up to 20 s, so a hang fails the case instead of stalling the suite.
        ASSERT_TRUE(run.waitForFinished(20000));
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), c.exitCode) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.readAllStandardError()).contains(c.message)) << c.message.toStdString();
        // Messages go to standard error only; nothing reaches standard output.
        EXPECT_TRUE(run.readAllStandardOutput().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Movies, Corpus, ::testing::ValuesIn(kMovies), [](const auto& info) {
    // Names keep only the last path segment, with dashes turned to underscores because gtest
    // accepts only letters, digits and underscores: property-paths-6 becomes property_paths_6. The
    // last segments in kMovies are all distinct, which gtest requires.
    QString name = QString::fromUtf8(info.param).section(u'/', -1);
    name.replace(u'-', u'_');
    return name.toStdString();
});

}  // namespace
