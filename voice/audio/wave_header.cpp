/*
 * Judges a WAV clip from its headers alone and rebuilds it in a minimal form for decoding.
 * inspectWave walks the chunks and fills a WaveLayout, checkDecodable turns that layout into a
 * verdict with the sizes decodedSize predicts, and canonicalWave writes a new file from the
 * layout's format chunk and the given samples. The functions keep no state between calls: what one
 * learns reaches the next through the layout, so inspection has to come first.
 */
#include "voice/audio/wave_header.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zentavo {
namespace {

// A RIFF header is a tag, a 32-bit size and a form type (4 + 4 + 4 bytes); a chunk header is a tag
// and a 32-bit size (4 + 4).
constexpr std::uint64_t kRiffHeaderBytes = 12;
constexpr std::uint64_t kChunkHeaderBytes = 8;
// Sixteen bytes reach to the end of bitsPerSample at offset 14, the last field readFormat takes
// from every format chunk.
constexpr std::uint32_t kFormatChunkMinimumBytes = 16;
constexpr std::uint32_t kExtensibleFormatBytes = 40;
// Room for every format chunk SDL reads (ADPCM keeps its coefficient table there).
constexpr std::uint32_t kFormatChunkKeptBytes = 4096;
// A voice clip has a handful of chunks before its samples; a file of thousands is no clip.
constexpr int kMostChunksBeforeData = 256;

// The caller makes sure that offset + 1 lies inside the span, since indexing a span is not
// checked.
std::uint16_t littleEndian16(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

void putLittleEndian32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * byte)));
    }
}

// The size test comes first, so a span too short for the tag compares as unequal and is not read
// past its end.
bool isTag(std::span<const std::uint8_t> bytes, std::size_t offset, const char* tag) {
    return bytes.size() >= offset + 4 && std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

// Needs at least 16 bytes in layout.formatChunk, which inspectWave has checked before it calls
// this.
void readFormat(WaveLayout& layout) {
    const std::span<const std::uint8_t> format = layout.formatChunk;
    layout.encoding = littleEndian16(format, 0);
    layout.channels = littleEndian16(format, 2);
    layout.sampleRate = littleEndian32(format, 4);
    layout.blockAlign = littleEndian16(format, 12);
    layout.bitsPerSample = littleEndian16(format, 14);
    // The extensible format names its encoding in the first two bytes of its sub-format.
    if (layout.encoding == wave_encoding::kExtensible && format.size() >= kExtensibleFormatBytes) {
        // Only layout.encoding changes; the kept chunk still carries the extensible tag. A chunk
        // under 40 bytes keeps kExtensible as its encoding, which hasKnownSampleSize then turns
        // down.
        layout.encoding = littleEndian16(format, 24);
    }
}

bool isPlainEncoding(std::uint16_t encoding) {
    return encoding == wave_encoding::kPcm || encoding == wave_encoding::kIeeeFloat ||
           encoding == wave_encoding::kALaw || encoding == wave_encoding::kMuLaw;
}

bool isAdpcm(std::uint16_t encoding) {
    return encoding == wave_encoding::kMsAdpcm || encoding == wave_encoding::kImaAdpcm;
}

bool hasKnownSampleSize(const WaveLayout& layout) {
    switch (layout.encoding) {
        case wave_encoding::kPcm:
            return layout.bitsPerSample == 8 || layout.bitsPerSample == 16 ||
                   layout.bitsPerSample == 24 || layout.bitsPerSample == 32;
        case wave_encoding::kIeeeFloat:
            return layout.bitsPerSample == 32;
        case wave_encoding::kALaw:
        case wave_encoding::kMuLaw:
            return layout.bitsPerSample == 8;
        case wave_encoding::kMsAdpcm:
        case wave_encoding::kImaAdpcm:
            return layout.bitsPerSample == 4;
        default:
            return false;
    }
}

// Bytes per sample of what SDL's reader hands back: 8-bit stays 8-bit, 24-bit becomes 32-bit,
// the companded and ADPCM encodings become 16-bit.
std::uint64_t decodedSampleBytes(const WaveLayout& layout) {
    if (layout.encoding == wave_encoding::kPcm) {
        return layout.bitsPerSample <= 8 ? 1 : layout.bitsPerSample <= 16 ? 2 : 4;
    }
    return layout.encoding == wave_encoding::kIeeeFloat ? 4 : 2;
}

// An upper bound, not an exact count. It divides by channels or blockAlign, so neither may be
// zero. For 1000 data bytes, stereo ADPCM gives 1000 * 2 / 2 + 1 = 1001 frames, and 16-bit stereo
// PCM with 4-byte blocks gives 250.
std::uint64_t mostFrames(const WaveLayout& layout) {
    if (isAdpcm(layout.encoding)) {
        // Four bits a sample at most, block headers included.
        return layout.dataBytes * 2 / layout.channels + 1;
    }
    return layout.dataBytes / layout.blockAlign;
}

}  // namespace

