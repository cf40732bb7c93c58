// Measures how well a speech recogniser understands a voice pack as the program plays it:
// random lap announcements are built by the core's announcement rules, their clips chained with
// the silence the sequence player leaves between clips, and pocketsphinx (US English model,
// constrained to a grammar of announcements) reads each one back. Prints the exact matches,
// the word errors and the confusions; with --clips, every number clip is read alone instead.
// With --calls, the announcements say whole numbers with the pack's whole-number words, some end
// with the best-lap call and some are followed by a time-remaining call.
//
// Run with --help for the options. Exit status: 0 when the figures meet what --require-exact
// or --require-clips ask (or nothing is asked), 1 when they fall short, 2 on any error.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/wav_reader.h"
#include "voice/announcement.h"
#include "voice/clip_catalogue.h"
#include "voice/clip_names.h"
#include "voice/recognition_score.h"

namespace zentavo::test {
namespace {

namespace fs = std::filesystem;

// The silence between two clips of an announcement, in frames of the audio device
// (44,100 Hz): none, since the audio engine starts each clip on the frame after the last one
// of the clip before.
constexpr int kPlayerGapFrames = 0;
constexpr int kDeviceRate = 44100;
// pocketsphinx's US English model is trained on 16 kHz speech.
constexpr int kRecogniserRate = 16000;
// Silence (or noise) around each utterance, so that the recogniser hears where speech starts.
constexpr double kPaddingSeconds = 0.3;
constexpr int kFirstLap = 1;
constexpr int kLastLap = 150;
constexpr int kFirstHundredths = 300;
constexpr int kLastHundredths = 9999;
// A short lap, for the share of announcements that the next lap would cut off.
constexpr double kShortLapSeconds = 4.0;

struct Options {
    fs::path voice;
    fs::path words;
    int count = 200;
    std::uint64_t seed = 1;
    std::optional<double> noiseDbfs;
    // Noise at a signal-to-noise ratio against the speech's RMS level: white, pink or motor.
    std::string noiseKind;
    std::optional<double> snrDb;
    bool calls = false;
    bool wholeNumbers = false;
    bool wholeClips = false;
    int gapFrames = kPlayerGapFrames;
    int jobs = 0;
    bool clips = false;
    bool lengthOnly = false;
    bool shortLaps = false;
    std::optional<double> requireExact;
    std::optional<int> requireClips;
    fs::path model = "/usr/share/pocketsphinx/model/en-us/en-us";
    fs::path dictionary = "/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict";
    std::optional<fs::path> keep;
    bool verbose = false;
};

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

void printUsage(std::ostream& out) {
    out << "usage: voice_recognition --voice DIR [--words TABLE] [options]\n"
           "  --voice DIR           the voice pack: NNN.wav for every clip\n"
           "  --words TABLE         the pack's word table (clip number, TAB, words)\n"
           "  --count N             announcements to build (default 200)\n"
           "  --seed S              seed of the random laps and times, and of the noise "
           "(default 1)\n"
           "  --noise-dbfs X        mix in white noise of this RMS level (dB below full scale)\n"
           "  --noise KIND --snr-db X  mix in white, pink or motor noise (harmonics sweeping\n"
           "                        300-900 Hz plus hiss) X dB below the speech's RMS level\n"
           "  --calls               whole-number words, best-lap endings and time-remaining calls\n"
           "  --whole-numbers       whole-number words alone, without the calls\n"
           "  --whole-clips         read every whole-number clip (200-299) alone\n"
           "  --gap-frames G        silence between clips in frames at 44,100 Hz (default "
        << kPlayerGapFrames
        << ")\n"
           "  --jobs J              recogniser processes side by side (default: one per core)\n"
           "  --clips               read every number clip alone instead of announcements\n"
           "  --length-only         print the mean announcement length, recognise nothing\n"
           "  --short-laps          laps of 3 to 5 s one after another: how many announcements\n"
           "                        the next lap cuts, full and with the short form\n"
           "  --require-exact P     exit 1 unless at least P % of announcements are exact\n"
           "  --require-clips K     exit 1 unless at least K number clips are understood\n"
           "  --model DIR --dict F  the recogniser's acoustic model and pronunciations\n"
           "  --keep DIR            keep the utterances, grammar and results in DIR\n"
           "  --verbose             list every utterance misheard\n";
}

template <typename Number>
Number parseNumber(std::string_view option, std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        fail(std::string(option) + ": '" + std::string(text) + "' is not a number");
    }
    return value;
}

std::optional<Options> parseOptions(int argc, char** argv) {
    Options options;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        const auto value = [&]() -> std::string_view {
            if (i + 1 >= arguments.size()) {
                fail(std::string(option) + " needs a value");
            }
            return arguments[++i];
        };
        if (option == "--help") {
            printUsage(std::cout);
            return std::nullopt;
        } else if (option == "--voice") {
            options.voice = value();
        } else if (option == "--words") {
            options.words = value();
        } else if (option == "--count") {
            options.count = parseNumber<int>(option, value());
        } else if (option == "--seed") {
            options.seed = parseNumber<std::uint64_t>(option, value());
        } else if (option == "--noise-dbfs") {
            options.noiseDbfs = parseNumber<double>(option, value());
        } else if (option == "--gap-frames") {
            options.gapFrames = parseNumber<int>(option, value());
        } else if (option == "--jobs") {
            options.jobs = parseNumber<int>(option, value());
        } else if (option == "--noise") {
            options.noiseKind = value();
        } else if (option == "--snr-db") {
            options.snrDb = parseNumber<double>(option, value());
        } else if (option == "--calls") {
            options.calls = true;
            options.wholeNumbers = true;
        } else if (option == "--whole-numbers") {
            options.wholeNumbers = true;
        } else if (option == "--whole-clips") {
            options.clips = true;
            options.wholeClips = true;
        } else if (option == "--clips") {
            options.clips = true;
        } else if (option == "--length-only") {
            options.lengthOnly = true;
        } else if (option == "--short-laps") {
            options.shortLaps = true;
        } else if (option == "--require-exact") {
            options.requireExact = parseNumber<double>(option, value());
        } else if (option == "--require-clips") {
            options.requireClips = parseNumber<int>(option, value());
        } else if (option == "--model") {
            options.model = value();
        } else if (option == "--dict") {
            options.dictionary = value();
        } else if (option == "--keep") {
            options.keep = fs::path(value());
        } else if (option == "--verbose") {
            options.verbose = true;
        } else {
            fail("unknown option " + std::string(option) + " (see --help)");
        }
    }
    if (options.voice.empty()) {
        fail("--voice is needed (see --help)");
    }
    if (options.words.empty() && !options.lengthOnly && !options.shortLaps) {
        fail("--words is needed unless --length-only is given");
    }
    if (options.count < 1 || options.gapFrames < 0 || options.jobs < 0) {
        fail("--count must be at least 1, --gap-frames and --jobs not negative");
    }
    if (options.noiseDbfs && *options.noiseDbfs > 0.0) {
        fail("--noise-dbfs is a level below full scale: 0 or negative");
    }
    if (options.noiseKind.empty() != !options.snrDb ||
        (!options.noiseKind.empty() && options.noiseKind != "white" &&
         options.noiseKind != "pink" && options.noiseKind != "motor")) {
        fail("--noise white|pink|motor and --snr-db go together");
    }
    if (options.noiseDbfs && options.snrDb) {
        fail("--noise-dbfs and --snr-db cannot be given together");
    }
    return options;
}

