/*
 * Turns the bytes of a WAVE file into samples of type double and measures their root mean square.
 * readWav loads the file whole and passes it to parseWav, which walks the chunks in file order.
 * The fmt chunk goes through readFormat, and its result decides how sampleAt decodes the data
 * chunk that follows. A rejected file comes back as a WavReadResult with no wave and a text saying
 * why.
 */
#pragma once

// A small reader of RIFF/WAVE files holding integer PCM, for tests that check clips by their
// samples. It checks the container strictly: chunk sizes must agree with the file's size.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentavo::test {

struct PcmWave {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    // Interleaved samples, scaled to [-1, 1).
    std::vector<double> samples;

    // Six samples in two channels make three frames. The check keeps a default PcmWave from
    // dividing by zero.
    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }
};

struct WavReadResult {
    std::optional<PcmWave> wave;
    std::string error;  // why the bytes are not a PCM wave; empty when wave holds one
};

namespace wav_detail {

// Builds the value from the highest byte down, so the bytes 34 12 (hex) give 0x1234. The caller
// must make sure that at + width stays inside bytes and that width is at most 4.
inline std::uint32_t littleEndian(std::string_view bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        // The cast stops a byte above 0x7F from being sign-extended where char is signed.
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

inline WavReadResult failure(std::string error) { return {std::nullopt, std::move(error)}; }

inline double sampleAt(std::string_view data, std::size_t at, int bytesPerSample) {
    const std::uint32_t raw = littleEndian(data, at, bytesPerSample);
    if (bytesPerSample == 1) {
        return (static_cast<double>(raw) - 128.0) / 128.0;  // 8-bit PCM is unsigned
    }
    const int bits = bytesPerSample * 8;
    // Two's complement by hand, for any width: with the top bit set, 2^bits is subtracted. In 16
    // bits, 0x8000 becomes 32768 - 65536 = -32768, which scales to -1.0. The 64-bit type is needed
    // because 1 << 32 does not fit in 32 bits.
    const std::int64_t value =
        static_cast<std::int64_t>(raw) - ((raw >> (bits - 1)) != 0 ? (std::int64_t{1} << bits) : 0);
    return static_cast<double>(value) / static_cast<double>(std::int64_t{1} << (bits - 1));
}

struct Format {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
};

// Returns the reason for a refusal, or nullopt when the chunk is accepted. After a refusal, format
// may be partly filled in.
inline std::optional<std::string> readFormat(std::string_view chunk, Format& format) {
    if (chunk.size() < 16) {
        return "fmt chunk shorter than 16 bytes";
    }
    constexpr std::uint32_t kPcm = 1;
    constexpr std::uint32_t kExtensible = 0xFFFE;
    const std::uint32_t tag = littleEndian(chunk, 0, 2);
    if (tag == kExtensible) {
        // The extensible form keeps its real format code in the first two bytes of the subformat
        // field at offset 24, which ends at byte 40.
        if (chunk.size() < 40 || littleEndian(chunk, 24, 2) != kPcm) {
            return "extensible format that is not PCM";
        }
    } else if (tag != kPcm) {
        return "format tag " + std::to_string(tag) + " is not PCM";
    }
    format.channels = static_cast<int>(littleEndian(chunk, 2, 2));
    format.sampleRate = static_cast<int>(littleEndian(chunk, 4, 4));
    const std::uint32_t byteRate = littleEndian(chunk, 8, 4);
    const std::uint32_t blockAlign = littleEndian(chunk, 12, 2);
    format.bitsPerSample = static_cast<int>(littleEndian(chunk, 14, 2));
    if (format.channels < 1 || format.sampleRate < 1) {
        return "no channels or no sample rate";
    }
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16 && format.bitsPerSample != 24 &&
        format.bitsPerSample != 32) {
        return std::to_string(format.bitsPerSample) + " bits per sample";
    }
    // For 16-bit stereo at 44100 Hz, a frame is 4 bytes and the byte rate must be 176400.
    const std::uint32_t frameBytes = format.channels * format.bitsPerSample / 8;
    if (blockAlign != frameBytes || byteRate != frameBytes * format.sampleRate) {
        return "block align or byte rate disagree with channels, rate and bits";
    }
    return std::nullopt;
}

}  // namespace wav_detail

// Reads a whole RIFF/WAVE image: a "fmt " chunk of integer PCM before one "data" chunk, every
// chunk inside the file, the RIFF size equal to the file size less 8.
inline WavReadResult parseWav(std::string_view bytes) {
    using namespace wav_detail;
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        return failure("not a RIFF/WAVE file");
    }
    // The subtraction cannot wrap, since at least 12 bytes are known to be there.
    if (littleEndian(bytes, 4, 4) != bytes.size() - 8) {
        return failure("RIFF size " + std::to_string(littleEndian(bytes, 4, 4)) +
                       " does not match the file size " + std::to_string(bytes.size()));
    }
    std::optional<Format> format;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const std::size_t size = littleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap either.
        if (size > bytes.size() - body) {
            return failure("chunk '" + std::string(id) + "' runs past the end of the file");
        }
        const std::string_view chunk = bytes.substr(body, size);
        if (id == "fmt ") {
            Format read;
            if (auto error = readFormat(chunk, read)) {
                return failure(*error);
            }
            format = read;
        } else if (id == "data") {
            if (!format) {
                return failure("data chunk before the fmt chunk");
            }
            // readFormat lets through only whole-byte widths and at least one channel, so neither
            // divisor below can be zero.
            const int bytesPerSample = format->bitsPerSample / 8;
            if (size % static_cast<std::size_t>(bytesPerSample * format->channels) != 0) {
                return failure("data chunk holds a partial frame");
            }
            PcmWave wave{format->channels, format->sampleRate, format->bitsPerSample, {}};
            wave.samples.reserve(size / bytesPerSample);
            for (std::size_t i = 0; i < size; i += bytesPerSample) {
                wave.samples.push_back(sampleAt(chunk, i, bytesPerSample));
            }
            return {std::move(wave), {}};
        }
        // A chunk of 5 bytes takes up 6. Chunks with other ids are skipped here too.
        at = body + size + (size % 2);  // chunks are padded to an even length
    }
    return failure(format ? "no data chunk" : "no fmt chunk");
}

inline WavReadResult readWav(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return {std::nullopt, "cannot open " + path.string()};
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // The result owns its samples, so it outlives bytes.
    return parseWav(bytes);
}

// Root mean square of all samples, 0 for none.
inline double rms(const PcmWave& wave) {
    if (wave.samples.empty()) {
        return 0.0;
    }
    // Channels are pooled, not measured apart: samples of 0.5 and -0.5 give 0.5.
    double sum = 0.0;
    for (const double sample : wave.samples) {
        sum += sample * sample;
    }
    return std::sqrt(sum / static_cast<double>(wave.samples.size()));
}

}  // namespace zentavo::test
