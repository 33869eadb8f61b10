#pragma once
// Sounds of a movie as 16-bit PCM in memory: uncompressed, ADPCM and MP3 (libmpg123).
#include "SwfTypes.h"

#include <QString>

#include <vector>

namespace swf {

struct Pcm {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
};

class SoundDecoder {
public:
    static constexpr size_t kMaxSamples = 32u << 20;  // 64 MiB of output
    static int rateOf(int code);  // the 2-bit rate field in Hz
    // A whole event sound.
    static Pcm decode(const DefineSound& sound, QString* error);
    // Raw sound bytes of any supported format; `mp3` data starts at its first frame.
    static Pcm decode(int format, int rateCode, bool is16Bit, bool stereo, const QByteArray& data, QString* error);
};

}  // namespace swf
