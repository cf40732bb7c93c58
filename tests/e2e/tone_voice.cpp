/*
 * Builds a test voice in which a clip can be recognised by the frequency of its tone. planVoice
 * fixes the stem, kind and frequency of each file, and the other functions work from that plan:
 * writeVoice makes the files, while manifestText and parseManifest carry the plan through text.
 * Frequencies follow from list positions, so sound and manifest agree only when they come from the
 * same plan.
 */
#include "tone_voice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "voice/clip_catalogue.h"
#include "voice/clip_names.h"

namespace zentavo::e2e {
namespace {

// File i gets 400 + 60 * i Hz, so file 10 sounds at 1000 Hz. Up to index 360 (22000 Hz) this stays
// below half the sample rate; beyond that, tones would alias.
constexpr double kLowestFrequency = 400;
// Far enough apart that a Goertzel filter over a 15 ms fragment still picks the right one.
constexpr double kFrequencyStep = 60;
// An abrupt edge would spread energy over other frequencies and blur the tone's identity.
constexpr double kFadeSeconds = 0.003;
// Two clips summed peak at 0.6 at most, which still fits a 16-bit sample without clipping.
constexpr double kAmplitude = 0.3;

// Shifting makes the byte order independent of the host: 4000 in four bytes becomes a0 0f 00 00.
void appendLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// parseManifest reads these names with >>, so each must be a single word without spaces.
const char* kindName(ClipKind kind) {
    switch (kind) {
        case ClipKind::Tone:
            return "tone";
        case ClipKind::Missing:
            return "missing";
        case ClipKind::Empty:
            return "empty";
        case ClipKind::Garbage:
            return "garbage";
    }
    return "tone";
}

// Searches through kindName, so both directions share one spelling. A new kind must join this list
// too, or its manifest line throws.
ClipKind kindFromName(const std::string& name) {
    for (const auto kind :
         {ClipKind::Tone, ClipKind::Missing, ClipKind::Empty, ClipKind::Garbage}) {
        if (name == kindName(kind)) {
            return kind;
        }
    }
    throw std::runtime_error("unknown clip kind: " + name);
}

// The filler comes from fixed arithmetic, so the file is the same on every run.
std::string garbageWav() {
    std::string bytes = "RIFF";
    appendLittleEndian(bytes, 4000, 4);
    bytes += "WAVE";
    for (int i = 0; i < 4000; ++i) {
        bytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
    }
    return bytes;
}

}  // namespace

const std::vector<int>& catalogueClips() {
    static const std::vector<int> clips = [] {
        std::vector<int> numbers;
        for (const auto& clip : completeVoiceClips()) {
            numbers.push_back(clip.number);
        }
        return numbers;
    }();
    return clips;
}

// Extras come after the catalogue, so adding them leaves the catalogue's frequencies alone.
// Missing files keep their slot for the same reason. An extra must not repeat a catalogue stem,
// since both entries would name the same file.
std::vector<VoiceFile> planVoice(const std::map<std::string, ClipKind>& kinds,
                                 const std::vector<std::string>& extraStems) {
    std::vector<std::string> stems;
    for (const int clip : catalogueClips()) {
        stems.push_back(clipNumberText(clip));
    }
    stems.insert(stems.end(), extraStems.begin(), extraStems.end());
    std::vector<VoiceFile> plan;
    for (std::size_t i = 0; i < stems.size(); ++i) {
        const auto kind = kinds.find(stems[i]);
        plan.push_back({stems[i], kind == kinds.end() ? ClipKind::Tone : kind->second,
                        kLowestFrequency + kFrequencyStep * static_cast<double>(i)});
    }
    return plan;
}

std::string toneWav(double frequency, double toneSeconds, double silenceSeconds) {
    const auto toneFrames = static_cast<int>(toneSeconds * kToneRate);
    const auto silenceFrames = static_cast<int>(silenceSeconds * kToneRate);
    const auto fadeFrames = static_cast<int>(kFadeSeconds * kToneRate);
    const auto dataBytes = static_cast<std::uint32_t>(2 * (toneFrames + silenceFrames));

    std::string wav = "RIFF";
    // The size leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header make 36. Samples thus begin at byte 44.
    appendLittleEndian(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    appendLittleEndian(wav, 16, 4);
    appendLittleEndian(wav, 1, 2);  // PCM
    appendLittleEndian(wav, 1, 2);  // mono
    appendLittleEndian(wav, kToneRate, 4);
    appendLittleEndian(wav, kToneRate * 2, 4);
    appendLittleEndian(wav, 2, 2);
    appendLittleEndian(wav, 16, 2);
    wav += "data";
    appendLittleEndian(wav, dataBytes, 4);
    for (int frame = 0; frame < toneFrames; ++frame) {
        // The gain climbs from 0 over 132 frames and falls back to 0 on the last one; frame 66
        // plays at half strength. Taking the minimum also covers tones too short to reach full
        // level.
        const double fade = std::min({1.0, static_cast<double>(frame) / fadeFrames,
                                      static_cast<double>(toneFrames - 1 - frame) / fadeFrames});
        const double value =
            kAmplitude * fade * std::sin(2 * std::numbers::pi * frequency * frame / kToneRate);
        // The unsigned cast keeps the two's complement bits of negative samples: -1 is stored as
        // ff ff.
        appendLittleEndian(wav, static_cast<std::uint16_t>(std::lround(value * 32767)), 2);
    }
    wav.append(2 * static_cast<std::size_t>(silenceFrames), '\0');
    return wav;
}

void writeVoice(const std::filesystem::path& folder, const std::vector<VoiceFile>& plan) {
    std::filesystem::create_directories(folder);
    for (const auto& file : plan) {
        // Skipping does not delete, so a file already in the folder under this stem would remain.
        if (file.kind == ClipKind::Missing) {
            continue;
        }
        std::ofstream out(folder / (file.stem + ".wav"), std::ios::binary | std::ios::trunc);
        if (file.kind == ClipKind::Tone) {
            out << toneWav(file.frequency, kToneSeconds, kSilenceSeconds);
        } else if (file.kind == ClipKind::Garbage) {
            out << garbageWav();
        }
        // Covers a failed open as well, which matters for an empty clip, where opening is the only
        // step.
        if (!out) {
            throw std::runtime_error("cannot write the clip " + file.stem);
        }
    }
}

std::string manifestText(const std::vector<VoiceFile>& plan) {
    std::ostringstream text;
    for (const auto& file : plan) {
        text << file.stem << ' ' << kindName(file.kind) << ' ' << file.frequency << '\n';
    }
    return text.str();
}

// Reading ends at the first entry that lacks a stem, a kind or a number; an unknown kind throws
// instead.
std::vector<VoiceFile> parseManifest(const std::string& text) {
    std::vector<VoiceFile> plan;
    std::istringstream lines(text);
    std::string stem;
    std::string kind;
    double frequency = 0;
    while (lines >> stem >> kind >> frequency) {
        plan.push_back({stem, kindFromName(kind), frequency});
    }
    return plan;
}

}  // namespace zentavo::e2e
