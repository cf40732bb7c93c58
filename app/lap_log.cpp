#include "app/lap_log.h"

#include <algorithm>

#include "app/lap_figures.h"
#include "common/number_text.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

constexpr std::size_t kCaptionPrefixLength = 8;  // "Best   :", "Average:"
constexpr int kBestFigure = 0;
constexpr int kAverageFigure = 4;

// The value after a figure's prefix; empty when the caption holds none.
std::optional<float> figureValue(const std::string& caption) {
    if (caption.size() <= kCaptionPrefixLength) {
        return std::nullopt;
    }
    return numericPrefixValueSingle(std::string_view(caption).substr(kCaptionPrefixLength));
}

}  // namespace

bool startsNewRace(std::string_view number, std::string_view numberBefore) {
    return numericPrefixValue(number) <= numericPrefixValue(numberBefore);
}

void LapLog::lapTimeListed(const std::string& text) {
    ListedLap lap;
    lap.time = text;
    lap.seconds = numericPrefixValueSingle(text);
    // The limit in force at this press is the one the lap timer folds the lap in with.
    lap.countsInAverage =
        countsInAverage(lap.seconds, numericPrefixValueSingle(settings_.averageLimit));
    // Its number, listed next, tells whether it starts a race; until then it is in the newest.
    lap.race = laps_.empty() ? 0 : laps_.back().race;
    laps_.push_back(std::move(lap));
    newestAwaitsBest_ = true;
    notifyLapsChanged();
}

void LapLog::lapNumberListed(const std::string& text) {
    if (laps_.empty()) {
        return;
    }
    ListedLap& lap = laps_.back();
    lap.number = text;
    if (laps_.size() > 1) {
        const ListedLap& before = laps_[laps_.size() - 2];
        lap.race = before.race + (startsNewRace(text, before.number) ? 1 : 0);
    }
    currentRace_ = lap.race;
    notifyLapsChanged();
}

void LapLog::lapRemoved(int row) {
    if (row < 0 || row >= static_cast<int>(laps_.size())) {
        return;
    }
    const int race = laps_[static_cast<std::size_t>(row)].race;
    laps_.erase(laps_.begin() + row);
    newestAwaitsBest_ = false;
    replayBestSoFar(race);
    notifyLapsChanged();
}

// The race's remaining laps folded in order from its start values, as the lap timer replays
// them after a Del.
void LapLog::replayBestSoFar(int race) {
    LapFigures figures;
    for (ListedLap& lap : laps_) {
        if (lap.race != race) {
            continue;
        }
        // Only the best is read here; the average's limit and divisor play no part in it.
        foldLap(figures, lap.seconds, 0, 0);
        lap.bestSoFar =
            figures.best < LapFigures::kNoBest ? std::optional(figures.best) : std::nullopt;
    }
}

void LapLog::listsCleared() {
    laps_.clear();
    currentRace_.reset();
    newestAwaitsBest_ = false;
    notifyLapsChanged();
}

void LapLog::figureShown(int index, const std::string& caption) {
    if (index == kBestFigure) {
        const std::optional<float> value = figureValue(caption);
        best_ = value && *value < LapFigures::kNoBest ? value : std::nullopt;
        if (newestAwaitsBest_ && !laps_.empty()) {
            laps_.back().bestSoFar = best_;
            newestAwaitsBest_ = false;
        }
    } else if (index == kAverageFigure) {
        average_ = figureValue(caption);
    } else {
        return;
    }
    notifyLapsChanged();
}

void LapLog::raceClockShown(const std::string& text) {
    if (text == raceClockText_) {
        return;
    }
    raceClockText_ = text;
    if (observer_ != nullptr) {
        observer_->raceClockChanged();
    }
}

void LapLog::raceStarted() {
    if (currentRace_) {
        currentRace_.reset();
        notifyLapsChanged();
    }
}

// A race's laps follow one another at the end of the lists, numbered up from the races before.
std::span<const ListedLap> LapLog::currentRaceLaps() const {
    if (!currentRace_) {
        return {};
    }
    const auto first = std::ranges::partition_point(
        laps_, [race = *currentRace_](const ListedLap& lap) { return lap.race < race; });
    const auto last = std::ranges::partition_point(
        laps_, [race = *currentRace_](const ListedLap& lap) { return lap.race <= race; });
    return {first, last};
}

void LapLog::notifyLapsChanged() const {
    if (observer_ != nullptr) {
        observer_->lapsChanged();
    }
}

}  // namespace zentavo
