#pragma once
// Plays a timeline's sound events through the default audio output; without one it stays
// silent and does no work.
#include "SoundDecoder.h"
#include "Timeline.h"

#include <QObject>

#include <map>
#include <memory>
#include <vector>

class QAudioSink;
class QBuffer;
class QIODevice;

namespace swf {

class SoundPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxVoices = 8;
    explicit SoundPlayer(std::shared_ptr<const Movie> movie, QObject* parent = nullptr);
    ~SoundPlayer() override;

    bool hasDevice() const { return hasDevice_; }
    void handle(const std::vector<SoundEvent>& events);
    void stopAll();

private:
    struct Voice;
    const Pcm& pcm(uint16_t id);
    void start(const SoundEvent& e);
    void stream(const SoundEvent& e);

    std::shared_ptr<const Movie> movie_;
    bool hasDevice_ = false;
    std::map<uint16_t, Pcm> decoded_;
    std::vector<std::unique_ptr<Voice>> voices_;
    SoundStreamHead streamHead_;
    std::unique_ptr<QAudioSink> streamSink_;
    QIODevice* streamInput_ = nullptr;
};

}  // namespace swf
