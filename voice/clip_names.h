#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

// A backslash followed by three digits, for example "\075".
using ClipName = std::string;

// An ordered list of clip names, one per sequence slot; capacity 26.
using ClipSequence = std::vector<ClipName>;
inline constexpr int kSequenceSlots = 26;

// A clip number as its file and clip names write it: three digits, "075" for 75.
std::string clipNumberText(int number);

// The clip of a clip number, "\075" for 75.
ClipName clipName(int number);

// The wave directory, the clip name and ".wav", joined with nothing added; on this platform the
// clip name's leading backslash becomes "/" in the path: W gives W/075.wav.
std::string clipPath(std::string_view waveDir, std::string_view clip);

// How many alternate files a clip is looked for under when its own file does not open:
// W/075-1.wav to W/075-7.wav.
inline constexpr int kAlternateClips = 7;

// The alternate file N of a clip: W/075-1.wav for N = 1.
std::string alternateClipPath(std::string_view waveDir, std::string_view clip, int number);

}  // namespace zentavo
