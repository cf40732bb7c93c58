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
    const int last = number % 1000;
    if (last < 0) {
        char text[8];
        std::snprintf(text, sizeof text, "%03d", last);
        return text;
    }
    // An announcement names a dozen clips at every lap: three digits without the formatter.
    return {static_cast<char>('0' + last / 100), static_cast<char>('0' + last / 10 % 10),
            static_cast<char>('0' + last % 10)};
}

ClipName clipName(int number) {
    ClipName name = clipNumberText(number);
    name.insert(name.begin(), '\\');
    return name;
}

std::string clipPath(std::string_view waveDir, std::string_view clip) {
    return pathStem(waveDir, clip) + ".wav";
}

std::string alternateClipPath(std::string_view waveDir, std::string_view clip, int number) {
    return pathStem(waveDir, clip) + "-" + std::to_string(number) + ".wav";
}

}  // namespace zentavo