WaveLayout inspectWave(const ReadAt& read, std::uint64_t fileSize) {
    // A layout starts out as Damaged, so each early return in the chunk loop reports that status
    // without setting it.
    WaveLayout layout;
    std::array<std::uint8_t, kRiffHeaderBytes> riff{};
    if (read(0, riff) < riff.size() || !isTag(riff, 0, "RIFF") || !isTag(riff, 8, "WAVE")) {
        layout.status = ClipStatus::NotWave;
        return layout;
    }
    std::uint64_t offset = kRiffHeaderBytes;
    for (int chunk = 0; chunk < kMostChunksBeforeData; ++chunk) {
        std::array<std::uint8_t, kChunkHeaderBytes> header{};
        if (read(offset, header) < header.size()) {
            return layout;  // no data chunk
        }
        const std::uint64_t size = littleEndian32(header, 4);
        const std::uint64_t body = offset + kChunkHeaderBytes;
        // The inner min keeps the subtraction from wrapping when the body would start past the end
        // of the file. With 1000 bytes in the file and a body at 44, a stated size of 0xFFFFFFFF
        // becomes 956.
        const std::uint64_t held = std::min(size, fileSize - std::min(fileSize, body));
        if (isTag(header, 0, "fmt ")) {
            if (held < kFormatChunkMinimumBytes) {
                return layout;
            }
            layout.formatChunk.resize(std::min<std::uint64_t>(held, kFormatChunkKeptBytes));
            if (read(body, layout.formatChunk) < layout.formatChunk.size()) {
                return layout;
            }
            readFormat(layout);
        } else if (isTag(header, 0, "data")) {
            if (layout.formatChunk.empty()) {
                return layout;  // the decoder needs the format first
            }
            // An empty data chunk is accepted too and leaves dataBytes at 0.
            layout.dataOffset = body;
            layout.dataBytes = held;
            layout.status = ClipStatus::Open;
            return layout;
        }
        // The step uses the stated size, not the held one, and 64 bits so that it cannot wrap. A
        // body of 5 bytes takes 6; a step past the end makes the next header read fall short,
        // which ends the walk.
        offset = body + size + (size & 1);  // chunks are padded to even
    }
    return layout;
}

WaveLayout inspectWave(std::span<const std::uint8_t> bytes) {
    return inspectWave(
        [bytes](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
            // Tested before the subtraction below, which would wrap for an offset past the end.
            if (offset >= bytes.size()) {
                return 0;
            }
            const auto count = std::min<std::size_t>(into.size(), bytes.size() - offset);
            std::memcpy(into.data(), bytes.data() + offset, count);
            return count;
        },
        bytes.size());
}

DecodedSize decodedSize(const WaveLayout& layout, const OutputFormat& output) {
    // These are the divisors used below; a zero in any of them gives sizes of zero instead of a
    // division by zero.
    if (layout.channels == 0 || layout.blockAlign == 0 || layout.sampleRate == 0) {
        return {};
    }
    const std::uint64_t frames = mostFrames(layout);
    // Rounds up so that a partial last frame still counts: 1001 frames at 48000 Hz become 920 at
    // 44100 Hz, not 919.
    const std::uint64_t outputFrames =
        (frames * static_cast<std::uint64_t>(output.sampleRate) + layout.sampleRate - 1) /
        layout.sampleRate;
    return {frames * layout.channels * decodedSampleBytes(layout),
            outputFrames * static_cast<std::uint64_t>(output.channels * output.bytesPerSample)};
}

ClipStatus checkDecodable(const WaveLayout& layout, const OutputFormat& output) {
    // Damage is looked for before the limits, so a header that contradicts itself is Damaged even
    // if its rate is also out of range. The zero tests also have to precede decodedSize.
    if (layout.status != ClipStatus::Open) {
        return layout.status;
    }
    if (!hasKnownSampleSize(layout) || layout.channels == 0 || layout.blockAlign == 0) {
        return ClipStatus::Damaged;
    }
    // SDL decodes the plain encodings by whole frames of the stated size only.
    if (isPlainEncoding(layout.encoding) &&
        layout.blockAlign * 8U != layout.channels * static_cast<unsigned>(layout.bitsPerSample)) {
        // For 16-bit stereo the block must be 4 bytes, as 4 * 8 = 2 * 16. ADPCM is exempt because
        // one of its blocks packs many samples.
        return ClipStatus::Damaged;
    }
    if (layout.sampleRate < kLowestSampleRate || layout.sampleRate > kHighestSampleRate ||
        layout.channels > kMostChannels) {
        return ClipStatus::Refused;
    }
    const DecodedSize size = decodedSize(layout, output);
    // Both sizes count, because resampling can enlarge a clip: 10,000,000 bytes of 8-bit mono at 8
    // kHz pass as source, but need 220,500,000 bytes as 44.1 kHz 16-bit stereo.
    if (size.sourceBytes > kLargestDecodedBytes || size.outputBytes > kLargestDecodedBytes) {
        return ClipStatus::Refused;
    }
    return ClipStatus::Open;
}

std::vector<std::uint8_t> canonicalWave(const WaveLayout& layout,
                                        std::span<const std::uint8_t> samples) {
    // Both sizes have to fit the 32-bit fields they are written to.
    const auto formatBytes = static_cast<std::uint32_t>(layout.formatChunk.size());
    const auto dataBytes = static_cast<std::uint32_t>(samples.size());
    std::vector<std::uint8_t> file;
    file.reserve(kRiffHeaderBytes + 2 * kChunkHeaderBytes + formatBytes + dataBytes + 1);
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own tag and size field: a 16-byte format and 1000 bytes of
    // samples give 4 + 16 + 16 + 1000 = 1036 in a file of 1044.
    putLittleEndian32(file, static_cast<std::uint32_t>(4 + 2 * kChunkHeaderBytes + formatBytes +
                                                       (formatBytes & 1) + dataBytes));
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLittleEndian32(file, formatBytes);
    file.insert(file.end(), layout.formatChunk.begin(), layout.formatChunk.end());
    // The pad byte counts in the RIFF size above but not in the format chunk's own size.
    if ((formatBytes & 1) != 0) {
        file.push_back(0);
    }
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    putLittleEndian32(file, dataBytes);
    file.insert(file.end(), samples.begin(), samples.end());
    return file;
}

}  // namespace zentavo