// ---- Processes -------------------------------------------------------------------------------

pid_t spawn(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& argument : command) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        fail("cannot start " + command.front() + " (scripts/setup installs it)");
    }
    return pid;
}

void awaitSuccess(pid_t pid, const std::string& what) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            fail("lost " + what);
        }
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fail(what + " failed");
    }
}

// A folder of its own under the temporary folder (or the one asked for), removed at the end
// unless kept.
class WorkFolder {
  public:
    explicit WorkFolder(const std::optional<fs::path>& keep) : keep_(keep.has_value()) {
        if (keep) {
            path_ = *keep;
            fs::create_directories(path_);
            return;
        }
        std::string pattern = (fs::temp_directory_path() / "voice_recognition.XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            fail("cannot make a temporary folder");
        }
        path_ = pattern;
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    ~WorkFolder() {
        if (!keep_) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
    bool keep_;
};

// ---- Audio -----------------------------------------------------------------------------------

using Samples = std::vector<double>;  // mono, scaled to [-1, 1)

struct Clip {
    Samples samples;     // at the recogniser's rate
    double seconds = 0;  // length in the pack, at the pack's own rate
};

// Brings a clip to the recogniser's rate with sox, without dither, so that runs repeat.
Clip loadClip(const fs::path& file, const fs::path& work) {
    const auto original = readWav(file);
    if (!original.wave) {
        fail(file.string() + ": " + original.error);
    }
    if (original.wave->channels != 1) {
        fail(file.string() + ": not mono");
    }
    const fs::path resampled = work / ("clip_" + file.stem().string() + ".wav");
    awaitSuccess(spawn({"sox", "-R", "-D", "-V1", file.string(), "-b", "16", "-e", "signed-integer",
                        "-r", std::to_string(kRecogniserRate), resampled.string()}),
                 "sox resampling " + file.string());
    auto converted = readWav(resampled);
    if (!converted.wave || converted.wave->sampleRate != kRecogniserRate) {
        fail(resampled.string() + ": sox gave no 16 kHz wave");
    }
    return {std::move(converted.wave->samples), original.wave->seconds()};
}

void writeWave(const fs::path& file, const Samples& samples) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    put(36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRecogniserRate, 4);
    put(kRecogniserRate * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(dataBytes, 4);
    for (const double sample : samples) {
        const double scaled = std::clamp(std::round(sample * 32768.0), -32768.0, 32767.0);
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled)), 2);
    }
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        fail("cannot write " + file.string());
    }
}

