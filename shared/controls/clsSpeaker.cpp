#include "shared/controls/clsSpeaker.h"

#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <espeak-ng/espeak_ng.h>

namespace {

// espeak-ng keeps one engine per process; every speaker shares it.
struct Engine {
    bool tried = false;
    int rate = 0;  // 0: no engine
    QList<const espeak_VOICE*> voices;
};

bool isEnglish(const espeak_VOICE* voice) {
    // languages: a priority byte, then the language name
    return voice->languages && voice->languages[0] && qstrncmp(voice->languages + 1, "en", 2) == 0;
}

int collectSamples(short* wav, int count, espeak_EVENT* events) {
    if (wav && count > 0 && events && events->user_data)
        static_cast<QByteArray*>(events->user_data)->append(reinterpret_cast<const char*>(wav), count * 2);
    return 0;
}

Engine& engine() {
    static Engine e;
    if (e.tried) return e;
    e.tried = true;
    // espeak_Initialize would end the whole program when the voice data are missing; its
    // steps one by one let a missing engine be just that.
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    if (espeak_ng_Initialize(&context) != ENS_OK) {
        espeak_ng_ClearErrorContext(&context);
        return e;
    }
    if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 200, nullptr) != ENS_OK) return e;
    const int rate = espeak_ng_GetSampleRate();
    if (rate <= 0) return e;
    espeak_SetSynthCallback(collectSamples);
    for (const espeak_VOICE** v = espeak_ListVoices(nullptr); v && *v; ++v) e.voices.append(*v);
    std::stable_partition(e.voices.begin(), e.voices.end(), isEnglish);
    if (!e.voices.isEmpty()) e.rate = rate;
    return e;
}

}  // namespace

clsSpeaker::clsSpeaker(QObject* parent) : QObject(parent) {}

clsSpeaker::~clsSpeaker() { Stop(); }

void clsSpeaker::CheckVoice() {
    voiceOk_ = false;
    if (engine().rate == 0) {
        voiceEngin_ = 0;
        return;
    }
    voiceEngin_ = 1;
    Select(1);
    voiceOk_ = true;
    AllowSpeak = true;
}

int clsSpeaker::sampleRate() { return engine().rate; }

int clsSpeaker::CountEngines() const { return engine().rate ? int(engine().voices.size()) : 0; }

QString clsSpeaker::Speaker(int i) const {
    if (i < 1 || i > CountEngines()) return {};
    return QString::fromUtf8(engine().voices[i - 1]->name);
}

bool clsSpeaker::Select(int n) {
    if (n < 1 || n > CountEngines()) return false;
    return espeak_SetVoiceByName(engine().voices[n - 1]->name) == EE_OK;
}

QByteArray clsSpeaker::synthesize(const QString& text) const {
    QByteArray pcm;
    if (engine().rate == 0 || text.isEmpty()) return pcm;
    const QByteArray utf8 = text.toUtf8();
    espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &pcm);
    espeak_Synchronize();
    return pcm;
}

void clsSpeaker::SpeakTheWord(const QString& sWord) { speak(sWord); }

// The engine's tongue-position setting that precedes a statement has no counterpart in espeak-ng.
void clsSpeaker::SpeakStatement(const QString& sStatement) { speak(sStatement); }

void clsSpeaker::speak(const QString& text) {
    if (!AllowSpeak || !voiceOk_ || voiceEngin_ != 1) return;
    Stop();
    const QString aplay = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (aplay.isEmpty()) return;
    // Abbreviations such as "U.S.A." are read letter by letter.
    pending_ = speechPieces(QString(text).replace(QLatin1Char('.'), QLatin1Char(' ')));
    if (pending_.isEmpty()) return;
    player_ = new QProcess(this);
    // Without a device aplay complains and ends; nothing of it reaches our output.
    player_->setStandardOutputFile(QProcess::nullDevice());
    player_->setStandardErrorFile(QProcess::nullDevice());
    QProcess* player = player_;
    connect(player, &QProcess::finished, player, &QObject::deleteLater);
    connect(player, &QProcess::errorOccurred, player, [player](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) player->deleteLater();
    });
    player->start(aplay, {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-f"),
                          QStringLiteral("S16_LE"), QStringLiteral("-r"), QString::number(sampleRate()),
                          QStringLiteral("-c"), QStringLiteral("1")});
    feedNextPiece();
}

void clsSpeaker::feedNextPiece() {
    if (!player_ || player_->state() == QProcess::NotRunning) {
        pending_.clear();
        return;
    }
    if (pending_.isEmpty()) return;
    player_->write(synthesize(pending_.takeFirst()));
    if (pending_.isEmpty())
        player_->closeWriteChannel();
    else
        QMetaObject::invokeMethod(this, &clsSpeaker::feedNextPiece, Qt::QueuedConnection);
}

QStringList clsSpeaker::speechPieces(const QString& text) {
    // Cut after a clause mark once a piece is long enough, or at any blank when it is too long.
    constexpr qsizetype kClause = 120, kMost = 300;
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSpace() || i == 0) continue;
        const qsizetype length = i - start;
        const QChar before = text[i - 1];
        const bool clause = QStringView(u",;:!?").contains(before) || text[i] == QLatin1Char('\n');
        if ((clause && length >= kClause) || length >= kMost) {
            pieces << text.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < text.size()) pieces << text.mid(start);
    pieces.removeIf([](const QString& piece) { return piece.trimmed().isEmpty(); });
    return pieces;
}

bool clsSpeaker::isSpeaking() const { return player_ && player_->state() != QProcess::NotRunning; }

void clsSpeaker::Stop() {
    pending_.clear();
    if (!player_) return;
    QProcess* player = player_;
    player_ = nullptr;
    player->kill();
    player->waitForFinished(1000);
    delete player;
}
