// A chosen part of the shared regression corpus, played headless: each movie prints its expected trace
// and draws its expected pictures within its own tolerance.
#include "CorpusCase.h"

#include <QDir>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[6] = "tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] auto* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

const QString kCorpus = QStringLiteral(SHARED_DATA_DIR "/swf/peer-suite");

// Movies chosen for what lesson movies do: frame control, targets, variables, functions, objects,
// arrays, strings, maths, clips and their properties, conversions per version.
const char* const kMovies[] = {
    "avm1/string_paths_timer",
    "visual/cache_as_bitmap/shape_changed",
};

class Corpus : public ::testing::TestWithParam<const char*> {};

TEST_P(Corpus, printsItsTraceAndDrawsItsPictures) {
    if (!QDir(kCorpus).exists()) GTEST_SKIP() << "shared data missing: " << kCorpus.toStdString();
    QString error;
    const swf::CorpusCase c = swf::CorpusCase::load(QDir(kCorpus).filePath(QString::fromUtf8(GetParam())), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const swf::CorpusCase::Outcome o = c.run();
    ASSERT_TRUE(o.opened) << o.error.toStdString();
    if (o.traceChecked) {
        EXPECT_TRUE(o.tracePassed) << o.traced.join(u'\n').toStdString();
    }
    EXPECT_EQ(o.picturesPassed, o.pictures);
}

INSTANTIATE_TEST_SUITE_P(Movies, Corpus, ::testing::ValuesIn(kMovies), [](const auto& info) {
    return QString::fromUtf8(info.param).section(u'/', -1).toStdString();
});

}  // namespace
