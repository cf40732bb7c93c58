// The harness's own parts, on synthetic data: a decoder that misnames clips or a report reader
// that misreads laps would make every whole-program test meaningless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "clip_decoder.h"
#include "expected_speech.h"
#include "race_report.h"
#include "tone_voice.h"

namespace zentavo::e2e {
namespace {

// The samples of a WAV written by toneWav, in [-1, 1].
std::vector<float> toneSamples(const VoiceFile& file) {
    const auto wav = toneWav(file.frequency, kToneSeconds, kSilenceSeconds);
    std::vector<float> samples((wav.size() - 44) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        std::int16_t value = 0;
        std::memcpy(&value, wav.data() + 44 + 2 * i, sizeof value);
        samples[i] = static_cast<float>(value / 32768.0);
    }
    return samples;
}

const VoiceFile& fileOf(const std::vector<VoiceFile>& voice, const std::string& stem) {
    return *std::find_if(voice.begin(), voice.end(),
                         [&stem](const VoiceFile& file) { return file.stem == stem; });
}

// A stereo S16 stream as the disk audio driver writes it, built up piece by piece.
class RenderedAudio {
  public:
    void silence(double seconds) { mono_.resize(mono_.size() + frames(seconds), 0.0F); }
    // |share| of the clip, as when a new announcement cuts it off.
    void clip(const std::vector<float>& samples, double share = 1.0) {
        const auto count = static_cast<std::size_t>(static_cast<double>(samples.size()) * share);
        mono_.insert(mono_.end(), samples.begin(), samples.begin() + static_cast<long>(count));
    }
    // Two clips sounding together, as two players at once.
    void mixed(const std::vector<float>& first, const std::vector<float>& second) {
        for (std::size_t i = 0; i < std::min(first.size(), second.size()); ++i) {
            mono_.push_back(first[i] + second[i]);
        }
    }
    std::filesystem::path write(const std::filesystem::path& path) const {
        std::ofstream out(path, std::ios::binary);
        for (const float sample : mono_) {
            const auto value = static_cast<std::int16_t>(sample * 32767);
            out.write(reinterpret_cast<const char*>(&value), sizeof value);
            out.write(reinterpret_cast<const char*>(&value), sizeof value);
        }
        return path;
    }

  private:
    static std::size_t frames(double seconds) { return static_cast<std::size_t>(seconds * 44100); }
    std::vector<float> mono_;
};

std::filesystem::path scratchFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("zentavo-e2e-" + std::to_string(::getpid()) + "-" + name);
}

TEST(ToneVoice, GivesEveryCatalogueClipAToneOfItsOwn) {
    const auto voice = planVoice({{"073", ClipKind::Missing}}, {"075-2"});
    EXPECT_EQ(voice.size(), catalogueClips().size() + 1);
    EXPECT_EQ(fileOf(voice, "073").kind, ClipKind::Missing);
    EXPECT_EQ(fileOf(voice, "075-2").kind, ClipKind::Tone);
    std::vector<double> frequencies;
    frequencies.reserve(voice.size());
    for (const auto& file : voice) {
        frequencies.push_back(file.frequency);
    }
    std::sort(frequencies.begin(), frequencies.end());
    EXPECT_EQ(std::adjacent_find(frequencies.begin(), frequencies.end()), frequencies.end());
    EXPECT_EQ(parseManifest(manifestText(voice)).size(), voice.size());
    EXPECT_EQ(parseManifest(manifestText(voice))[10].frequency, voice[10].frequency);
}

TEST(ClipDecoder, NamesClipsPlayedBackToBackCutOffAndMixed) {
    const auto voice = planVoice({}, {"075-2"});
    RenderedAudio audio;
    audio.silence(0.5);
    for (const auto* stem : {"090", "077"}) {
        audio.clip(toneSamples(fileOf(voice, stem)));
        audio.silence(0.2);
    }
    // A chain of slots: each clip's own trailing silence keeps equal neighbours apart.
    for (const auto* stem : {"011", "075-2", "011", "011", "073", "115", "072"}) {
        audio.clip(toneSamples(fileOf(voice, stem)));
    }
    audio.clip(toneSamples(fileOf(voice, "012")), 0.3);  // cut off by the next lap
    audio.silence(0.001);
    audio.clip(toneSamples(fileOf(voice, "010")), 0.1);  // too short to name: left out
    audio.silence(0.3);
    audio.mixed(toneSamples(fileOf(voice, "030")), toneSamples(fileOf(voice, "099")));
    audio.silence(0.3);
    // Laps faster than their announcements: each cuts the clip before it off without a pause.
    audio.clip(toneSamples(fileOf(voice, "056")), 0.4);
    audio.clip(toneSamples(fileOf(voice, "049")), 0.4);
    audio.clip(toneSamples(fileOf(voice, "048")));
    audio.clip(toneSamples(fileOf(voice, "075")));
    audio.silence(0.3);

    const auto raw = audio.write(scratchFile("decoder.raw"));
    const auto heard = decodeClips(readRawMono(raw, RawFormat{}), 44100, voice);
    std::filesystem::remove(raw);
    EXPECT_EQ(joinStems(heard), "090 077 011 075-2 011 011 073 115 072 012 ? 056 049 048 075");
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.front().start, 0.5, 0.005);
    EXPECT_NEAR(heard.front().duration, kToneSeconds, 0.01);
}

