// Speech through espeak-ng: synthesis into memory, the voice list, and playing through a
// player process that may be missing or find no audio device.
#include "shared/controls/clsSpeaker.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

int peak(const QByteArray& pcm) {
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    int most = 0;
    for (qsizetype i = 0; i < pcm.size() / 2; ++i) most = std::max(most, std::abs(int(samples[i])));
    return most;
}

// A folder holding only a stand-in "aplay" script, put first on PATH for the test's lifetime.
class PlayerFolder {
public:
    explicit PlayerFolder(const QByteArray& script) : oldPath_(qgetenv("PATH")) {
        QFile file(dir_.filePath(QStringLiteral("aplay")));
        if (!script.isEmpty()) {
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n" + script + "\n");
            file.close();
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(dir_.path()) + (script.isEmpty() ? QByteArray() : ":" + oldPath_));
    }
    ~PlayerFolder() { qputenv("PATH", oldPath_); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray oldPath_;
};

}  // namespace

TEST(clsSpeaker, SynthesisIntoMemoryIsAudibleAndVoicesAreListed) {
    clsSpeaker speaker;
    speaker.CheckVoice();
    ASSERT_TRUE(speaker.VoiceOk()) << "espeak-ng-data must be installed";
    EXPECT_EQ(speaker.VoiceEngin(), 1);
    EXPECT_TRUE(speaker.AllowSpeak);
    EXPECT_GT(clsSpeaker::sampleRate(), 8000);
    const QByteArray pcm = speaker.synthesize(QStringLiteral("dictionary"));
    EXPECT_GT(pcm.size() / 2, clsSpeaker::sampleRate() / 5);  // more than 0.2 s
    EXPECT_GT(peak(pcm), 1000);

    ASSERT_GT(speaker.CountEngines(), 1);
    EXPECT_TRUE(speaker.Speaker(1).contains(QStringLiteral("English"), Qt::CaseInsensitive)) << speaker.Speaker(1).toStdString();
    EXPECT_TRUE(speaker.Speaker(0).isEmpty());
    EXPECT_TRUE(speaker.Speaker(speaker.CountEngines() + 1).isEmpty());
    EXPECT_TRUE(speaker.Select(speaker.CountEngines()));
    EXPECT_FALSE(speaker.Select(0));
}

TEST(clsSpeaker, WithoutACheckedEngineNothingIsSpoken) {
    PlayerFolder folder("cat > \"$0.heard\"");
    clsSpeaker speaker;  // as the word card makes one: no engine check
    EXPECT_FALSE(speaker.VoiceOk());
    EXPECT_EQ(speaker.VoiceEngin(), 0);
    speaker.AllowSpeak = true;
    speaker.SpeakTheWord(QStringLiteral("word"));
    speaker.SpeakStatement(QStringLiteral("A whole statement."));
    EXPECT_FALSE(speaker.isSpeaking());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("aplay.heard"))));

    clsSpeaker checked;
    checked.CheckVoice();
    checked.AllowSpeak = false;
    checked.SpeakTheWord(QStringLiteral("word"));
    EXPECT_FALSE(checked.isSpeaking());
}

// The engine is set up once per process, so this runs in a fresh one.
TEST(clsSpeakerDeathTest, MissingVoiceDataLeavesTheProgramRunningAndTheSpeakerQuiet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir empty;
            qputenv("ESPEAK_DATA_PATH", QFile::encodeName(empty.path()));
            clsSpeaker speaker;
            speaker.CheckVoice();
            speaker.AllowSpeak = true;
            speaker.SpeakTheWord(QStringLiteral("word"));
            const bool quiet = !speaker.VoiceOk() && speaker.VoiceEngin() == 0 && !speaker.isSpeaking() &&
                               speaker.CountEngines() == 0 && speaker.synthesize(QStringLiteral("word")).isEmpty();
            std::_Exit(quiet ? 0 : 2);  // the application object of the test process stays up
        },
        testing::ExitedWithCode(0), "");
}

