#include "track/track_display.h"

#include <cmath>

#include "common/number_text.h"

namespace zentavo {
namespace {

// Whole seconds as an integer; a value beyond any sensible race saturates.
long long clampedSeconds(double seconds) {
    constexpr double kLongest = 1e12;
    if (!(seconds < kLongest)) {
        return static_cast<long long>(kLongest);
    }
    return seconds > 0 ? static_cast<long long>(seconds) : 0;
}

// Seconds the race clock reads, as the finish test reads the race clock text.
float raceClockSeconds(const LapLog& log) { return numericPrefixValueSingle(log.raceClockText()); }

std::string remainingText(float clock, float raceTime) {
    if (!(raceTime > 0)) {
        return {};
    }
    // The same comparison as the finish call's.
    if (clock >= raceTime) {
        return kFinishText;
    }
    // Rounded up, so the display reads 0:01 until the very end and clock plus remaining
    // always add up to the race time.
    return minutesAndSeconds(
        clampedSeconds(std::ceil(static_cast<double>(raceTime) - static_cast<double>(clock))));
}

}  // namespace

std::string minutesAndSeconds(long long seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    const long long minutes = seconds / 60;
    const long long rest = seconds % 60;
    return std::to_string(minutes) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

TrackDisplayTexts trackDisplayTexts(const LapLog& log, float raceTime) {
    TrackDisplayTexts texts;
    const auto& laps = log.laps();
    if (laps.empty()) {
        texts.lapNumber = kNoValueText;
        texts.lastLap = kNoValueText;
        texts.best = kNoValueText;
    } else {
        texts.lapNumber = laps.back().number;
        texts.lastLap = laps.back().time;
        texts.best = log.best() ? plainNumberText(*log.best()) : kNoValueText;
    }
    const float clock = raceClockSeconds(log);
    texts.raceClock = minutesAndSeconds(clampedSeconds(std::floor(static_cast<double>(clock))));
    texts.remaining = remainingText(clock, raceTime);
    return texts;
}

}  // namespace zentavo