TEST(RaceReport, ReadsLapLinesInEitherForm) {
    const std::string banner =
        "------------------------------------------------\r\n"
        "--Zentavo Ver.2.2 Lap Time Measurement SYSTEM---\r\n"
        "------------------------------Zentavo Project---\r\n"
        "Circuit:Ossanby RC Circuit\r\n"
        "Driver :Marvask, 太郎\r\n"
        "Date   :2026/12/22  02:10:00\r\n"
        "------------------------------------------------\r\n";
    const auto report =
        parseReport(banner + "1             2.34\r\n2             13\r\n" + "312.5\r\n");
    EXPECT_TRUE(report.faults.empty()) << report.faults.front();
    EXPECT_EQ(report.driverName, "Marvask, 太郎");
    ASSERT_EQ(report.laps.size(), 3U);
    EXPECT_EQ(report.laps[1].lapTime, "13");
    EXPECT_EQ(report.laps[2].lapNumber, "3");
    EXPECT_EQ(report.laps[2].lapTime, "12.5");

    EXPECT_TRUE(compareWithPresses(report, {10.0, 12.4, 25.35, 37.9}, 0.15).empty());
    EXPECT_EQ(compareWithPresses(report, {10.0, 12.4, 25.6, 38.1}, 0.15).size(), 1U);
    EXPECT_EQ(compareWithPresses(report, {10.0, 12.4}, 0.15).size(), 1U);
}

TEST(RaceReport, FindsFaultsOfTheFormat) {
    const std::string lines[] = {"", "--Zentavo Ver.2.2 Lap Time Measurement SYSTEM---\r\n",
                                 "------------------------------------------------\n"};
    for (const auto& text : lines) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseReport(text).faults.empty());
    }
}

TEST(ExpectedSpeech, FollowsTheRunThroughGreetingStartLapsAndMissingClips) {
    const SpeechSettings simple{kSimple, true, 15, 480};
    const auto full = planVoice({}, {});
    EXPECT_EQ(expectedSpeech(simple, {"2.34", "10"}, full),
              (std::vector<std::string>{"090", "077", "011", "075", "012", "073", "013", "014",
                                        "072", "012", "075", "030", "072"}));

    // 075 opens as its second alternate; 073 has none, so the announcement stops there; the
    // start call does not open and single clips try no alternates.
    const auto broken = planVoice({{"075", ClipKind::Missing},
                                   {"073", ClipKind::Garbage},
                                   {"077", ClipKind::Empty},
                                   {"078", ClipKind::Missing}},
                                  {"075-2", "078-1"});
    EXPECT_EQ(expectedSpeech(simple, {"2.34"}, broken),
              (std::vector<std::string>{"090", "011", "075-2", "012"}));

    const SpeechSettings silent{kSilent, true, 15, 3};
    EXPECT_EQ(expectedSpeech(silent, {"1.5", "3.5", "1.2"}, full),
              (std::vector<std::string>{"078", "078"}));
    EXPECT_THROW(expectedSpeech(silent, {"2.9"}, full), std::runtime_error);
    EXPECT_THROW(expectedSpeech({kSimple, true, 15, 3}, {"3.5"}, full), std::runtime_error);
}

std::string joinedStems(const std::vector<std::string>& stems) {
    std::string text;
    for (const std::string& stem : stems) {
        text += (text.empty() ? "" : " ") + stem;
    }
    return text;
}

// The race of the calls case: the marks inside the announcements of laps 2 and 4 follow them,
// the finish call follows the last lap's; a mark on the edge of an announcement cannot be told.
TEST(ExpectedSpeech, PlacesTheCallsByTheirRules) {
    const SpeechSettings settings{kSimple, true, 15, 35};
    const CallSpeech calls{true, true, true, {30, 10}};
    const auto voice = planVoice({}, {"120", "126", "127", "202", "204", "210"});
    EXPECT_EQ(
        joinedStems(expectedSpeech(settings, {"3", "1.6", "10.4", "9.65", "11.35"}, voice, calls)),
        "090 077 011 075 013 072 202 075 011 073 016 010 072 120 126 013 075 210 073 014 "
        "010 072 204 075 019 073 016 015 072 127 015 075 030 011 073 013 015 072 078");
    // A mark between announcements sounds at once.
    EXPECT_EQ(
        joinedStems(expectedSpeech(settings, {"3", "4", "20", "10"}, voice, calls)),
        "090 077 011 075 013 072 126 202 075 204 072 127 013 075 031 072 204 075 210 072 078");
    EXPECT_THROW(expectedSpeech(settings, {"3", "1.95"}, voice, calls), std::runtime_error);
}

}  // namespace
}  // namespace zentavo::e2e
