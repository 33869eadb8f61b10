/*
 * Plays sound events on the default audio output. handle dispatches each event. Start plays a
 * whole event sound from a cached decoded copy in its own Voice, a QAudioSink pulling from an
 * in-memory buffer. StreamHead stores the stream format, and StreamBlock decodes each block on its
 * own and pushes it to one shared stream sink. At most kMaxVoices play at once, and nothing
 * happens when no output device existed at construction.
 */
#include "SoundPlayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QLoggingCategory>
#include <QMediaDevices>

namespace swf {

namespace {

Q_LOGGING_CATEGORY(lcSound, "flashplayer.swf.sound")

QAudioFormat formatOf(const Pcm& pcm) {
    QAudioFormat f;
    f.setSampleRate(pcm.sampleRate);
    f.setChannelCount(pcm.channels);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

}  // namespace

struct SoundPlayer::Voice {
    uint16_t id = 0;
    QByteArray bytes;
    QBuffer buffer;
    // Declared after the buffer, so it is destroyed first and never reads from a destroyed buffer.
    std::unique_ptr<QAudioSink> sink;
    bool finished() const { return !sink || sink->state() == QAudio::IdleState || sink->state() == QAudio::StoppedState; }
};

SoundPlayer::SoundPlayer(std::shared_ptr<const Movie> movie, QObject* parent)
    : QObject(parent), movie_(std::move(movie)), hasDevice_(!QMediaDevices::defaultAudioOutput().isNull()) {}

SoundPlayer::~SoundPlayer() { stopAll(); }

const Pcm& SoundPlayer::pcm(uint16_t id) {
    auto it = decoded_.find(id);
    if (it != decoded_.end()) return it->second;
    Pcm p;
    const Character* c = movie_->character(id);
    if (const auto* s = c ? std::get_if<std::shared_ptr<const DefineSound>>(c) : nullptr) {
        QString error;
        p = SoundDecoder::decode(**s, &error);
        if (!error.isEmpty()) qCWarning(lcSound) << "sound" << id << error;
    }
    // Failures are cached as an empty Pcm too, so a bad sound is decoded and warned about only
    // once.
    return decoded_.emplace(id, std::move(p)).first->second;
}

void SoundPlayer::handle(const std::vector<SoundEvent>& events) {
    if (!hasDevice_) return;
    for (const SoundEvent& e : events) {
        switch (e.kind) {
        case SoundEvent::Kind::Start: start(e); break;
        case SoundEvent::Kind::StreamHead:
            streamHead_ = e.head;
            // Dropping the sink makes the next block open one in the new format.
            streamSink_.reset();
            streamInput_ = nullptr;
            break;
        case SoundEvent::Kind::StreamBlock: stream(e); break;
        }
    }
}

void SoundPlayer::start(const SoundEvent& e) {
    // Finished voices are removed first so they do not count against the limit.
    std::erase_if(voices_, [](const std::unique_ptr<Voice>& v) { return v->finished(); });
    if (e.info.syncStop) {
        // A stop event silences every voice of that sound and starts none.
        std::erase_if(voices_, [&e](const std::unique_ptr<Voice>& v) { return v->id == e.soundId; });
        return;
    }
    if (e.info.syncNoMultiple &&
        std::any_of(voices_.begin(), voices_.end(), [&e](const auto& v) { return v->id == e.soundId; }))
        return;
    if (int(voices_.size()) >= kMaxVoices) return;
    const Pcm& p = pcm(e.soundId);
    if (p.samples.empty()) return;
    auto v = std::make_unique<Voice>();
    v->id = e.soundId;
    const QByteArray once(reinterpret_cast<const char*>(p.samples.data()), qsizetype(p.samples.size() * 2));
    const int loops = std::clamp(int(e.info.loopCount.value_or(1)), 1, 64);
    // Loops are copied out in full, with the size check before each copy, so the total can pass 64
    // MiB by one copy: a 10 MiB sound looped 64 times stops after 7 copies, at 70 MiB.
    for (int i = 0; i < loops && v->bytes.size() < (64 << 20); ++i) v->bytes += once;
    v->buffer.setData(v->bytes);
    v->buffer.open(QIODevice::ReadOnly);
    v->sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), formatOf(p));
    v->sink->start(&v->buffer);
    voices_.push_back(std::move(v));
}

void SoundPlayer::stream(const SoundEvent& e) {
    const SoundStreamHead& h = streamHead_;
    // MP3 blocks begin with a sample count and a seek count.
    const QByteArray data = h.format == 2 ? e.block.mid(4) : e.block;
    QString error;
    const Pcm p = SoundDecoder::decode(h.format, h.streamRate, h.is16Bit, h.stereo, data, &error);
    if (p.samples.empty()) return;
    // A block whose decoded format differs from the open sink gets a fresh sink.
    if (!streamSink_ || streamSink_->format() != formatOf(p)) {
        streamSink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), formatOf(p));
        // In push mode, start() returns the device that samples are written into.
        streamInput_ = streamSink_->start();
    }
    if (streamInput_) streamInput_->write(reinterpret_cast<const char*>(p.samples.data()), qint64(p.samples.size() * 2));
}

void SoundPlayer::stopAll() {
    voices_.clear();
    streamSink_.reset();
    streamInput_ = nullptr;
}

}  // namespace swf