// Gaussian white noise of the given RMS level added to every sample; its own generator per
// utterance, so that an utterance's noise does not depend on which others are built.
void addNoise(Samples& samples, double dbfs, std::uint64_t seed) {
    std::mt19937_64 generator(seed);
    const double rms = std::pow(10.0, dbfs / 20.0);
    const auto uniform = [&generator] {
        return (static_cast<double>(generator() >> 11) + 0.5) * 0x1.0p-53;  // (0, 1)
    };
    for (std::size_t i = 0; i < samples.size(); i += 2) {
        // Box-Muller: two independent normal values from two uniform ones.
        const double radius = rms * std::sqrt(-2.0 * std::log(uniform()));
        const double angle = 2.0 * std::numbers::pi * uniform();
        samples[i] += radius * std::cos(angle);
        if (i + 1 < samples.size()) {
            samples[i + 1] += radius * std::sin(angle);
        }
    }
}

// Uniform draws in (0, 1) and normal ones, from the generator's standard output sequence.
class NoiseSource {
  public:
    explicit NoiseSource(std::uint64_t seed) : generator_(seed) {}
    double uniform() { return (static_cast<double>(generator_() >> 11) + 0.5) * 0x1.0p-53; }
    double normal() {
        return std::sqrt(-2.0 * std::log(uniform())) * std::cos(2.0 * std::numbers::pi * uniform());
    }

  private:
    std::mt19937_64 generator_;
};

// Noise of unit RMS level, |count| samples at the recogniser's rate.
Samples whiteNoise(NoiseSource& source, std::size_t count) {
    Samples noise(count);
    for (double& sample : noise) {
        sample = source.normal();
    }
    return noise;
}

// White noise through a filter falling 3 dB an octave (Paul Kellet's economy pink filter).
Samples pinkNoise(NoiseSource& source, std::size_t count) {
    Samples noise(count);
    double b0 = 0, b1 = 0, b2 = 0;
    for (double& sample : noise) {
        const double white = source.normal();
        b0 = 0.99765 * b0 + white * 0.0990460;
        b1 = 0.96300 * b1 + white * 0.2965164;
        b2 = 0.57000 * b2 + white * 1.0526913;
        sample = b0 + b1 + b2 + white * 0.1848;
    }
    return noise;
}

// An engine revving up and down: a harmonic series whose fundamental sweeps between 300 and
// 900 Hz (a rise and fall every 1.5 to 3 s, from a random point of it), harmonics at 1/k, and a
// hiss of white noise 10 dB below them.
Samples motorNoise(NoiseSource& source, std::size_t count) {
    constexpr double kLow = 300.0, kHigh = 900.0;
    constexpr int kHarmonics = 6;
    const double sweepSeconds = 1.5 + 1.5 * source.uniform();
    double sweepPhase = 2.0 * std::numbers::pi * source.uniform();
    double phase = 0;
    const double hiss = std::pow(10.0, -10.0 / 20.0);
    Samples noise(count);
    for (double& sample : noise) {
        const double fundamental = kLow + (kHigh - kLow) * 0.5 * (1.0 - std::cos(sweepPhase));
        sweepPhase += 2.0 * std::numbers::pi / (sweepSeconds * kRecogniserRate);
        phase += 2.0 * std::numbers::pi * fundamental / kRecogniserRate;
        double value = 0;
        for (int k = 1; k <= kHarmonics; ++k) {
            value += std::sin(k * phase) / k;
        }
        sample = value + hiss * source.normal();
    }
    return noise;
}

