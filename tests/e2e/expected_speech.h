#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"
#include "tone_voice.h"

namespace zentavo::e2e {

// The settings a run's speech depends on.
struct SpeechSettings {
    VoiceStyle style = kSimple;
    bool callLapCount = true;
    float targetLapTime = 15;
    float raceTime = 480;  // seconds
};

// The race clock may stand this close to the race time at a press before a test can no longer
// tell whether the finish call is due.
inline constexpr double kFinishMargin = 0.25;

// What a run should sound like, as stems of the test voice files: the greeting, the start call,
// then for each lap its announcement and, once the race time has run out, the finish call. A
// single clip that does not open is silence; an announcement plays an alternate file in place of
// a clip that does not open and stops at the first clip that has none. Throws when the laps come
// too close to the race time, or when an announcement and the finish call would sound together.
std::vector<std::string> expectedSpeech(const SpeechSettings& settings,
                                        const std::vector<std::string>& lapTimes,
                                        const std::vector<VoiceFile>& voice);

// The stems that one lap's announcement should sound as: what a lap at the end of a run sounds
// like when nothing cuts it off.
std::vector<std::string> expectedLapSpeech(const SpeechSettings& settings, int lapNumber,
                                           const std::string& lapTime,
                                           const std::vector<VoiceFile>& voice);

}  // namespace zentavo::e2e
