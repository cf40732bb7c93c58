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

// The calls, as the second settings file sets them.
struct CallSpeech {
    bool bestLap = false;
    bool finishAfterLap = false;
    bool wholeNumbers = true;
    std::vector<int> marks;  // seconds before the race time runs out
};

// A time-remaining call this close to the start or the end of an announcement cannot be told to
// come before, after or instead of waiting.
inline constexpr double kMarkMargin = 0.1;

// The race clock may stand this close to the race time at a press before a test can no longer
// tell whether the finish call is due.
inline constexpr double kFinishMargin = 0.25;

// What a run should sound like, as stems of the test voice files: the greeting, the start call,
// then for each lap its announcement and, once the race time has run out, the finish call. A
// single clip that does not open is silence; an announcement plays an alternate file in place of
// a clip that does not open and stops at the first clip that has none. Throws when the laps come
// too close to the race time, or when an announcement and the finish call would sound together.
// With the calls: a new best lap ends with its clip, numbers use the voice's whole-number clips,
// a time-remaining call sounds at its mark or right after the announcement sounding then (a
// later mark taking the place of one that waits, a waiting one dropped at the finish), and with
// the finish after the lap the finish call follows the announcement. Each clip of the test voice
// lasts kToneSeconds + kSilenceSeconds.
std::vector<std::string> expectedSpeech(const SpeechSettings& settings,
                                        const std::vector<std::string>& lapTimes,
                                        const std::vector<VoiceFile>& voice,
                                        const CallSpeech& calls = {});

// The stems that one lap's announcement should sound as: what a lap at the end of a run sounds
// like when nothing cuts it off.
std::vector<std::string> expectedLapSpeech(const SpeechSettings& settings, int lapNumber,
                                           const std::string& lapTime,
                                           const std::vector<VoiceFile>& voice);

}  // namespace zentavo::e2e