double rmsOf(const Samples& samples, std::size_t first, std::size_t last) {
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) {
        sum += samples[i] * samples[i];
    }
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

// Noise of |kind| mixed in |snrDb| below the RMS level of the speech (the samples between the
// paddings).
void addNoiseAtSnr(Samples& samples, std::size_t padding, const std::string& kind, double snrDb,
                   std::uint64_t seed) {
    NoiseSource source(seed);
    Samples noise = kind == "pink"    ? pinkNoise(source, samples.size())
                    : kind == "motor" ? motorNoise(source, samples.size())
                                      : whiteNoise(source, samples.size());
    const double speech = rmsOf(samples, padding, samples.size() - padding);
    const double noiseRms = rmsOf(noise, 0, noise.size());
    if (noiseRms <= 0.0) {
        return;
    }
    const double gain = speech / noiseRms * std::pow(10.0, -snrDb / 20.0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] += gain * noise[i];
    }
}

// ---- What is said ----------------------------------------------------------------------------

// The words of every clip of a word table.
std::map<int, Words> readWordTable(const fs::path& table) {
    std::ifstream in(table);
    if (!in) {
        fail("cannot read the word table " + table.string());
    }
    std::map<int, Words> words;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 4 && line[3] == '\t' && line[0] != '#') {
            const int number = parseNumber<int>("word table", std::string_view(line).substr(0, 3));
            words[number] = splitWords(line.substr(4));
        }
    }
    return words;
}

int clipNumber(const ClipName& clip) {
    return parseNumber<int>("clip name", std::string_view(clip).substr(1));
}

struct Utterance {
    std::string id;
    std::string description;  // what it is, for the list of misheard ones
    std::vector<int> clips;
};

// Draws an integer in [low, high] from the generator's standard output sequence, the same on
// every platform (the standard library's distributions are not).
int draw(std::mt19937_64& generator, int low, int high) {
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % span;
    std::uint64_t value = 0;
    do {
        value = generator();
    } while (value >= limit);
    return low + static_cast<int>(value % span);
}

// The whole-number clips that the pack holds.
WholeNumberClips wholeNumbersIn(const fs::path& voice) {
    WholeNumberClips clips;
    for (int value = 0; value < kWholeNumberCount; ++value) {
        if (fs::is_regular_file(clipPath(voice.string(), clipName(wholeNumberClip(value))))) {
            clips.set(static_cast<std::size_t>(value));
        }
    }
    return clips;
}

// One in this many announcements ends with the best-lap call; as many are followed by a
// time-remaining call (which follows the announcement at once).
constexpr int kCallEvery = 4;

// Random laps of the Simple style with the lap number called, as the announcer builds them.
// With |calls|, drawn after the lap and time of each: whether it is a best lap, then whether a
// mark follows and which.
std::vector<Utterance> randomAnnouncements(int count, std::uint64_t seed, bool calls,
                                           const WholeNumberClips& wholeNumbers) {
    // Without whole numbers in |wholeNumbers|, the digit rule.
    std::mt19937_64 generator(seed);
    std::vector<Utterance> utterances;
    const auto marks = timeMarks();
    for (int i = 0; i < count; ++i) {
        const int lap = draw(generator, kFirstLap, kLastLap);
        const int hundredths = draw(generator, kFirstHundredths, kLastHundredths);
        const float lapTime = static_cast<float>(hundredths) / 100.0F;
        CallOptions options;
        int markClip = 0;
        options.wholeNumbers = wholeNumbers;
        if (calls) {
            options.bestLap = draw(generator, 1, kCallEvery) == 1;
            if (draw(generator, 1, kCallEvery) == 1) {
                markClip = marks[static_cast<std::size_t>(
                                     draw(generator, 0, static_cast<int>(marks.size()) - 1))]
                               .clip;
            }
        }
        const LapAnnouncement announcement =
            buildLapAnnouncement(kSimple, lap, lapTime, true, 0.0F, 0.0, options);
        if (announcement.kind != LapAnnouncement::Kind::Sequence) {
            fail("the Simple style announced no sequence");
        }
        Utterance utterance;
        char id[16];
        std::snprintf(id, sizeof id, "a%04d", i + 1);
        utterance.id = id;
        std::ostringstream description;
        description << "lap " << lap << ", " << hundredths / 100 << "." << hundredths / 10 % 10
                    << hundredths % 10 << " s";
        if (options.bestLap) {
            description << ", best";
        }
        if (markClip != 0) {
            description << ", call " << markClip;
        }
        utterance.description = description.str();
        for (int entry = 0; entry <= announcement.last; ++entry) {
            utterance.clips.push_back(clipNumber(announcement.sequence.at(entry)));
        }
        if (markClip != 0) {
            utterance.clips.push_back(markClip);
        }
        utterances.push_back(std::move(utterance));
    }
    return utterances;
}

