// WAV files in and out: what is written reads back the same, other tools' layouts are read, and
// a damaged or unsupported file gives a message naming the file and the fault, never a crash.
#include "engine/audio/WavCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

/// A short stereo clip whose every sample is different, so a swapped or shifted sample shows.
AudioClip Ramp() {
    std::vector<std::int16_t> samples;
    for (int i = 0; i < 200; ++i) samples.push_back(static_cast<std::int16_t>(i * 300 - 30000));
    return AudioClip(samples, 2, 22050, "ramp");
}

TEST(WavCodecTest, AWrittenClipReadsBackSampleForSample) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        AudioClip clip(Ramp().Samples(), channels, channels == 1 ? 8000 : 44100, "ramp");
        AudioClipResult back = AudioClip::FromWavMemory(clip.ToWavBytes(), "ramp.wav");
        ASSERT_TRUE(back.Ok()) << back.error;
        EXPECT_EQ(back.clip->Channels(), channels);
        EXPECT_EQ(back.clip->SampleRate(), clip.SampleRate());
        EXPECT_EQ(back.clip->Samples(), clip.Samples());
        EXPECT_FLOAT_EQ(back.clip->Duration(), clip.Duration());
    }
}

TEST(WavCodecTest, ReadsEightBitFilesExtraChunksAndTheExtensibleHeader) {
    // 8-bit: unsigned, silence at 128. Built by hand as another tool would write it, with a LIST
    // chunk of odd length (padded) before the data.
    Bytes eight = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E',
                   'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0,
                   'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0,
                   'd', 'a', 't', 'a', 3, 0, 0, 0, 0, 128, 255, 0};
    PutU32(eight, 4, static_cast<std::uint32_t>(eight.size() - 8));
    AudioClipResult clip = WavCodec::Decode(eight, "eight.wav");
    ASSERT_TRUE(clip.Ok()) << clip.error;
    EXPECT_EQ(clip.clip->Samples(), (std::vector<std::int16_t>{-32768, 0, 127 * 256}));
    EXPECT_EQ(clip.clip->SampleRate(), 8000);

    // Extensible header with the PCM sub-format, as OpenAL Soft's wave writer produces.
    Bytes plain = Ramp().ToWavBytes();
    Bytes ext(plain.begin(), plain.begin() + 12);
    Bytes fmt = {'f', 'm', 't', ' ', 40, 0, 0, 0};
    fmt.insert(fmt.end(), plain.begin() + 20, plain.begin() + 36);  // the plain 16 bytes
    PutU16(fmt, 8, 0xFFFE);
    Bytes tail = {22, 0, 16, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), tail.begin(), tail.end());
    ext.insert(ext.end(), fmt.begin(), fmt.end());
    ext.insert(ext.end(), plain.begin() + 36, plain.end());
    PutU32(ext, 4, static_cast<std::uint32_t>(ext.size() - 8));
    AudioClipResult fromExt = WavCodec::Decode(ext, "ext.wav");
    ASSERT_TRUE(fromExt.Ok()) << fromExt.error;
    EXPECT_EQ(fromExt.clip->Samples(), Ramp().Samples());
}

struct BrokenCase {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;  ///< part of the error text
};

TEST(WavCodecTest, DamagedOrUnsupportedFilesAreRefusedWithTheReason) {
    // Offsets into a canonical file: 20 format tag, 22 channels, 24 rate, 32 block align, 34 bits,
    // 36 "data", 40 data size.
    const BrokenCase cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "too short"},
        {"not RIFF", [](Bytes& b) { b[0] = 'X'; }, "not a RIFF file"},
        {"not WAVE", [](Bytes& b) { std::memcpy(&b[8], "AVI ", 4); }, "not WAVE audio"},
        {"cut short", [](Bytes& b) { b.resize(b.size() / 2); }, "truncated"},
        {"data overruns", [](Bytes& b) { PutU32(b, 40, 100000); }, "truncated 'data' chunk"},
        {"no data chunk", [](Bytes& b) { std::memcpy(&b[36], "junk", 4); }, "no data chunk"},
        {"no format chunk", [](Bytes& b) { std::memcpy(&b[12], "junk", 4); }, "no format chunk"},
        {"IEEE float", [](Bytes& b) { PutU16(b, 20, 3); }, "unsupported encoding IEEE float"},
        {"MP3 inside", [](Bytes& b) { PutU16(b, 20, 0x55); }, "MP3"},
        {"six channels", [](Bytes& b) { PutU16(b, 22, 6); }, "6 channels"},
        {"24-bit", [](Bytes& b) { PutU16(b, 34, 24); }, "24-bit samples"},
        {"rate zero", [](Bytes& b) { PutU32(b, 24, 0); }, "sample rate 0 Hz"},
        {"wrong block align", [](Bytes& b) { PutU16(b, 32, 3); }, "block align 3"},
        {"half a frame", [](Bytes& b) { PutU32(b, 40, 2); PutU32(b, 4, 38); b.resize(46); }, "not a whole number"},
        {"no samples", [](Bytes& b) { PutU32(b, 40, 0); PutU32(b, 4, 36); b.resize(44); }, "holds no samples"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = Ramp().ToWavBytes();
        c.damage(bytes);
        AudioClipResult result = WavCodec::Decode(bytes, "level3.wav");
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.error.rfind("level3.wav: ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
    }
}

TEST(WavCodecTest, AMissingFileNamesThePath) {
    AudioClipResult result = AudioClip::FromWavFile("/nonexistent/dir/gate.wav");
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.error, "/nonexistent/dir/gate.wav: cannot be read (No such file or directory)");
}

}  // namespace
}  // namespace engine
