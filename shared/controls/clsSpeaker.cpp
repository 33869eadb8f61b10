#include "shared/controls/clsSpeaker.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QList>
#include <QMediaDevices>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <espeak-ng/espeak_ng.h>

namespace {

// espeak-ng keeps one engine per process; every speaker shares it.
struct Engine {
    bool tried = false;
    int rate = 0;  // 0: no engine
    QList<const espeak_VOICE*> voices;
};

// English of England, then of the United States, then other English, then the rest.
int rank(const espeak_VOICE* voice) {
    // languages: a priority byte, then the language name
    if (!voice->languages || !voice->languages[0]) return 3;
    const char* language = voice->languages + 1;
    if (qstrcmp(language, "en-gb") == 0) return 0;
    if (qstrcmp(language, "en-us") == 0) return 1;
    return qstrncmp(language, "en", 2) == 0 ? 2 : 3;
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
    std::stable_sort(e.voices.begin(), e.voices.end(),
                     [](const espeak_VOICE* a, const espeak_VOICE* b) { return rank(a) < rank(b); });
    if (!e.voices.isEmpty()) e.rate = rate;
    return e;
}

}  // namespace

clsSpeaker::clsSpeaker(QObject* parent) : QObject(parent) {
    feeder_.setInterval(20);
    connect(&feeder_, &QTimer::timeout, this, &clsSpeaker::feed);
}

clsSpeaker::~clsSpeaker() { Stop(); }

void clsSpeaker::CheckVoice() {
    voiceOk_ = false;
    if (engine().rate == 0) {
        voiceEngin_ = 0;
        unavailable_ = QStringLiteral("没有找到语音引擎（espeak-ng 的语音数据），朗读功能不可用。");
        return;
    }
    voiceEngin_ = 1;
    Select(1);
    if (QMediaDevices::defaultAudioOutput().isNull()) {
        unavailable_ = QStringLiteral("没有找到音频输出设备，朗读功能不可用。");
        return;
    }
    unavailable_.clear();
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

QByteArray clsSpeaker::wav(const QByteArray& samples) {
    QByteArray file(44, '\0');
    char* h = file.data();
    const auto put32 = [](char* at, quint32 v) { qToLittleEndian(v, at); };
    const auto put16 = [](char* at, quint16 v) { qToLittleEndian(v, at); };
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, quint32(36 + samples.size()));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 1);  // mono
    put32(h + 24, quint32(sampleRate()));
    put32(h + 28, quint32(sampleRate() * 2));
    put16(h + 32, 2);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, quint32(samples.size()));
    return file + samples;
}

void clsSpeaker::SpeakTheWord(const QString& sWord) { speak(sWord); }

// The engine's tongue-position setting that precedes a statement has no counterpart in espeak-ng.
void clsSpeaker::SpeakStatement(const QString& sStatement) { speak(sStatement); }

void clsSpeaker::speak(const QString& text) {
    if (!AllowSpeak || !voiceOk_ || voiceEngin_ != 1) return;
    Stop();
    // Abbreviations such as "U.S.A." are read letter by letter.
    pending_ = speechPieces(QString(text).replace(QLatin1Char('.'), QLatin1Char(' ')));
    if (pending_.isEmpty()) return;
    QAudioFormat format;
    format.setSampleRate(sampleRate());
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    output_ = sink_->start();
    if (!output_) {
        Stop();
        return;
    }
    feed();
    feeder_.start();
}

// Synthesis stays a little ahead of the output, one piece a turn; the sound has ended when the
// output has run dry with nothing left to write.
void clsSpeaker::feed() {
    if (!sink_) return;
    if (sink_->error() != QAudio::NoError && sink_->error() != QAudio::UnderrunError) {
        Stop();
        return;
    }
    if (!pending_.isEmpty() && queued_.size() < 2 * sink_->bufferSize()) queued_ += synthesize(pending_.takeFirst());
    if (!queued_.isEmpty()) {
        const qint64 written = output_->write(queued_.constData(), std::min<qint64>(queued_.size(), sink_->bytesFree()));
        if (written > 0) queued_.remove(0, written);
        return;
    }
    if (pending_.isEmpty() && sink_->state() != QAudio::ActiveState) Stop();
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

void clsSpeaker::Stop() {
    pending_.clear();
    queued_.clear();
    feeder_.stop();
    output_ = nullptr;
    if (!sink_) return;
    sink_->stop();
    sink_.reset();
}
