#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tone_voice.h"

namespace zentavo::e2e {

// The sample layout of a raw audio file as the audio device was opened.
struct RawFormat {
    int rate = 44100;
    int channels = 2;
    enum class Sample { S16, F32 } sample = Sample::S16;
};

// Reads a raw interleaved audio file and mixes its channels down to one, in [-1, 1].
std::vector<float> readRawMono(const std::filesystem::path& path, const RawFormat& format);

// One stretch of sound between silences, named by the voice file whose tone it carries.
struct HeardClip {
    double start = 0;     // seconds from the start of the audio
    double duration = 0;  // seconds
    std::string stem;     // "075", "075-2"; "?" when no tone of the voice stands out
};

// Splits the audio at its silences and where its tone changes (a clip cut off by the next one),
// and names each part by the strongest tone of |voice|. Parts shorter than a few milliseconds
// (clicks at cut-off clips) are left out.
std::vector<HeardClip> decodeClips(const std::vector<float>& mono, int rate,
                                   const std::vector<VoiceFile>& voice);

// The stems of |clips| joined by single spaces.
std::string joinStems(const std::vector<HeardClip>& clips);

}  // namespace zentavo::e2e