std::vector<int> numberClips() {
    std::vector<int> numbers;
    for (const CatalogueClip& clip : completeVoiceClips()) {
        if (clip.role == ClipRole::UnitsDigit || clip.role == ClipRole::TensDigit ||
            clip.role == ClipRole::HundredsDigit) {
            numbers.push_back(clip.number);
        }
    }
    return numbers;
}

std::vector<int> wholeNumberClips() {
    std::vector<int> numbers;
    numbers.reserve(kWholeNumberCount);
    for (int value = 0; value < kWholeNumberCount; ++value) {
        numbers.push_back(wholeNumberClip(value));
    }
    return numbers;
}

std::vector<Utterance> isolatedNumberClips(bool whole) {
    std::vector<Utterance> utterances;
    for (const int number : whole ? wholeNumberClips() : numberClips()) {
        char id[16];
        std::snprintf(id, sizeof id, "c%03d", number);
        utterances.push_back({id, "clip " + std::string(id + 1), {number}});
    }
    return utterances;
}

const Words& wordsOf(const std::map<int, Words>& table, int clip) {
    const auto found = table.find(clip);
    if (found == table.end() || found->second.empty()) {
        fail("the word table has no words for clip " + std::to_string(clip));
    }
    return found->second;
}

// ---- The recogniser --------------------------------------------------------------------------

std::string alternatives(const std::map<int, Words>& table, int first, int last) {
    std::string text;
    for (int clip = first; clip <= last; ++clip) {
        text += (text.empty() ? "" : " | ") + joinWords(wordsOf(table, clip));
    }
    return text;
}

// The announcements the rules can build for the Simple style with the lap number called: a
// number of one to three clips, the lap word, the whole seconds, optionally the point and two
// decimal digits, the closing word. With --clips, any one number clip.
// With whole numbers, a number is the hundreds word and a whole number, or either alone, and
// the closing word may be followed by the best-lap call and then a time-remaining call.
std::string grammar(const std::map<int, Words>& table, const Options& options) {
    const bool clips = options.clips;
    std::ostringstream text;
    text << "#JSGF V1.0;\ngrammar announcement;\n"
         << "<units> = " << alternatives(table, 10, 19) << ";\n"
         << "<tens> = " << alternatives(table, 30, 38) << ";\n"
         << "<hundreds> = " << alternatives(table, 48, 56) << ";\n";
    const int firstMark = timeMarks().front().clip;
    const int lastMark = timeMarks().back().clip;
    if (options.wholeNumbers || options.wholeClips) {
        text << "<whole> = "
             << alternatives(table, wholeNumberClip(0), wholeNumberClip(kWholeNumberCount - 1))
             << ";\n"
             << "<mark> = " << alternatives(table, firstMark, lastMark) << ";\n";
    }
    if (options.wholeClips) {
        text << "public <clip> = <whole>;\n";
    } else if (options.wholeNumbers) {
        text << "<number> = <hundreds> [<whole>] | <whole>;\n"
             << "public <announcement> = <number> " << joinWords(wordsOf(table, 75))
             << " <number> [" << joinWords(wordsOf(table, 73)) << " <units> <units>] "
             << joinWords(wordsOf(table, 72)) << " [" << joinWords(wordsOf(table, kBestLapClip))
             << "] [<mark>];\n";
    } else if (clips) {
        text << "public <clip> = <units> | <tens> | <hundreds>;\n";
    } else {
        text << "<number> = <hundreds> [<tens>] [<units>] | <tens> [<units>] | <units>;\n"
             << "public <announcement> = <number> " << joinWords(wordsOf(table, 75))
             << " <number> [" << joinWords(wordsOf(table, 73)) << " <units> <units>] "
             << joinWords(wordsOf(table, 72)) << ";\n";
    }
    return text.str();
}

