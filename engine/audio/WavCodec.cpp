// RIFF/WAVE parser and writer. Every read is checked against the buffer: a damaged file must
// give an error message, never a read past the end.
#include "engine/audio/WavCodec.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Decode walks the chunks of a RIFF file held in memory, noting the first format chunk and where
// the first data chunk lies. Only after the walk does it check the format and convert the samples
// to 16 bits, so the two chunks may come in either order and unknown ones are passed over. The
// small read helpers do no bounds checks; Decode compares sizes before it calls them. Failures
// leave through Fail as a null clip with a message. Encode goes the other way, writing a 44-byte
// header and then 16-bit samples.
constexpr std::uint16_t kFormatPcm = 0x0001;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// The 14 bytes after the format tag in the sub-format GUID of an extensible format chunk.
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// Both limits are themselves accepted; a rate of zero falls below the lower one.
constexpr int kMinSampleRate = 1000;    ///< Hz
constexpr int kMaxSampleRate = 384000;  ///< Hz

// Low byte first: 0x44 0xAC reads as 0xAC44, or 44100. The caller must make sure that at + 1 is
// inside the buffer.
std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void WriteU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void WriteU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // The lowest byte goes out first, so 44100 becomes 44 AC 00 00, the order ReadU32 expects.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

void WriteTag(std::vector<std::uint8_t>& out, const char* tag) {
    // Byte by byte: GCC 12 misreads a ranged insert here as an overflow.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Compares exactly four bytes, case and spaces included, which is why the format tag is spelled
// "fmt " with a trailing space.
bool TagIs(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

/// Chunk ids from garbage input may hold any byte; keep error messages printable.
std::string PrintableTag(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::string tag;
    for (std::size_t i = 0; i < 4; ++i) {
        std::uint8_t c = bytes[at + i];
        tag += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return tag;
}

// Serves only the error text for encodings Decode refuses, so PCM needs no entry.
const char* FormatName(std::uint16_t tag) {
    switch (tag) {
        case 0x0002: return "Microsoft ADPCM";
        case 0x0003: return "IEEE float";
        case 0x0006: return "A-law";
        case 0x0007: return "mu-law";
        case 0x0011: return "IMA ADPCM";
        case 0x0055: return "MP3";
        default: return "unknown";
    }
}

// Holds the fields as read from the file; they must not be relied on until the checks after the
// chunk walk have passed.
struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;  ///< Hz
    int blockAlign = 0;  ///< bytes per frame
    int bits = 0;
};

AudioClipResult Fail(const std::string& name, const std::string& why) { return {nullptr, name + ": " + why}; }

}  // namespace

AudioClipResult WavCodec::Decode(std::span<const std::uint8_t> bytes, const std::string& name) {
    // Twelve bytes cover the RIFF tag, the size field and the WAVE tag, which the next lines read
    // unchecked.
    if (bytes.size() < 12) return Fail(name, Str("too short for a RIFF/WAVE header (", bytes.size(), " bytes)"));
    if (!TagIs(bytes, 0, "RIFF")) return Fail(name, "not a RIFF file");
    if (!TagIs(bytes, 8, "WAVE")) return Fail(name, "a RIFF file but not WAVE audio");
    // The size field does not count its own eight-byte header. The sum is 64-bit so that a size of
    // 0xFFFFFFFF cannot wrap round to a small number. Bytes beyond riffEnd are ignored.
    std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(ReadU32(bytes, 4));
    if (riffEnd < 12) return Fail(name, "RIFF size is too small to hold anything");
    if (riffEnd > bytes.size()) {
        return Fail(name, Str("truncated: the header promises ", riffEnd, " bytes but there are ", bytes.size()));
    }

    bool haveFormat = false;
    Format format;
    bool haveData = false;
    std::size_t dataStart = 0;
    std::size_t dataSize = 0;
    std::uint64_t pos = 12;
    // A chunk header takes eight bytes; a shorter remainder ends the walk without an error.
    while (pos + 8 <= riffEnd) {
        std::size_t at = static_cast<std::size_t>(pos);
        std::uint32_t size = ReadU32(bytes, at + 4);
        std::uint64_t bodyEnd = pos + 8 + size;
        // This check comes before any body is read, so within the branches below only the chunk's
        // own size needs testing.
        if (bodyEnd > riffEnd) {
            return Fail(name, Str("truncated '", PrintableTag(bytes, at), "' chunk: ", size, " bytes declared, ",
                                  riffEnd - pos - 8, " present"));
        }
        std::size_t body = at + 8;
        // A second format or data chunk fails the have-flags and is skipped like an unknown one.
        if (TagIs(bytes, at, "fmt ") && !haveFormat) {
            if (size < 16) return Fail(name, Str("format chunk too short (", size, " bytes)"));
            format.tag = ReadU16(bytes, body);
            format.channels = ReadU16(bytes, body + 2);
            // Clamped so a huge rate stays positive as an int; the range check later rejects it.
            format.sampleRate = static_cast<int>(std::min<std::uint32_t>(ReadU32(bytes, body + 4), 0x7FFFFFFF));
            format.blockAlign = ReadU16(bytes, body + 12);
            format.bits = ReadU16(bytes, body + 14);
            if (format.tag == kFormatExtensible) {
                // The sub-format GUID starts at offset 24: two bytes of real format tag, then the
                // 14 compared with kGuidTail, ending at 40.
                if (size < 40) return Fail(name, Str("extensible format chunk too short (", size, " bytes)"));
                format.tag = ReadU16(bytes, body + 24);
                if (std::memcmp(bytes.data() + body + 26, kGuidTail, sizeof kGuidTail) != 0) {
                    return Fail(name, "extensible format with a sub-format that is not a standard wave format");
                }
            }
            haveFormat = true;
        } else if (TagIs(bytes, at, "data") && !haveData) {
            dataStart = body;
            dataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length; the pad byte may be missing at the very end.
        pos = bodyEnd + (size & 1u);
    }

    if (!haveFormat) return Fail(name, "no format chunk");
    if (!haveData) return Fail(name, "no data chunk");
    // Tested before the bit depth, so a compressed file is reported by its encoding and not by an
    // odd sample size.
    if (format.tag != kFormatPcm) {
        return Fail(name, Str("unsupported encoding ", FormatName(format.tag), " (format tag ", format.tag, "); only PCM is read"));
    }
    if (format.channels != 1 && format.channels != 2) {
        return Fail(name, Str(format.channels, " channels; only mono and stereo are supported"));
    }
    if (format.bits != 8 && format.bits != 16) return Fail(name, Str(format.bits, "-bit samples; only 8 and 16 bits are supported"));
    if (format.sampleRate < kMinSampleRate || format.sampleRate > kMaxSampleRate) {
        return Fail(name, Str("sample rate ", format.sampleRate, " Hz is out of range"));
    }
    // Stereo at 16 bits gives 4, mono at 8 bits gives 1. The checks above keep it from being zero,
    // which the remainder below depends on.
    int frameBytes = format.channels * format.bits / 8;
    if (format.blockAlign != frameBytes) {
        return Fail(name, Str("block align ", format.blockAlign, " does not match ", format.channels, " channels of ",
                              format.bits, " bits"));
    }
    if (dataSize == 0) return Fail(name, "the data chunk holds no samples");
    if (dataSize % static_cast<std::size_t>(frameBytes) != 0) {
        return Fail(name, Str("data chunk of ", dataSize, " bytes is not a whole number of ", frameBytes, "-byte frames"));
    }

    // Counts single samples, not frames: 400 bytes of 16-bit stereo are 200 samples in 100 frames.
    std::size_t count = dataSize / static_cast<std::size_t>(format.bits / 8);
    std::vector<std::int16_t> samples(count);
    if (format.bits == 16) {
        // The cast reads the bits as two's complement, so 0xFFFF becomes -1.
        for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(ReadU16(bytes, dataStart + 2 * i));
    } else {
        // 8-bit WAV is unsigned with silence at 128.
        for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>((bytes[dataStart + i] - 128) * 256);
    }
    return {std::make_shared<const AudioClip>(std::move(samples), format.channels, format.sampleRate, name), {}};
}

// The size fields are 32 bits wide, so the sample bytes plus 36 must fit in that range.
std::vector<std::uint8_t> WavCodec::Encode(const AudioClip& clip) {
    auto dataBytes = static_cast<std::uint32_t>(clip.Samples().size() * 2);
    auto channels = static_cast<std::uint16_t>(clip.Channels());
    auto rate = static_cast<std::uint32_t>(clip.SampleRate());
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    WriteTag(out, "RIFF");
    // The 36 is 4 for the WAVE tag, 24 for the format chunk and 8 for the data header; 100 mono
    // samples give 236 in a 244-byte file.
    WriteU32(out, 36 + dataBytes);
    WriteTag(out, "WAVE");
    WriteTag(out, "fmt ");
    WriteU32(out, 16);
    WriteU16(out, kFormatPcm);
    WriteU16(out, channels);
    WriteU32(out, rate);
    // Bytes per second: 48000 Hz stereo gives 192000.
    WriteU32(out, rate * channels * 2);
    // Bytes per frame, the value Decode compares with channels times sample size.
    WriteU16(out, static_cast<std::uint16_t>(channels * 2));
    WriteU16(out, 16);
    WriteTag(out, "data");
    // Two bytes per sample keep this even, so no pad byte has to follow the data.
    WriteU32(out, dataBytes);
    for (std::int16_t s : clip.Samples()) WriteU16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace engine
