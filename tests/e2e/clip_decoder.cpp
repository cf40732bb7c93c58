/*
 * Turns recorded audio back into the names of the clips that were played. readRawMono mixes the
 * raw file down to one channel, and decodeClips cuts that into loud stretches by the level of
 * short hops. Each stretch is cut again where its strongest tone changes, and each part that is
 * long enough is named by comparing the power at the frequencies of the voice's tone files.
 * joinStems then makes one line of text for comparison. Positions are sample indexes until a clip
 * is stored, when they become seconds.
 */
#include "clip_decoder.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace zentavo::e2e {
namespace {

// Silence is looked for in steps of this length, so the edges of a stretch are only this exact. At
// 44100 Hz a hop is 110 samples, the fraction of 110.25 being cut off.
constexpr double kHopSeconds = 0.0025;
constexpr double kLoudRms = 0.02;
// Must stay above twice kEdgeSeconds, because finishClip trims an edge from both ends before
// naming a part: 12 ms leaves at least about 6 ms to measure.
constexpr double kShortestClipSeconds = 0.012;
constexpr double kEdgeSeconds = 0.003;
// The strongest tone must carry this share of the energy the candidates found, or the stretch is
// a mixture (two players at once) or noise.
constexpr double kDominantShare = 0.6;
constexpr double kToneWindowSeconds = 0.01;
constexpr int kSteadyWindows = 3;

// Goertzel's method: a two-term recurrence that gives the power at one frequency without a full
// transform. The result is not divided by the length, so powers compare only over the same range
// of samples.
double goertzelPower(const std::vector<float>& samples, std::size_t begin, std::size_t end,
                     double frequency, int rate) {
    const double omega = 2 * std::numbers::pi * frequency / rate;
    const double coefficient = 2 * std::cos(omega);
    const auto length = static_cast<double>(end - begin);
    double previous = 0;
    double beforePrevious = 0;
    for (std::size_t i = begin; i < end; ++i) {
        // The Hann window fades both ends of the range to zero, which keeps a tone from leaking
        // into distant frequencies and passing for a second one there.
        const double hann =
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i - begin) / length);
        const double current = hann * samples[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious -
           coefficient * previous * beforePrevious;
}

// The voice file whose tone is strongest in samples [begin, end).
const VoiceFile* loudestTone(const std::vector<float>& samples, std::size_t begin, std::size_t end,
                             int rate, const std::vector<VoiceFile>& voice) {
    const VoiceFile* loudest = nullptr;
    // Starting at zero with a strict comparison means that pure digital silence, or a voice
    // without tone files, gives a null pointer. Otherwise the result points into the voice list,
    // which must outlive it.
    double loudestPower = 0;
    for (const auto& file : voice) {
        if (file.kind != ClipKind::Tone) {
            continue;
        }
        const double power = goertzelPower(samples, begin, end, file.frequency, rate);
        if (power > loudestPower) {
            loudestPower = power;
            loudest = &file;
        }
    }
    return loudest;
}

// The stem of the strongest tone, or "?" when a tone far from it is nearly as strong (two
// players at once, or noise). Neighbouring candidates share the main lobe of a short stretch,
// so only far ones count against it.
std::string dominantTone(const std::vector<float>& samples, std::size_t begin, std::size_t end,
                         int rate, const std::vector<VoiceFile>& voice) {
    const VoiceFile* loudest = loudestTone(samples, begin, end, rate, voice);
    if (loudest == nullptr) {
        return "?";
    }
    const double loudestPower = goertzelPower(samples, begin, end, loudest->frequency, rate);
    for (const auto& file : voice) {
        // A rival counts when it lies more than 150 Hz away and has over 1 - 0.6 = 0.4 of the
        // strongest power.
        if (file.kind == ClipKind::Tone && std::abs(file.frequency - loudest->frequency) > 150 &&
            goertzelPower(samples, begin, end, file.frequency, rate) >
                (1 - kDominantShare) * loudestPower) {
            return "?";
        }
    }
    return loudest->stem;
}

struct ToneRun {
    std::size_t begin;
    const VoiceFile* tone;
    int windows;
};

// A clip cut off by the next one leaves no silence between the two, so a stretch of sound is
// split where its strongest tone changes for longer than a few windows. Returns the start of
// each part after the first.
std::vector<std::size_t> toneChanges(const std::vector<float>& samples, std::size_t begin,
                                     std::size_t end, int rate,
                                     const std::vector<VoiceFile>& voice) {
    // At 44100 Hz a window is 441 samples and the step 220, so neighbouring windows overlap by
    // half. A stretch shorter than one window yields no runs and so stays whole.
    const auto window = static_cast<std::size_t>(kToneWindowSeconds * rate);
    const std::size_t step = window / 2;
    std::vector<ToneRun> runs;
    for (std::size_t start = begin; start + window <= end; start += step) {
        const VoiceFile* tone = loudestTone(samples, start, start + window, rate, voice);
        // Comparing pointers is enough, since each one points at an entry of the same voice list.
        if (!runs.empty() && runs.back().tone == tone) {
            ++runs.back().windows;
        } else {
            runs.push_back({start, tone, 1});
        }
    }
    std::vector<ToneRun> steady;
    for (const auto& run : runs) {
        // A run too short to be steady, or one of the same tone, extends the run before it.
        if (!steady.empty() && (run.windows < kSteadyWindows || steady.back().tone == run.tone)) {
            steady.back().windows += run.windows;
        } else if (!steady.empty() && steady.back().windows < kSteadyWindows) {
            // An unsteady beginning takes the tone of the run after it but keeps its own start.
            // With windows A, B, B, B, B, B the lone A joins B and no change is reported, while A
            // five times, B once, C six times gives one change, at C.
            steady.back() = {steady.back().begin, run.tone, steady.back().windows + run.windows};
        } else {
            steady.push_back(run);
        }
    }
    std::vector<std::size_t> changes;
    for (std::size_t i = 1; i < steady.size(); ++i) {
        // The new tone wins a window once it fills about half of it, so the cut is placed at the
        // middle of the first window it won.
        changes.push_back(steady[i].begin + window / 2);
    }
    return changes;
}

}  // namespace

