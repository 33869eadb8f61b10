/*
 * Converts sound data to interleaved 16-bit samples. decode picks by format: 0 and 3 are raw 8- or
 * 16-bit samples, 1 runs the bit-packed adaptive decoder, 2 hands the bytes to libmpg123, and
 * anything else fails with a message in error. The sample rate and channel count come from the
 * header fields; the MP3 path replaces them with what the stream declares. Output stops near
 * kMaxSamples.
 */
#include "SoundDecoder.h"

#include "BitReader.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

namespace swf {

namespace {

const int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

const int kIndex2[] = {-1, 2};
const int kIndex3[] = {-1, -1, 2, 4};
const int kIndex4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
const int kIndex5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};

void decodeAdpcm(const QByteArray& data, int channels, Pcm& out) {
    BitReader r(data);
    // The first two bits give the code size, from 2 to 5 bits.
    const int bits = int(r.ubits(2)) + 2;
    const int* indexTable = bits == 2 ? kIndex2 : bits == 3 ? kIndex3 : bits == 4 ? kIndex4 : kIndex5;
    // The top bit of a code is its sign and the rest its size; with 4 bits, signMask is 8 and
    // highBit is 4.
    const int signMask = 1 << (bits - 1);
    const int highBit = 1 << (bits - 2);
    // Packets of 4096 samples a channel, each starting from a stated sample and step.
    while (true) {
        int predictor[2] = {0, 0}, index[2] = {0, 0};
        try {
            for (int c = 0; c < channels; ++c) {
                predictor[c] = r.sbits(16);
                index[c] = int(r.ubits(6));
                // Six bits can read up to 63; any value above 88 is held to the last table entry.
                index[c] = std::min(index[c], 88);
                out.samples.push_back(int16_t(predictor[c]));
            }
            for (int i = 1; i < 4096; ++i) {
                for (int c = 0; c < channels; ++c) {
                    const int code = int(r.ubits(bits));
                    int step = kStepTable[index[c]];
                    int diff = 0;
                    // Each set magnitude bit adds the current step, the step halves at every bit,
                    // and the remaining step is added at the end. Example: 4-bit code 5 with step
                    // s adds s, then s/4, then s/8 (integer shifts), and the index moves by
                    // kIndex4[5] = 4.
                    for (int k = highBit; k; k >>= 1) {
                        if (code & k) diff += step;
                        step >>= 1;
                    }
                    diff += step;
                    predictor[c] = std::clamp(code & signMask ? predictor[c] - diff : predictor[c] + diff, -32768, 32767);
                    index[c] = std::clamp(index[c] + indexTable[code & (signMask - 1)], 0, 88);
                    out.samples.push_back(int16_t(predictor[c]));
                }
                // Checked after each frame of all channels, so the output may end up to one frame
                // past the cap.
                if (out.samples.size() > SoundDecoder::kMaxSamples) return;
            }
        } catch (const ParseError&) {
            // The last packet may be short: what was read stands.
            return;
        }
    }
}

bool decodeMp3(const QByteArray& data, Pcm& out, QString* error) {
    static std::once_flag once;
    // mpg123_init runs once per process, even with several threads decoding.
    std::call_once(once, [] { mpg123_init(); });
    int rc = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &rc);
    if (!h) {
        *error = QStringLiteral("MP3 decoder could not start");
        return false;
    }
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Only signed 16-bit output at the listed rates is allowed, so the bytes read can be copied
    // straight into the samples.
    mpg123_format_none(h);
    for (const long rate : {5512l, 8000l, 11025l, 12000l, 16000l, 22050l, 24000l, 32000l, 44100l, 48000l})
        mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(h);
    // The whole input is fed at once, so MPG123_NEED_MORE later means it has all been consumed.
    mpg123_feed(h, reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()));
    std::vector<unsigned char> buffer(16384);
    bool formatKnown = false;
    // The cap is checked once per 16384-byte read, so the output may exceed it by up to 8192
    // samples.
    while (out.samples.size() < SoundDecoder::kMaxSamples) {
        size_t done = 0;
        rc = mpg123_read(h, buffer.data(), buffer.size(), &done);
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
            out.sampleRate = int(rate);
            out.channels = channels;
            formatKnown = true;
        }
        const auto* samples = reinterpret_cast<const int16_t*>(buffer.data());
        // done counts bytes, and each sample takes two.
        out.samples.insert(out.samples.end(), samples, samples + done / 2);
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) {
            *error = QStringLiteral("MP3 data is damaged: %1").arg(QString::fromLatin1(mpg123_strerror(h)));
            mpg123_delete(h);
            return false;
        }
    }
    mpg123_delete(h);
    // Data that never yields a format counts as holding no frames.
    if (!formatKnown) {
        *error = QStringLiteral("no MP3 frames found");
        return false;
    }
    return true;
}

}  // namespace

int SoundDecoder::rateOf(int code) {
    static const int rates[] = {5512, 11025, 22050, 44100};
    // Only the low two bits count: code 6 gives index 2, which is 22050 Hz.
    return rates[code & 3];
}

Pcm SoundDecoder::decode(const DefineSound& s, QString* error) {
    // MP3 event sounds begin with a two-byte seek count.
    return decode(s.format, s.rate, s.is16Bit, s.stereo, s.format == 2 ? s.data.mid(2) : s.data, error);
}

Pcm SoundDecoder::decode(int format, int rateCode, bool is16Bit, bool stereo, const QByteArray& data, QString* error) {
    Pcm out;
    // error must point to a QString, because failures write their message into it.
    out.sampleRate = rateOf(rateCode);
    out.channels = stereo ? 2 : 1;
    switch (format) {
    case 0:
    case 3: {
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
        if (is16Bit) {
            // Samples are little-endian byte pairs; an odd trailing byte is dropped.
            const qsizetype n = std::min<qsizetype>(data.size() / 2, kMaxSamples);
            for (qsizetype i = 0; i < n; ++i) out.samples.push_back(int16_t(p[2 * i] | (p[2 * i + 1] << 8)));
        } else {
            const qsizetype n = std::min<qsizetype>(data.size(), kMaxSamples);
            // 8-bit samples are unsigned around 128: 128 becomes 0, 0 becomes -32768 and 255
            // becomes 32512.
            for (qsizetype i = 0; i < n; ++i) out.samples.push_back(int16_t((int(p[i]) - 128) << 8));
        }
        break;
    }
    case 1: decodeAdpcm(data, out.channels, out); break;
    case 2:
        // A failed MP3 returns an empty Pcm with error set.
        if (!decodeMp3(data, out, error)) return {};
        break;
    default:
        *error = QStringLiteral("sound format %1 is not supported").arg(format);
        return {};
    }
    return out;
}

}  // namespace swf
