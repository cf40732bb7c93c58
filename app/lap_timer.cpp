#include "app/lap_timer.h"

#include <algorithm>

#include "common/number_text.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

constexpr float kShortLapLimit = 3.0F;
constexpr Micros kMicrosPerHundredth = 10'000;

const char* const kFigurePrefixes[] = {"Best   :", "Best2  :", "Best3  :", "Worst  :", "Average:"};

std::string optionalText(const std::optional<float>& value) {
    return value ? plainNumberText(*value) : std::string();
}

// The average cut to hundredths. Cutting its number text rather than flooring average × 100
// in single precision keeps an average of exactly 16.05 at 16.05: the nearest single to 16.05
// lies just below it, and the floored product would show 16.04.
std::string truncatedToHundredthsText(float value) {
    std::string text = plainNumberText(value);
    const auto point = text.find('.');
    if (point == std::string::npos) {
        return text;
    }
    text.resize(std::min(text.size(), point + 3));
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

}  // namespace

LapTimer::LapTimer(LapTimerView& view, const MonotonicClock& clock, const Settings& settings)
    : view_(view), clock_(clock), settings_(settings) {}

// Whole hundredths in integer arithmetic, then single precision: exact at any hour.
float LapTimer::hundredthsSince(Micros from, Micros to) {
    return static_cast<float>(wholeHundredthsSince(from, to)) / 100.0F;
}

Micros LapTimer::wholeHundredthsSince(Micros from, Micros to) {
    const Micros elapsed = to > from ? to - from : 0;
    return elapsed / kMicrosPerHundredth;
}

void LapTimer::press(MouseButton button) {
    if (button != MouseButton::Right) {
        return;
    }
    passAt(clock_.nowMicros());
}

void LapTimer::passAt(Micros at) {
    if (waiting_) {
        startPress(at);
    } else {
        lapPress(at);
    }
}

void LapTimer::startPress(Micros at) {
    lapStart_ = at;
    beginRace();
    if (listener_ != nullptr) {
        listener_->onStartPress();
    }
    if (journal_ != nullptr) {
        journal_->raceStarted();
    }
}

void LapTimer::beginRace() {
    raceStart_ = lapStart_;
    waiting_ = false;
    ++lapCount_;
    ++race_;
    lapsInRace_ = 0;
}

void LapTimer::replayStart() {
    lapStart_ = clock_.nowMicros();
    beginRace();
}

void LapTimer::replayLap(std::int64_t hundredths, float averageLimit) {
    lastLapHundredths_ = hundredths;
    lastLap_ = static_cast<float>(hundredths) / 100.0F;
    listLap(averageLimit);
}

void LapTimer::lapPress(Micros at) {
    pressTime_ = at;
    // The ticks due before this press come first: the finish test reads the race clock as the
    // 10 ms tick leaves it at the press.
    if (followsRaceClock_) {
        writeClocksAt(pressTime_);
    }
    lastLapHundredths_ = wholeHundredthsSince(lapStart_, pressTime_);
    lastLap_ = hundredthsSince(lapStart_, pressTime_);
    if (settings_.noCount && !(lastLap_ > kShortLapLimit)) {
        return;
    }
    lapStart_ = pressTime_;

    // Read anew at every lap, and kept with the lap for a later replay of the figures.
    const float averageLimit = numericPrefixValueSingle(settings_.averageLimit);
    const std::int32_t lapNumber = lapCount_;
    listLap(averageLimit);
    if (listener_ != nullptr) {
        listener_->onLapClosed(lastLap_);
        if (raceTimeReached()) {
            listener_->onRaceTimeReached();
        }
    }
    // Last, so that the record costs the voice nothing.
    if (journal_ != nullptr) {
        journal_->lapListed(lapNumber, lastLapHundredths_, averageLimit);
    }
}