// The model dictionary's entries ("word" and its variants "word(2)", …) of the words used.
std::string dictionary(const fs::path& modelDictionary, const std::set<std::string>& words) {
    std::ifstream in(modelDictionary);
    if (!in) {
        fail("cannot read the recogniser's dictionary " + modelDictionary.string());
    }
    std::string entries;
    std::set<std::string> found;
    std::string line;
    while (std::getline(in, line)) {
        const std::string head = line.substr(0, line.find(' '));
        const std::string word = head.substr(0, head.find('('));
        if (words.contains(word)) {
            entries += line + "\n";
            found.insert(word);
        }
    }
    for (const std::string& word : words) {
        if (!found.contains(word)) {
            fail("the recogniser's dictionary has no word '" + word + "'");
        }
    }
    return entries;
}

void writeText(const fs::path& file, const std::string& text) {
    std::ofstream out(file);
    out << text;
    if (!out) {
        fail("cannot write " + file.string());
    }
}

// Runs one pocketsphinx_batch per job over its share of the utterances (every J-th), all side
// by side, and gives what each utterance was heard as.
std::map<std::string, Words> recognise(const Options& options, const fs::path& work,
                                       const std::vector<Utterance>& utterances, int jobs) {
    std::vector<std::pair<pid_t, fs::path>> running;
    for (int job = 0; job < jobs; ++job) {
        std::string list;
        for (std::size_t i = job; i < utterances.size(); i += jobs) {
            list += utterances[i].id + "\n";
        }
        const fs::path control = work / ("job" + std::to_string(job) + ".ctl");
        const fs::path heard = work / ("job" + std::to_string(job) + ".hyp");
        writeText(control, list);
        const pid_t pid = spawn({"pocketsphinx_batch",
                                 "-hmm",
                                 options.model.string(),
                                 "-dict",
                                 (work / "words.dict").string(),
                                 "-jsgf",
                                 (work / "grammar.jsgf").string(),
                                 "-ctl",
                                 control.string(),
                                 "-cepdir",
                                 (work / "utterances").string(),
                                 "-cepext",
                                 ".wav",
                                 "-adcin",
                                 "yes",
                                 "-adchdr",
                                 "44",
                                 "-samprate",
                                 std::to_string(kRecogniserRate),
                                 "-hyp",
                                 heard.string(),
                                 "-logfn",
                                 (work / ("job" + std::to_string(job) + ".log")).string()});
        running.emplace_back(pid, heard);
    }
    std::map<std::string, Words> results;
    for (const auto& [pid, heard] : running) {
        awaitSuccess(pid, "pocketsphinx_batch (its log is kept with --keep)");
        std::ifstream in(heard);
        std::string line;
        // Each line: the words heard, then "(id score)".
        while (std::getline(in, line)) {
            const auto open = line.rfind('(');
            if (open == std::string::npos) {
                continue;
            }
            const std::string tail = line.substr(open + 1);
            results[tail.substr(0, tail.find(' '))] = splitWords(line.substr(0, open));
        }
    }
    return results;
}

// ---- Putting it together ---------------------------------------------------------------------

struct Built {
    std::vector<Samples> samples;
    double meanSeconds = 0;  // mean length of the chained clips with their gaps, no padding
    double longestSeconds = 0;
    int longerThanShortLap = 0;  // announcements that a lap of kShortLapSeconds would cut
};

Built buildUtterances(const Options& options, const fs::path& work,
                      const std::vector<Utterance>& utterances) {
    // The seed of each utterance's noise.
    const auto noiseSeed = [&options](std::size_t i) { return options.seed * 1'000'003 + i; };
    std::map<int, Clip> clips;
    for (const Utterance& utterance : utterances) {
        for (const int number : utterance.clips) {
            if (!clips.contains(number)) {
                clips[number] = loadClip(clipPath(options.voice.string(), clipName(number)), work);
            }
        }
    }
    const auto gapSamples = static_cast<std::size_t>(
        std::lround(static_cast<double>(options.gapFrames) * kRecogniserRate / kDeviceRate));
    const auto padding = static_cast<std::size_t>(kPaddingSeconds * kRecogniserRate);
    Built built;
    double totalSeconds = 0;
    for (std::size_t i = 0; i < utterances.size(); ++i) {
        const double secondsBefore = totalSeconds;
        Samples samples(padding, 0.0);
        for (std::size_t c = 0; c < utterances[i].clips.size(); ++c) {
            const Clip& clip = clips.at(utterances[i].clips[c]);
            if (c > 0) {
                samples.insert(samples.end(), gapSamples, 0.0);
                totalSeconds += static_cast<double>(options.gapFrames) / kDeviceRate;
            }
            samples.insert(samples.end(), clip.samples.begin(), clip.samples.end());
            totalSeconds += clip.seconds;
        }
        samples.insert(samples.end(), padding, 0.0);
        const double seconds = totalSeconds - secondsBefore;
        built.longestSeconds = std::max(built.longestSeconds, seconds);
        built.longerThanShortLap += seconds > kShortLapSeconds ? 1 : 0;
        if (options.noiseDbfs) {
            addNoise(samples, *options.noiseDbfs, noiseSeed(i));
        }
        if (options.snrDb) {
            addNoiseAtSnr(samples, padding, options.noiseKind, *options.snrDb, noiseSeed(i));
        }
        built.samples.push_back(std::move(samples));
    }
    built.meanSeconds = totalSeconds / static_cast<double>(utterances.size());
    return built;
}

