#pragma once

#include <string>

#include "app/lap_log.h"

namespace zentavo {

// The texts of the track display, the large view of the race for the driver stand.
struct TrackDisplayTexts {
    std::string lapNumber;  // the newest listed lap
    std::string lastLap;    // its time, as listed
    std::string best;       // the Best figure
    std::string raceClock;  // minutes and whole seconds of the race clock
    // Minutes and seconds left of the race time, "Finish" once it has run out, empty while no
    // race time is set.
    std::string remaining;

    bool operator==(const TrackDisplayTexts&) const = default;
};

// Shown where a value has nothing to show yet.
inline constexpr const char* kNoValueText = "\u2014";
inline constexpr const char* kFinishText = "Finish";

// The texts for what the main window shows now; |raceTime| in seconds, none when not above 0.
TrackDisplayTexts trackDisplayTexts(const LapLog& log, float raceTime);

// Whole seconds as minutes and two-digit seconds: 125 gives "2:05".
std::string minutesAndSeconds(long long seconds);

}  // namespace zentavo