std::vector<float> readRawMono(const std::filesystem::path& path, const RawFormat& format) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t sampleBytes = format.sample == RawFormat::Sample::S16 ? 2 : 4;
    const std::size_t frameBytes = sampleBytes * static_cast<std::size_t>(format.channels);
    // The integer division drops an incomplete frame at the end of the file.
    std::vector<float> mono(bytes.size() / frameBytes);
    for (std::size_t frame = 0; frame < mono.size(); ++frame) {
        double sum = 0;
        for (int channel = 0; channel < format.channels; ++channel) {
            const char* sample =
                bytes.data() + frame * frameBytes + static_cast<std::size_t>(channel) * sampleBytes;
            if (format.sample == RawFormat::Sample::S16) {
                std::int16_t value = 0;
                // Copying the bytes avoids a misaligned read. The value is taken in the machine's
                // own byte order, and -32768 becomes exactly -1.
                std::memcpy(&value, sample, sizeof value);
                sum += value / 32768.0;
            } else {
                float value = 0;
                std::memcpy(&value, sample, sizeof value);
                sum += value;
            }
        }
        mono[frame] = static_cast<float>(sum / format.channels);
    }
    return mono;
}

std::vector<HeardClip> decodeClips(const std::vector<float>& mono, int rate,
                                   const std::vector<VoiceFile>& voice) {
    const auto hop = static_cast<std::size_t>(kHopSeconds * rate);
    const auto edge = static_cast<std::size_t>(kEdgeSeconds * rate);
    std::vector<HeardClip> clips;
    const auto finishClip = [&](std::size_t begin, std::size_t end) {
        const double duration = static_cast<double>(end - begin) / rate;
        if (duration < kShortestClipSeconds) {
            return;
        }
        clips.push_back({static_cast<double>(begin) / rate, duration,
                         dominantTone(mono, begin + edge, end - edge, rate, voice)});
    };
    const auto finishStretch = [&](std::size_t begin, std::size_t end) {
        std::size_t partBegin = begin;
        // The changes come in rising order, so each one ends a part and begins the next. Without
        // changes the loop is skipped and the whole stretch is one part.
        for (const std::size_t change : toneChanges(mono, begin, end, rate, voice)) {
            finishClip(partBegin, change);
            partBegin = change;
        }
        finishClip(partBegin, end);
    };
    bool inStretch = false;
    std::size_t stretchBegin = 0;
    for (std::size_t begin = 0; begin + hop <= mono.size(); begin += hop) {
        double energy = 0;
        for (std::size_t i = begin; i < begin + hop; ++i) {
            energy += static_cast<double>(mono[i]) * mono[i];
        }
        const bool loud = std::sqrt(energy / static_cast<double>(hop)) >= kLoudRms;
        if (loud && !inStretch) {
            stretchBegin = begin;
        } else if (!loud && inStretch) {
            finishStretch(stretchBegin, begin);
        }
        inStretch = loud;
    }
    if (inStretch) {
        // Sound that lasts to the end of the audio has no quiet hop to close it. The end is that
        // of the last whole hop: 44100 samples with a hop of 110 end at 44000.
        finishStretch(stretchBegin, mono.size() - mono.size() % hop);
    }
    return clips;
}

std::string joinStems(const std::vector<HeardClip>& clips) {
    std::string text;
    for (const auto& clip : clips) {
        if (!text.empty()) {
            text.push_back(' ');
        }
        text += clip.stem;
    }
    return text;
}

}  // namespace zentavo::e2e
