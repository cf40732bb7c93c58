#pragma once

#include <string>

#include "settings/voice_style.h"

namespace zentavo {

// The one settings record of the program, read and written in place by every part that uses
// it. Start values before the first read: texts empty, numbers 0, flags clear.
struct Settings {
    std::string waveDir;        // voice clip folder, without trailing separator
    bool noCount = false;       // a lap of 3.00 s or less is ignored
    bool callLapCount = false;  // the announcement says the lap number
    float targetLapTime = 0;    // seconds
    VoiceStyle voiceStyle = 0;
    float raceTime = 0;  // seconds; edited in minutes
    std::string
        averageLimit;  // seconds, as text: a lap this long or longer stays out of the average
    std::string circuitName;
    std::string driverName;
    std::string reportDate;  // set by the report details dialog only; never stored

    bool operator==(const Settings&) const = default;
};

// The global record (programSettings).
Settings& programSettings();

}  // namespace zentavo
