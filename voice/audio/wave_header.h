#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "voice/clip_slot.h"

namespace zentavo {

// The encodings SDL's WAV reader decodes.
namespace wave_encoding {
inline constexpr std::uint16_t kPcm = 0x0001;
inline constexpr std::uint16_t kMsAdpcm = 0x0002;
inline constexpr std::uint16_t kIeeeFloat = 0x0003;
inline constexpr std::uint16_t kALaw = 0x0006;
inline constexpr std::uint16_t kMuLaw = 0x0007;
inline constexpr std::uint16_t kImaAdpcm = 0x0011;
inline constexpr std::uint16_t kExtensible = 0xfffe;
}  // namespace wave_encoding

// What a WAV file's header says, and where its samples lie. The data size is what the file
// holds: streaming writers leave 0xFFFFFFFF in the header, some editors a few bytes too many.
struct WaveLayout {
    ClipStatus status = ClipStatus::Damaged;
    std::uint16_t encoding = 0;  // the extensible format's sub-format, when it has one
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::vector<std::uint8_t> formatChunk;  // the body of the "fmt " chunk, as the file has it
    std::uint64_t dataOffset = 0;
    std::uint64_t dataBytes = 0;
};

// Reads up to |into.size()| bytes at |offset|; returns how many it read (fewer at the end).
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> into)>;

// Walks the chunks of a file of |fileSize| bytes up to its data chunk, reading only headers.
WaveLayout inspectWave(const ReadAt& read, std::uint64_t fileSize);
WaveLayout inspectWave(std::span<const std::uint8_t> bytes);

// The format that clips are decoded into: the audio device's.
struct OutputFormat {
    int sampleRate = 44100;
    int channels = 2;
    int bytesPerSample = 2;
};

inline constexpr std::uint32_t kLowestSampleRate = 4'000;
inline constexpr std::uint32_t kHighestSampleRate = 192'000;
inline constexpr std::uint16_t kMostChannels = 8;
// About six minutes of 44.1 kHz 16-bit stereo; a voice clip is a few seconds.
inline constexpr std::uint64_t kLargestDecodedBytes = 64ULL << 20;

// The most bytes the clip's samples take once decoded, in the decoder's own format and in
// |output|'s, computed in 64 bits from the header alone.
struct DecodedSize {
    std::uint64_t sourceBytes = 0;
    std::uint64_t outputBytes = 0;
};
DecodedSize decodedSize(const WaveLayout& layout, const OutputFormat& output);

// ClipStatus::Open for a layout that may be decoded for |output|: a known encoding with a
// consistent block size, 4 to 192 kHz, 1 to 8 channels and at most kLargestDecodedBytes either
// way; otherwise why not. Nothing that this refuses is ever handed to the decoder.
ClipStatus checkDecodable(const WaveLayout& layout, const OutputFormat& output);

// A file of the header, the format chunk and |samples| alone, with sizes that match them: what
// the decoder is given, so that it reads exactly what was checked.
std::vector<std::uint8_t> canonicalWave(const WaveLayout& layout,
                                        std::span<const std::uint8_t> samples);

}  // namespace zentavo