Words saidWords(const std::map<int, Words>& table, const Utterance& utterance) {
    Words said;
    for (const int clip : utterance.clips) {
        const Words& words = wordsOf(table, clip);
        said.insert(said.end(), words.begin(), words.end());
    }
    return said;
}

// Laps of 3.00 to 5.00 s one after another (numbered 1 to 150 and again), each announced as the
// announcer would (with the whole-number words given): how many announcements the next lap cuts
// off, always in full and with the short form for a lap shorter than its full announcement.
int runShortLaps(const Options& options) {
    const WholeNumberClips wholeNumbers =
        options.wholeNumbers ? wholeNumbersIn(options.voice) : WholeNumberClips{};
    std::map<int, double> lengths;
    const auto clipSeconds = [&options, &lengths](const ClipName& clip) {
        const int number = clipNumber(clip);
        if (!lengths.contains(number)) {
            const auto wave = readWav(clipPath(options.voice.string(), clip));
            if (!wave.wave) {
                fail(clipPath(options.voice.string(), clip) + ": " + wave.error);
            }
            lengths[number] = wave.wave->seconds();
        }
        return lengths.at(number);
    };
    constexpr int kShortestLap = 300;
    constexpr int kLongestLap = 500;
    std::mt19937_64 generator(options.seed);
    std::vector<float> laps;
    for (int i = 0; i <= options.count; ++i) {
        laps.push_back(static_cast<float>(draw(generator, kShortestLap, kLongestLap)) / 100.0F);
    }
    int cutFull = 0;
    int cutShort = 0;
    int saidShort = 0;
    double fullSeconds = 0;
    double chosenSeconds = 0;
    for (int i = 0; i < options.count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        CallOptions calls;
        calls.wholeNumbers = wholeNumbers;
        const LapAnnouncement full =
            buildLapAnnouncement(kSimple, i % kLastLap + 1, laps[index], true, 0.0F, 0.0, calls);
        const double fullLength = announcementSeconds(full, clipSeconds);
        calls.shortForm = saysShortForm(laps[index], fullLength);
        const LapAnnouncement chosen =
            buildLapAnnouncement(kSimple, i % kLastLap + 1, laps[index], true, 0.0F, 0.0, calls);
        const double chosenLength = announcementSeconds(chosen, clipSeconds);
        const double next = laps[index + 1];
        cutFull += fullLength > next ? 1 : 0;
        cutShort += chosenLength > next ? 1 : 0;
        saidShort += calls.shortForm ? 1 : 0;
        fullSeconds += fullLength;
        chosenSeconds += chosenLength;
    }
    std::printf(
        "%d laps of 3-5 s: full announcements %.3f s on average, %d cut by the next lap;\n"
        "with the short form (%d said short) %.3f s, %d cut\n",
        options.count, fullSeconds / options.count, cutFull, saidShort,
        chosenSeconds / options.count, cutShort);
    return 0;
}

