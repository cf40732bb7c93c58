#include "voice/clip_names.h"

#include <cstdio>

namespace zentavo {
namespace {

// The leading backslash of a clip name is the path separator; on this platform it is "/".
std::string pathStem(std::string_view waveDir, std::string_view clip) {
    std::string path(waveDir);
    if (!clip.empty() && clip.front() == '\\') {
        path.push_back('/');
        clip.remove_prefix(1);
    }
    path.append(clip);
    return path;
}

}  // namespace

std::string clipNumberText(int number) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", number % 1000);
    return text;
}

ClipName clipName(int number) { return "\\" + clipNumberText(number); }

std::string clipPath(std::string_view waveDir, std::string_view clip) {
    return pathStem(waveDir, clip) + ".wav";
}

std::string alternateClipPath(std::string_view waveDir, std::string_view clip, int number) {
    return pathStem(waveDir, clip) + "-" + std::to_string(number) + ".wav";
}

}  // namespace zentavo
