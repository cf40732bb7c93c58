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

// The clip of a clip number, "\075" for 75.
ClipName clipName(int number);

// The wave directory, the clip name and ".wav", joined with nothing added; on this platform the
// clip name's leading backslash becomes "/" in the path: W gives W/075.wav.
std::string clipPath(std::string_view waveDir, std::string_view clip);

// The alternate file N of a clip: W/075-1.wav for N = 1.
std::string alternateClipPath(std::string_view waveDir, std::string_view clip, int number);

}  // namespace zentavo