int run(const Options& options) {
    if (options.shortLaps) {
        return runShortLaps(options);
    }
    const std::vector<Utterance> utterances =
        options.clips ? isolatedNumberClips(options.wholeClips)
                      : randomAnnouncements(options.count, options.seed, options.calls,
                                            options.wholeNumbers ? wholeNumbersIn(options.voice)
                                                                 : WholeNumberClips{});
    const WorkFolder work(options.keep);
    const Built built = buildUtterances(options, work.path(), utterances);

    std::cout << "voice " << options.voice.string() << ": ";
    if (options.clips) {
        std::cout << utterances.size() << (options.wholeClips ? " whole-number" : " number")
                  << " clips, each alone";
    } else {
        std::cout << utterances.size() << " announcements of seed " << options.seed << ", clips "
                  << options.gapFrames << " frames (at " << kDeviceRate << " Hz) apart";
        if (options.calls) {
            std::cout << ", with the calls";
        } else if (options.wholeNumbers) {
            std::cout << ", with whole-number words";
        }
    }
    if (options.noiseDbfs) {
        std::cout << ", white noise at " << *options.noiseDbfs << " dBFS";
    }
    if (options.snrDb) {
        std::cout << ", " << options.noiseKind << " noise at " << *options.snrDb << " dB SNR";
    }
    std::cout << "\n";
    if (!options.clips) {
        std::printf("mean announcement length: %.3f s, longest %.3f s, %d longer than %.0f s\n",
                    built.meanSeconds, built.longestSeconds, built.longerThanShortLap,
                    kShortLapSeconds);
    }
    if (options.lengthOnly) {
        return 0;
    }

    const std::map<int, Words> table = readWordTable(options.words);
    std::set<std::string> vocabulary;
    for (const int clip : numberClips()) {
        const Words& words = wordsOf(table, clip);
        vocabulary.insert(words.begin(), words.end());
    }
    std::vector<int> spoken = {72, 73, 75};
    if (options.wholeNumbers || options.wholeClips) {
        spoken.push_back(kBestLapClip);
        for (const TimeMark& mark : timeMarks()) {
            spoken.push_back(mark.clip);
        }
        const std::vector<int> whole = wholeNumberClips();
        spoken.insert(spoken.end(), whole.begin(), whole.end());
    }
    for (const int clip : spoken) {
        const Words& words = wordsOf(table, clip);
        vocabulary.insert(words.begin(), words.end());
    }
    writeText(work.path() / "grammar.jsgf", grammar(table, options));
    writeText(work.path() / "words.dict", dictionary(options.dictionary, vocabulary));
    fs::create_directories(work.path() / "utterances");
    for (std::size_t i = 0; i < utterances.size(); ++i) {
        writeWave(work.path() / "utterances" / (utterances[i].id + ".wav"), built.samples[i]);
    }
    const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const int jobs =
        std::min(options.jobs > 0 ? options.jobs : cores, static_cast<int>(utterances.size()));
    const auto heard = recognise(options, work.path(), utterances, jobs);

    RecognitionScore score;
    std::vector<std::string> misheard;
    for (const Utterance& utterance : utterances) {
        const Words said = saidWords(table, utterance);
        const auto found = heard.find(utterance.id);
        const Words heardWords = found != heard.end() ? found->second : Words{};
        if (!score.add(said, heardWords)) {
            misheard.push_back(utterance.description + ": \"" + joinWords(said) + "\" heard as \"" +
                               joinWords(heardWords) + "\"");
        }
    }
    const double exactPercent = 100.0 * score.exact / score.utterances;
    std::printf("%s: %d of %d (%.1f %%)\n", options.clips ? "clips understood" : "exact",
                score.exact, score.utterances, exactPercent);
    std::printf(
        "word errors: %zu of %zu words (%.2f %%): %zu substituted, %zu deleted, %zu "
        "inserted\n",
        score.wordErrorCount(), score.wordsSaid,
        100.0 * static_cast<double>(score.wordErrorCount()) / static_cast<double>(score.wordsSaid),
        score.substituted, score.deleted, score.inserted);
    std::cout << "confusions (said→heard): "
              << (score.confusions.empty() ? "none" : score.confusionText()) << "\n";
    const std::size_t listed = options.verbose || options.clips
                                   ? misheard.size()
                                   : std::min<std::size_t>(10, misheard.size());
    for (std::size_t i = 0; i < listed; ++i) {
        std::cout << "  misheard " << misheard[i] << "\n";
    }
    if (listed < misheard.size()) {
        std::cout << "  … and " << misheard.size() - listed << " more (--verbose lists all)\n";
    }

    bool enough = true;
    if (options.requireExact && exactPercent < *options.requireExact) {
        std::cout << "FAIL: fewer than " << *options.requireExact << " % exact\n";
        enough = false;
    }
    if (options.requireClips && score.exact < *options.requireClips) {
        std::cout << "FAIL: fewer than " << *options.requireClips << " clips understood\n";
        enough = false;
    }
    return enough ? 0 : 1;
}

}  // namespace
}  // namespace zentavo::test

int main(int argc, char** argv) {
    try {
        const auto options = zentavo::test::parseOptions(argc, argv);
        return options ? zentavo::test::run(*options) : 0;
    } catch (const std::exception& error) {
        std::cerr << "voice_recognition: " << error.what() << "\n";
        return 2;
    }
}
