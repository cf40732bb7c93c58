#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zentavo::e2e {

// How one file of a test voice folder is made.
enum class ClipKind {
    Tone,     // a short tone of its own frequency, then silence
    Missing,  // no file at all
    Empty,    // a file of zero bytes
    Garbage,  // a RIFF header followed by bytes that are no WAV chunks
};

// One file of a test voice folder, named by its stem: "075", or "075-2" for an alternate.
struct VoiceFile {
    std::string stem;
    ClipKind kind = ClipKind::Tone;
    double frequency = 0;  // Hz, for tones
};

// Every clip a complete voice holds, by clip number, from the shared catalogue.
const std::vector<int>& catalogueClips();

// The stem of a clip number: "075" for 75.
std::string clipStem(int clip);

// The files of a test voice: every catalogue clip as a tone unless |kinds| says otherwise, and
// the extra stems (alternates such as "075-2") as tones of their own. Each stem gets a frequency
// of its own, fixed by its place in the list.
std::vector<VoiceFile> planVoice(const std::map<std::string, ClipKind>& kinds,
                                 const std::vector<std::string>& extraStems);

// Writes the files of |plan| into |folder| (16-bit mono PCM WAV at 44100 Hz).
void writeVoice(const std::filesystem::path& folder, const std::vector<VoiceFile>& plan);

// The plan as text, one "stem kind frequency" line per file, and back.
std::string manifestText(const std::vector<VoiceFile>& plan);
std::vector<VoiceFile> parseManifest(const std::string& text);

// One clip's WAV file content: |toneSeconds| of a sine at |frequency| with short fades, then
// |silenceSeconds| of silence, so that two clips played back to back stay apart.
std::string toneWav(double frequency, double toneSeconds, double silenceSeconds);

inline constexpr int kToneRate = 44100;
inline constexpr double kToneSeconds = 0.06;
inline constexpr double kSilenceSeconds = 0.025;

}  // namespace zentavo::e2e
