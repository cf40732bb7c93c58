#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/wav_reader.h"
#include "voice/clip_catalogue.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;
using test::parseWav;
using test::PcmWave;
using test::readWav;
using test::rms;

TEST(ClipCatalogue, HoldsEveryClipOfACompleteVoiceAndNoOther) {
    const std::pair<int, int> ranges[] = {{10, 19}, {30, 38}, {48, 56},   {72, 73},  {75, 75},
                                          {77, 78}, {90, 99}, {105, 112}, {114, 115}};
    std::vector<int> expected;
    for (const auto& [first, last] : ranges) {
        for (int number = first; number <= last; ++number) {
            expected.push_back(number);
        }
    }
    std::vector<int> numbers;
    for (const CatalogueClip& clip : completeVoiceClips()) {
        numbers.push_back(clip.number);
    }
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(numbers.size(), 53u);

    for (int number = 0; number < 1000; ++number) {
        EXPECT_EQ(isCatalogueClip(number),
                  std::find(expected.begin(), expected.end(), number) != expected.end())
            << number;
    }
}

TEST(ClipCatalogue, GivesTheDoubleRoleClipsTheRoleTheirWordsServe) {
    const std::pair<int, ClipRole> cases[] = {
        {10, ClipRole::UnitsDigit},  {38, ClipRole::TensDigit},    {48, ClipRole::HundredsDigit},
        {72, ClipRole::Closing},     {73, ClipRole::DecimalPoint}, {75, ClipRole::LapWord},
        {77, ClipRole::StartCall},   {105, ClipRole::StartCall},   {78, ClipRole::FinishCall},
        {106, ClipRole::FinishCall}, {90, ClipRole::Prefix},       {91, ClipRole::Title},
        {114, ClipRole::Remark},     {115, ClipRole::Remark},
    };
    const auto clips = completeVoiceClips();
    for (const auto& [number, role] : cases) {
        const auto clip = std::find_if(clips.begin(), clips.end(),
                                       [number = number](auto c) { return c.number == number; });
        ASSERT_NE(clip, clips.end()) << number;
        EXPECT_EQ(clip->role, role) << number << " is a " << clipRoleName(clip->role);
    }
}

// A RIFF/WAVE image of one channel of 16-bit samples at 22050 Hz, with ways to spoil it.
struct WavParts {
    std::uint32_t formatTag = 1;  // 1 is integer PCM
    std::vector<std::int16_t> samples = {0, 16384, -32768, 32767};
    bool withData = true;
    std::string dataTail{};  // bytes after the samples, counted in the data chunk's size
    std::size_t cutEnd = 0;  // bytes cut from the end of the file, after the chunk sizes are set
    int riffSizeError = 0;   // added to the RIFF size, which otherwise matches the file
};