TEST(clsSpeaker, PlayerReceivesTheSoundWithDotsReadAsBlanks) {
    PlayerFolder folder("echo \"$@\" > \"$0.args\"; cat > \"$0.heard\"");
    clsSpeaker speaker;
    speaker.CheckVoice();
    ASSERT_TRUE(speaker.VoiceOk());
    speaker.SpeakTheWord(QStringLiteral("U.S.A."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !speaker.isSpeaking(); }, 10000));
    QFile heard(folder.filePath(QStringLiteral("aplay.heard"))), args(folder.filePath(QStringLiteral("aplay.args")));
    ASSERT_TRUE(heard.open(QIODevice::ReadOnly));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    // espeak-ng's output varies by a few samples from run to run; the dotted text reads shorter.
    const qsizetype played = heard.readAll().size();
    const qsizetype blanks = speaker.synthesize(QStringLiteral("U S A ")).size();
    const qsizetype dotted = speaker.synthesize(QStringLiteral("U.S.A.")).size();
    EXPECT_LT(std::abs(played - blanks), blanks / 100);
    EXPECT_GT(std::abs(played - dotted), dotted / 20);
    EXPECT_EQ(args.readAll().trimmed(),
              QStringLiteral("-q -t raw -f S16_LE -r %1 -c 1").arg(clsSpeaker::sampleRate()).toUtf8());
}

namespace {

QString page(int sentences) {
    QString text;
    for (int i = 0; i < sentences; ++i)
        text += QStringLiteral("The learner reads an English text page by page, and every word shows its meaning. ");
    return text;
}

}  // namespace

TEST(clsSpeaker, LongTextIsCutIntoPiecesWithoutLosingAnything) {
    struct Case { const char* name; QString text; int minPieces, maxPieces; };
    const Case cases[] = {
        {"a word", QStringLiteral("dictionary"), 1, 1},
        {"a sentence", page(1), 1, 1},
        {"a page", page(30), 10, 40},
        {"no marks at all", QString(QStringLiteral("word ")).repeated(300), 5, 6},
        {"blanks only", QStringLiteral("   "), 0, 0},
    };
    for (const Case& c : cases) {
        const QStringList pieces = clsSpeaker::speechPieces(c.text);
        EXPECT_GE(pieces.size(), c.minPieces) << c.name;
        EXPECT_LE(pieces.size(), c.maxPieces) << c.name;
        if (c.maxPieces > 0) {
            EXPECT_EQ(pieces.join(QString()), c.text) << c.name;
        }
        for (const QString& piece : pieces) EXPECT_LE(piece.size(), 320) << c.name;
    }
}

TEST(clsSpeaker, WholePageReachesThePlayerPieceByPiece) {
    PlayerFolder folder("cat > \"$0.heard\"");
    clsSpeaker speaker;
    speaker.CheckVoice();
    const QString text = page(12);
    speaker.SpeakStatement(text);
    EXPECT_TRUE(speaker.isSpeaking());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !speaker.isSpeaking(); }, 20000));
    QFile heard(folder.filePath(QStringLiteral("aplay.heard")));
    ASSERT_TRUE(heard.open(QIODevice::ReadOnly));
    qsizetype expected = 0;
    for (const QString& piece : clsSpeaker::speechPieces(QString(text).replace(QLatin1Char('.'), QLatin1Char(' '))))
        expected += speaker.synthesize(piece).size();
    EXPECT_LT(std::abs(heard.size() - expected), expected / 100);
}

TEST(clsSpeaker, StopAndTheNextSpeakEndThePlayerAtOnce) {
    PlayerFolder folder("exec sleep 60");
    clsSpeaker speaker;
    speaker.CheckVoice();
    speaker.SpeakStatement(page(20));
    EXPECT_TRUE(speaker.isSpeaking());
    speaker.SpeakTheWord(QStringLiteral("next"));  // replaces the first
    EXPECT_TRUE(speaker.isSpeaking());
    speaker.Stop();
    EXPECT_FALSE(speaker.isSpeaking());
    speaker.SpeakStatement(page(20));
    speaker.Stop();  // while pieces are still waiting
    QTest::qWait(50);
    EXPECT_FALSE(speaker.isSpeaking());
}

// No player on PATH, and a player that finds no audio device: speaking stays quiet and ends.
TEST(clsSpeaker, NoPlayerOrNoAudioDeviceIsQuiet) {
    clsSpeaker speaker;
    speaker.CheckVoice();
    ASSERT_TRUE(speaker.VoiceOk());
    {
        PlayerFolder empty("");
        speaker.SpeakTheWord(QStringLiteral("silence"));
        EXPECT_FALSE(speaker.isSpeaking());
    }
    if (QStandardPaths::findExecutable(QStringLiteral("aplay")).isEmpty()) GTEST_SKIP() << "aplay is not installed";
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("asound.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.close();  // an empty configuration: ALSA knows no device at all
    const QByteArray oldConfig = qgetenv("ALSA_CONFIG_PATH");
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(config.fileName()));
    speaker.SpeakStatement(QStringLiteral("Nobody hears this statement."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !speaker.isSpeaking(); }, 10000));
    if (oldConfig.isNull())
        qunsetenv("ALSA_CONFIG_PATH");
    else
        qputenv("ALSA_CONFIG_PATH", oldConfig);
}