void LapTimer::listLap(float averageLimit) {
    const std::string lapText = plainNumberText(lastLap_);
    view_.appendLapTime(lapText);
    view_.insertSortedLapTime(record_.add(lastLap_, averageLimit, race_), lapText);
    view_.selectNewestLapTime();
    view_.appendLapNumber(std::to_string(lapCount_));
    view_.selectNewestLapNumber();

    // The first lap of a race has no lap before it to beat.
    lastLapSetNewBest_ = lapsInRace_ > 0 && figures_.best > lastLap_;
    // Without a deleted lap, lapsInRace_ is the number of the lap just closed.
    foldLap(figures_, lastLap_, averageLimit, ++lapsInRace_);
    writeFigures(figures_);

    ++lapCount_;
}

void LapTimer::deleteLap(int row) {
    const std::optional<int> sortedRow = record_.remove(row);
    if (!sortedRow) {
        return;
    }
    view_.removeSortedLapTime(*sortedRow);
    const ReplayedFigures replayed = record_.replay(race_);
    // Stopped, the race's own figures stay at their start values; Best2 and Best3 never do.
    if (waiting_) {
        figures_.prevBest = replayed.latestRace.prevBest;
    } else {
        figures_ = replayed.latestRace;
        lapsInRace_ = replayed.latestRaceLaps;
    }
    writeFigures(replayed.shown);
    if (journal_ != nullptr) {
        journal_->lapDeleted(row);
    }
}

void LapTimer::writeFigures(const LapFigures& figures) {
    const std::string values[] = {plainNumberText(figures.best), optionalText(figures.prevBest[0]),
                                  optionalText(figures.prevBest[1]), plainNumberText(figures.worst),
                                  truncatedToHundredthsText(figures.average)};
    for (int i = 0; i < 5; ++i) {
        view_.setFigureCaption(i, kFigurePrefixes[i] + values[i]);
    }
}

bool LapTimer::raceTimeReached() const {
    return numericPrefixValueSingle(view_.raceClockText()) >= settings_.raceTime;
}

void LapTimer::tick() {
    if (waiting_) {
        return;
    }
    const Micros reading = clock_.nowMicros();
    writeClocksAt(reading);
    if (listener_ != nullptr) {
        listener_->onRaceClock(hundredthsSince(raceStart_, reading));
    }
}

void LapTimer::writeClocksAt(Micros reading) {
    if (reading - raceStart_ < kTickMilliseconds * Micros{1000}) {
        return;
    }
    view_.setLapClockText(clockHundredthsText(wholeHundredthsSince(lapStart_, reading)));
    view_.setRaceClockText(clockHundredthsText(wholeHundredthsSince(raceStart_, reading)));
}

// Best2 and Best3 last for the whole run.
void LapTimer::resetFigures() {
    figures_.best = kNoBest;
    figures_.worst = 0;
    figures_.average = 0;
    lapCount_ = 0;
}

void LapTimer::stop() {
    // The clocks freeze where the ticks up to this moment left them.
    if (followsRaceClock_ && !waiting_) {
        writeClocksAt(clock_.nowMicros());
    }
    view_.setTickInterval(0);
    waiting_ = true;
    view_.setTickInterval(kTickMilliseconds);
    resetFigures();
    if (journal_ != nullptr) {
        journal_->stopped();
    }
}

void LapTimer::clear() {
    view_.clearLists();
    record_.restart(figures_.prevBest);
    view_.setTickInterval(0);
    waiting_ = true;
    resetFigures();
    view_.setLapClockText("");
    view_.setRaceClockText("");
    view_.setTickInterval(kTickMilliseconds);
    if (journal_ != nullptr) {
        journal_->cleared();
    }
}

void LapTimer::restart() { view_.setTickInterval(kTickMilliseconds); }

void LapTimer::reset() {
    lapCount_ = 0;
    waiting_ = true;
    view_.setTickInterval(kTickMilliseconds);
    figures_.best = kNoBest;
    figures_.worst = 0;
    figures_.average = 0;
}

}  // namespace zentavo
