// Sounds of a movie written here: found by the timeline, decoded to the expected samples,
// handed to the player (silent without an output device).
#include "SoundDecoder.h"
#include "SoundPlayer.h"
#include "SwfBuilder.h"
#include "SwfParser.h"
#include "Timeline.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace swftest;

namespace {

// DefineSound: id, format, rate code, 16-bit, mono, sample count, data.
QByteArray soundTag(uint16_t id, int format, int rate, bool is16, uint32_t samples, const QByteArray& data) {
    BitWriter w;
    w.u16(id);
    w.bits(uint32_t(format), 4);
    w.bits(uint32_t(rate), 2);
    w.bits(is16, 1);
    w.bits(0, 1);
    w.u32(samples);
    w.raw(data);
    return tag(14, w.take(), true);
}

// Four silent MPEG-1 layer III frames, 44.1 kHz mono, 128 kbit/s (417 bytes each).
QByteArray silentMp3() {
    QByteArray frame(417, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x90);
    frame[3] = char(0xc0);
    return QByteArray(2, '\0') + frame.repeated(4);  // after the seek count
}

QByteArray adpcmRamp() {
    BitWriter w;
    w.bits(0, 2);      // 2-bit codes
    w.sbits(1000, 16);  // first sample
    w.bits(0, 6);      // step index
    w.bits(0, 20);     // ten codes of 0: each adds the smallest step
    return w.take();
}

TEST(Sound, aMovieSoundsDecodeToTheirSamples) {
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QByteArray pcm;
    for (int16_t s : {0, 1000, -1000, 32767}) pcm += QByteArray(reinterpret_cast<const char*>(&s), 2);
    BitWriter start;
    start.u16(1);
    start.u8(0);
    const QByteArray tags = soundTag(1, 3, 2, true, 4, pcm) + soundTag(2, 1, 1, true, 13, adpcmRamp()) +
                            soundTag(3, 2, 3, true, 4608, silentMp3()) + tag(15, start.take()) + showFrame() + endTag();
    const swf::ParseResult r = swf::SwfParser::parse(movie(tags, 1));
    ASSERT_TRUE(r.movie) << r.error.toStdString();
    swf::Timeline timeline(r.movie);
    const std::vector<swf::SoundEvent> events = timeline.takeSoundEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].soundId, 1);

    auto sound = [&](uint16_t id) { return *std::get<std::shared_ptr<const swf::DefineSound>>(*r.movie->character(id)); };
    QString error;
    const swf::Pcm raw = swf::SoundDecoder::decode(sound(1), &error);
    EXPECT_EQ(raw.sampleRate, 22050);
    EXPECT_EQ(raw.samples, (std::vector<int16_t>{0, 1000, -1000, 32767}));

    const swf::Pcm adpcm = swf::SoundDecoder::decode(sound(2), &error);
    ASSERT_GE(adpcm.samples.size(), 11u);
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(adpcm.samples[i], 1000 + 3 * int(i)) << i;

    const swf::Pcm mp3 = swf::SoundDecoder::decode(sound(3), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(mp3.sampleRate, 44100);
    EXPECT_GE(mp3.samples.size(), 1152u);
    EXPECT_TRUE(std::all_of(mp3.samples.begin(), mp3.samples.end(), [](int16_t s) { return std::abs(s) < 4; }));

    swf::SoundPlayer player(r.movie);
    player.handle(events);
    player.stopAll();
}

TEST(Sound, damagedOrUnknownSoundsGiveAMessage) {
    QString error;
    EXPECT_TRUE(swf::SoundDecoder::decode(2, 3, true, false, QByteArray(300, '\x55'), &error).samples.empty());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(swf::SoundDecoder::decode(6, 3, true, false, QByteArray(30, '\0'), &error).samples.empty());
    EXPECT_TRUE(error.contains(QLatin1String("not supported")));
}

}  // namespace