void putLittleEndian(std::string& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

std::string wavBytes(const WavParts& parts) {
    std::string body = "WAVEfmt ";
    putLittleEndian(body, 16, 4);
    putLittleEndian(body, parts.formatTag, 2);
    putLittleEndian(body, 1, 2);
    putLittleEndian(body, 22050, 4);
    putLittleEndian(body, 44100, 4);
    putLittleEndian(body, 2, 2);
    putLittleEndian(body, 16, 2);
    if (parts.withData) {
        std::string data;
        for (const std::int16_t sample : parts.samples) {
            putLittleEndian(data, static_cast<std::uint16_t>(sample), 2);
        }
        data += parts.dataTail;
        body += "data";
        putLittleEndian(body, static_cast<std::uint32_t>(data.size()), 4);
        body += data;
    }
    body.resize(body.size() - parts.cutEnd);
    std::string riff = "RIFF";
    putLittleEndian(riff, static_cast<std::uint32_t>(body.size() + parts.riffSizeError), 4);
    return riff + body;
}

TEST(WavReader, ReadsPcmSamplesScaledToOne) {
    const auto result = parseWav(wavBytes({}));
    ASSERT_TRUE(result.wave) << result.error;
    EXPECT_EQ(result.wave->channels, 1);
    EXPECT_EQ(result.wave->sampleRate, 22050);
    EXPECT_EQ(result.wave->bitsPerSample, 16);
    ASSERT_EQ(result.wave->samples.size(), 4u);
    EXPECT_DOUBLE_EQ(result.wave->samples[1], 0.5);
    EXPECT_DOUBLE_EQ(result.wave->samples[2], -1.0);
    EXPECT_NEAR(result.wave->seconds(), 4.0 / 22050, 1e-12);
    EXPECT_NEAR(rms(*result.wave), std::sqrt((0.25 + 1.0 + 1.0) / 4), 1e-4);
}

TEST(WavReader, RejectsFilesThatAreNotConsistentPcm) {
    const std::string good = wavBytes({});
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"RIFF size larger than the file", wavBytes({.riffSizeError = 2})},
        {"RIFF size smaller than the file", wavBytes({.riffSizeError = -2})},
        {"data chunk past the end", wavBytes({.cutEnd = 2})},
        {"floating-point samples", wavBytes({.formatTag = 3})},
        {"no data chunk", wavBytes({.withData = false})},
        {"half a sample at the end", wavBytes({.dataTail = std::string(1, '\x01')})},
    };
    for (const auto& c : cases) {
        const auto result = parseWav(c.bytes);
        EXPECT_FALSE(result.wave) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
    }
}

// The bundled packs, made by the build into $ZENTAVO_BINARY_DIR/voices/<language>.
class VoicePack : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const char* binaryDir = std::getenv("ZENTAVO_BINARY_DIR");
        if (binaryDir == nullptr || *binaryDir == '\0') {
            GTEST_SKIP() << "ZENTAVO_BINARY_DIR is not set: no build folder to find the packs in";
        }
        const fs::path voices = fs::path(binaryDir) / "voices";
        if (!fs::is_directory(voices)) {
            GTEST_SKIP() << "the voice packs were not built (ZENTAVO_VOICES is off)";
        }
        folder_ = voices / GetParam();
        ASSERT_TRUE(fs::is_directory(folder_)) << folder_ << " is missing";
    }

    fs::path clipFile(int number) const {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.wav", number);
        return folder_ / name;
    }

    fs::path folder_;
};

struct PackClip {
    int number;
    std::string role;
};

// Every clip a bundled pack holds: the complete voice, the calls and, in English, the whole
// numbers.
std::vector<PackClip> bundledClips(std::string_view language) {
    std::vector<PackClip> clips;
    for (const auto& catalogue : {completeVoiceClips(), extraCallClips()}) {
        for (const CatalogueClip& clip : catalogue) {
            clips.push_back({clip.number, std::string(clipRoleName(clip.role))});
        }
    }
    if (language == "en") {
        for (int value = 0; value < kWholeNumberCount; ++value) {
            clips.push_back({wholeNumberClip(value), "whole number"});
        }
    }
    return clips;
}

// The first and the last time a sample reaches this level are where the speech begins and ends.
constexpr double kSpeechLevel = 0.005;
// Quiet allowed at either end, so that chained clips follow each other without gaps.
constexpr double kMostQuietEnd = 0.03;
constexpr double kLongestClip = 3.0;
// -30 dBFS: levelled speech lies well above it, a clip of noise or near-silence below.
constexpr double kQuietestRms = 0.03;

std::pair<double, double> quietEnds(const PcmWave& wave) {
    const auto loud = [](double sample) { return std::abs(sample) >= kSpeechLevel; };
    const auto first = std::find_if(wave.samples.begin(), wave.samples.end(), loud);
    const auto last = std::find_if(wave.samples.rbegin(), wave.samples.rend(), loud);
    const double samplesPerSecond = static_cast<double>(wave.sampleRate) * wave.channels;
    return {static_cast<double>(first - wave.samples.begin()) / samplesPerSecond,
            static_cast<double>(last - wave.samples.rbegin()) / samplesPerSecond};
}

