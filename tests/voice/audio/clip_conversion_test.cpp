#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/audio_fixture.h"
#include "voice/audio/clip_converter.h"
#include "voice/audio/sdl_clip_cache.h"

namespace zentavo {
namespace {

constexpr double kTone = 997.0;  // below half the lowest rate tried, and no divisor of any
constexpr double kPeak = 16384.0;
constexpr OutputFormat kOutput{44100, 2, 2};

// A 16-bit PCM clip of |seconds| of the tone, the same on every channel.
std::string sineWave(int rate, int channels, double seconds) {
    const int frames = static_cast<int>(seconds * rate);
    const auto dataBytes = static_cast<std::uint32_t>(frames * channels * 2);
    std::string bytes = testing::waveHeader({.channels = channels, .sampleRate = rate}, dataBytes);
    for (int frame = 0; frame < frames; ++frame) {
        const auto value = static_cast<std::int16_t>(
            std::lround(kPeak * std::sin(2.0 * M_PI * kTone * frame / rate)));
        for (int channel = 0; channel < channels; ++channel) {
            testing::appendLittleEndian(bytes, static_cast<std::uint16_t>(value), 2);
        }
    }
    return bytes;
}

// The largest departure from a pure tone of frequency kTone: a sampled sine x satisfies
// x[n-1] + x[n+1] = 2 cos(w) x[n], so what is left over is rounding, filter ripple or a click.
// The first and last 20 ms, where the clip starts and stops abruptly, are left out.
double largestGlitch(const std::vector<std::int16_t>& samples, int channels, int rate) {
    const double twoCos = 2.0 * std::cos(2.0 * M_PI * kTone / rate);
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    const auto edge = static_cast<std::size_t>(rate / 50);
    double largest = 0.0;
    for (int channel = 0; channel < channels; ++channel) {
        const auto at = [&](std::size_t frame) {
            return static_cast<double>(samples[frame * static_cast<std::size_t>(channels) +
                                               static_cast<std::size_t>(channel)]);
        };
        for (std::size_t frame = edge; frame + edge < frames; ++frame) {
            largest =
                std::max(largest, std::abs(at(frame - 1) + at(frame + 1) - twoCos * at(frame)));
        }
    }
    return largest;
}

double rmsOf(const std::vector<std::int16_t>& samples) {
    double sum = 0.0;
    for (const std::int16_t sample : samples) {
        sum += static_cast<double>(sample) * sample;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Voice folders are recorded at many rates, and long clips used to click wherever the
// converter was handed its next piece (every 0.34 s to 2 s, depending on the rate).
TEST(ClipConversion, EveryRateAndLayoutGivesTheToneWithoutAClickAtItsLength) {
    const testing::TemporaryFolder folder;
    constexpr double kSeconds = 2.5;
    for (const int rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000}) {
        for (const int channels : {1, 2, 6}) {
            SCOPED_TRACE(std::to_string(rate) + " Hz, " + std::to_string(channels) + " channels");
            const auto path =
                folder.file(std::to_string(rate) + "-" + std::to_string(channels) + ".wav");
            testing::writeFile(path, sineWave(rate, channels, kSeconds));

            const DecodedClip decoded = decodeClipFile(path, kOutput);

            ASSERT_EQ(decoded.status, ClipStatus::Open);
            const int outputChannels = channels == 1 ? 1 : 2;
            ASSERT_EQ(decoded.channels, outputChannels);
            const auto inputFrames = static_cast<double>(static_cast<int>(kSeconds * rate));
            const double expectedFrames = inputFrames * kOutput.sampleRate / rate;
            const auto frames = static_cast<double>(decoded.samples.size()) / outputChannels;
            EXPECT_NEAR(frames, expectedFrames, 1.0);
            // Rounding and the filter leave a few steps of 16 bits; a click is hundreds.
            EXPECT_LT(largestGlitch(decoded.samples, outputChannels, kOutput.sampleRate),
                      kPeak / 300);
            EXPECT_NEAR(rmsOf(decoded.samples), kPeak / std::sqrt(2.0), kPeak * 0.01);
        }
    }
}

TEST(ClipConversion, PiecesGiveTheSameSamplesAsTheWholeClip) {
    std::vector<float> samples;
    for (int frame = 0; frame < 50'000; ++frame) {
        const auto value =
            static_cast<float>(0.5 * std::sin(frame * 0.013) + 0.3 * std::sin(frame * 0.7));
        samples.insert(samples.end(), {value, -value, 0.25F * value});
    }
    for (const int rate : {8000, 48000, 44100, 192000, 44101}) {
        SCOPED_TRACE(rate);
        const ClipConverter converter(samples, 3, rate, 2, 44100);
        std::vector<std::int16_t> whole;
        converter.convert(0, converter.outputFrames(), whole);
        std::vector<std::int16_t> pieces;
        for (std::size_t first = 0, size = 1; first < converter.outputFrames();
             first += size, size = size * 3 + 7) {
            converter.convert(first, size, pieces);
        }
        EXPECT_EQ(pieces, whole);
    }
}

}  // namespace
}  // namespace zentavo
