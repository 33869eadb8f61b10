// Speech through espeak-ng: synthesis into memory and into a WAV file, the voice list, and
// playing through Qt Multimedia when there is an audio output (a sound server of the test's own).
#include "shared/controls/clsSpeaker.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

int peak(const QByteArray& pcm) {
    const auto* samples = reinterpret_cast<const qint16*>(pcm.constData());
    int most = 0;
    for (qsizetype i = 0; i < pcm.size() / 2; ++i) most = std::max(most, std::abs(int(samples[i])));
    return most;
}

// A PulseAudio server of the test's own with a null output; not running when pulseaudio is not
// installed.
class SoundServer {
public:
    SoundServer() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) return;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"}) environment.insert(name, dir_.path());
        server_.setProcessEnvironment(environment);
        server_.setStandardOutputFile(QProcess::nullDevice());
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.start(program, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                QStringLiteral("--use-pid-file=no"), QStringLiteral("-L"), QStringLiteral("module-null-sink"),
                                QStringLiteral("-L"),
                                QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket()});
        (void)QTest::qWaitFor([this] { return running(); }, 10000);
    }
    ~SoundServer() {
        server_.kill();
        server_.waitForFinished();
    }
    bool running() const { return QFileInfo::exists(socket()); }
    QByteArray address() const { return "unix:" + QFile::encodeName(socket()); }

private:
    QString socket() const { return dir_.filePath(QStringLiteral("native")); }
    QTemporaryDir dir_;
    QProcess server_;
};

QString page(int sentences) {
    QString text;
    for (int i = 0; i < sentences; ++i)
        text += QStringLiteral("The learner reads an English text page by page, and every word shows its meaning. ");
    return text;
}

}  // namespace

TEST(clsSpeaker, SynthesisIntoMemoryAndIntoAWavFile) {
    clsSpeaker speaker;
    ASSERT_GT(clsSpeaker::sampleRate(), 8000) << "espeak-ng-data must be installed";
    const QByteArray pcm = speaker.synthesize(QStringLiteral("dictionary"));
    EXPECT_GT(pcm.size() / 2, clsSpeaker::sampleRate() / 5);  // more than 0.2 s
    EXPECT_GT(peak(pcm), 1000);

    const QByteArray wav = clsSpeaker::wav(pcm);
    ASSERT_EQ(wav.size(), 44 + pcm.size());
    EXPECT_TRUE(wav.startsWith("RIFF"));
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 4), quint32(wav.size() - 8));
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 22), 1);  // mono
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 24), quint32(clsSpeaker::sampleRate()));
    EXPECT_EQ(qFromLittleEndian<quint16>(wav.constData() + 34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(qFromLittleEndian<quint32>(wav.constData() + 40), quint32(pcm.size()));
    EXPECT_EQ(wav.mid(44), pcm);
}

// Voice 1, which the speaker selects, reads the English of England, then comes that of the
// United States; the other English voices follow, and the other languages after them.
TEST(clsSpeaker, VoiceOneIsEnglishOfEngland) {
    clsSpeaker speaker;
    ASSERT_GT(speaker.CountEngines(), 3);
    EXPECT_EQ(speaker.Speaker(1), QStringLiteral("English (Great Britain)"));
    EXPECT_EQ(speaker.Speaker(2), QStringLiteral("English (America)"));
    int lastEnglish = 0;
    for (int i = 1; i <= speaker.CountEngines(); ++i)
        if (speaker.Speaker(i).startsWith(QStringLiteral("English"))) lastEnglish = i;
    for (int i = 1; i <= lastEnglish; ++i) EXPECT_TRUE(speaker.Speaker(i).startsWith(QStringLiteral("English"))) << i;
    EXPECT_LT(lastEnglish, speaker.CountEngines());
    EXPECT_TRUE(speaker.Speaker(0).isEmpty());
    EXPECT_TRUE(speaker.Speaker(speaker.CountEngines() + 1).isEmpty());
    EXPECT_TRUE(speaker.Select(speaker.CountEngines()));
    EXPECT_FALSE(speaker.Select(0));
}

TEST(clsSpeaker, WithoutACheckedEngineNothingIsSpoken) {
    clsSpeaker speaker;  // as the word card makes one: no engine check
    EXPECT_FALSE(speaker.VoiceOk());
    EXPECT_EQ(speaker.VoiceEngin(), 0);
    speaker.AllowSpeak = true;
    speaker.SpeakTheWord(QStringLiteral("word"));
    speaker.SpeakStatement(QStringLiteral("A whole statement."));
    EXPECT_FALSE(speaker.isSpeaking());

    clsSpeaker checked;
    checked.CheckVoice();
    checked.AllowSpeak = false;
    checked.SpeakTheWord(QStringLiteral("word"));
    EXPECT_FALSE(checked.isSpeaking());
}

// The audio output is found once per process, so these run in fresh ones.
TEST(clsSpeakerDeathTest, WithoutAnAudioOutputSpeechIsNotReadyAndSaysWhy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test again from the start, with the parent's environment.
    std::optional<QTemporaryDir> nowhere;
    if (!testing::internal::InDeathTestChild()) {
        nowhere.emplace();
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(nowhere->filePath(QStringLiteral("none"))));
    }
    EXPECT_EXIT(
        {
            clsSpeaker speaker;
            speaker.CheckVoice();
            const bool notReady = !speaker.VoiceOk() && speaker.VoiceEngin() == 1 &&
                                  speaker.unavailableText() == QStringLiteral("没有找到音频输出设备，朗读功能不可用。");
            speaker.AllowSpeak = true;
            speaker.SpeakTheWord(QStringLiteral("word"));
            const bool quiet = !speaker.isSpeaking() && !speaker.synthesize(QStringLiteral("word")).isEmpty();
            std::_Exit(notReady && quiet ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
    qunsetenv("PULSE_SERVER");
}

TEST(clsSpeakerDeathTest, ThroughASoundServerAWordIsHeardToItsEndAndAPageStopsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs the test again from the start, with the parent's environment: the server is
    // the parent's.
    std::optional<SoundServer> server;
    if (!testing::internal::InDeathTestChild()) {
        server.emplace();
        if (!server->running()) GTEST_SKIP() << "pulseaudio is not installed";
        qputenv("PULSE_SERVER", server->address());
    }
    EXPECT_EXIT(
        {
            clsSpeaker speaker;
            speaker.CheckVoice();
            if (!speaker.VoiceOk() || !speaker.unavailableText().isEmpty()) std::_Exit(2);
            speaker.SpeakTheWord(QStringLiteral("U.S.A."));
            if (!speaker.isSpeaking()) std::_Exit(3);
            if (!QTest::qWaitFor([&] { return !speaker.isSpeaking(); }, 10000)) std::_Exit(4);
            // A whole page starts at once, goes on piece by piece, and the next word replaces it.
            speaker.SpeakStatement(page(20));
            QTest::qWait(500);
            if (!speaker.isSpeaking()) std::_Exit(5);
            speaker.SpeakTheWord(QStringLiteral("next"));
            if (!speaker.isSpeaking()) std::_Exit(6);
            speaker.Stop();
            std::_Exit(speaker.isSpeaking() ? 7 : 0);
        },
        testing::ExitedWithCode(0), "");
    qunsetenv("PULSE_SERVER");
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
                               speaker.CountEngines() == 0 && speaker.synthesize(QStringLiteral("word")).isEmpty() &&
                               speaker.unavailableText().startsWith(QStringLiteral("没有找到语音引擎"));
            std::_Exit(quiet ? 0 : 2);  // the application object of the test process stays up
        },
        testing::ExitedWithCode(0), "");
}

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