TEST_P(VoicePack, HoldsEveryClipAsShortAudibleSpeechInOneFormat) {
    std::optional<int> packRate;
    for (const PackClip& clip : bundledClips(GetParam())) {
        const fs::path file = clipFile(clip.number);
        SCOPED_TRACE(file.string() + " (" + clip.role + ")");
        if (!fs::is_regular_file(file)) {
            ADD_FAILURE() << "missing";
            continue;
        }
        const auto result = readWav(file);
        if (!result.wave) {
            ADD_FAILURE() << result.error;
            continue;
        }
        const PcmWave& wave = *result.wave;

        EXPECT_EQ(wave.channels, 1);
        EXPECT_EQ(wave.bitsPerSample, 16);
        if (!packRate) {
            packRate = wave.sampleRate;
        }
        EXPECT_EQ(wave.sampleRate, *packRate) << "clips of one pack share one rate";

        EXPECT_GT(wave.seconds(), 0.1);
        EXPECT_LT(wave.seconds(), kLongestClip);
        EXPECT_GT(rms(wave), kQuietestRms);
        const auto [leading, trailing] = quietEnds(wave);
        EXPECT_LT(leading, kMostQuietEnd) << "silence before the speech";
        EXPECT_LT(trailing, kMostQuietEnd) << "silence after the speech";
    }
}

// Where a clip meets silence, or the clip before it, its first and last 0.1 ms stay below
// -30 dBFS, so that no clip starts or stops with a click.
constexpr double kEdgeSeconds = 0.0001;
constexpr double kEdgeLevel = 0.0316;
// A clip's last 20 ms lie at least 12 dB below its mean level: the voice dies away rather than
// being cut off. Held to the Japanese pack, whose every word ends in a vowel; English words
// end in consonants as well ("point", "Start!"), and its number words are cut from running
// speech to flow into the next word.
constexpr double kTailSeconds = 0.020;
constexpr double kTailBelowMeanDb = 12.0;

double loudest(std::span<const double> samples) {
    double peak = 0.0;
    for (const double sample : samples) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

double rmsOf(std::span<const double> samples) {
    double sum = 0.0;
    for (const double sample : samples) {
        sum += sample * sample;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

double decibels(double ratio) { return 20.0 * std::log10(ratio); }

TEST_P(VoicePack, StartsAndEndsEveryClipWithoutAClick) {
    const bool dyingAway = std::string(GetParam()) == "ja";
    for (const PackClip& clip : bundledClips(GetParam())) {
        const fs::path file = clipFile(clip.number);
        SCOPED_TRACE(file.string());
        const auto result = readWav(file);
        if (!result.wave || result.wave->channels != 1) {
            ADD_FAILURE() << "not a mono wave: " << result.error;
            continue;
        }
        const std::vector<double>& samples = result.wave->samples;
        const auto edge =
            static_cast<std::size_t>(std::ceil(kEdgeSeconds * result.wave->sampleRate));
        const auto tail = static_cast<std::size_t>(kTailSeconds * result.wave->sampleRate);
        if (samples.size() < 2 * tail) {
            ADD_FAILURE() << "too short to judge its ends";
            continue;
        }
        const std::span<const double> all(samples);
        EXPECT_LT(loudest(all.first(edge)), kEdgeLevel) << "starts loud, with a click";
        EXPECT_LT(loudest(all.last(edge)), kEdgeLevel) << "stops loud, with a click";
        if (dyingAway) {
            const double tailBelowMean = decibels(rmsOf(all)) - decibels(rmsOf(all.last(tail)));
            EXPECT_GE(tailBelowMean, kTailBelowMeanDb) << "the voice is cut off, not ended";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BundledVoices, VoicePack, testing::Values("ja", "en"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace zentavo
