#include "app/lap_figures.h"

#include <algorithm>
#include <iterator>

namespace zentavo {
namespace {

// No best, no worst and no average yet; Best2 and Best3 carry over from the race before.
LapFigures raceStart(const FoldedLaps::PrevBest& prevBest) {
    LapFigures figures;
    figures.prevBest = prevBest;
    return figures;
}

}  // namespace

bool countsInAverage(float lapTime, float averageLimit) { return averageLimit > lapTime; }

void foldLap(LapFigures& figures, float lapTime, float averageLimit, std::int32_t lapNumber) {
    // Only a strictly shorter lap is a new best; the one it replaces moves down to Best2.
    if (figures.best > lapTime) {
        figures.prevBest[1] = figures.prevBest[0];
        figures.prevBest[0] = figures.best;
        figures.best = lapTime;
    }
    if (figures.worst < lapTime) {
        figures.worst = lapTime;
    }
    // A lap at or over the limit stays out of the sum but still counts in the divisor.
    if (lapNumber > 0 && countsInAverage(lapTime, averageLimit)) {
        const double folded = (static_cast<double>(figures.average) * (lapNumber - 1) +
                               static_cast<double>(lapTime)) /
                              lapNumber;
        figures.average = static_cast<float>(folded);
    }
}

void FoldedLaps::restart(const PrevBest& prevBest) {
    startPrevBest_ = prevBest;
    laps_.clear();
    sorted_.clear();
}

int FoldedLaps::add(float lapTime, float averageLimit, std::int64_t race) {
    const std::uint64_t order = nextOrder_++;
    laps_.push_back({lapTime, averageLimit, race, order});
    // After every equal time: those were pressed earlier.
    const auto place =
        std::upper_bound(sorted_.begin(), sorted_.end(), lapTime,
                         [](float time, const SortedKey& key) { return time < key.lapTime; });
    const auto row = std::distance(sorted_.begin(), place);
    sorted_.insert(place, {lapTime, order});
    return static_cast<int>(row);
}

std::optional<int> FoldedLaps::remove(int lapRow) {
    if (lapRow < 0 || lapRow >= static_cast<int>(laps_.size())) {
        return std::nullopt;
    }
    const auto lap = laps_.begin() + lapRow;
    const SortedKey key{lap->lapTime, lap->order};
    const auto place = std::lower_bound(
        sorted_.begin(), sorted_.end(), key, [](const SortedKey& a, const SortedKey& b) {
            return a.lapTime < b.lapTime || (a.lapTime == b.lapTime && a.order < b.order);
        });
    const auto row = std::distance(sorted_.begin(), place);
    sorted_.erase(place);
    laps_.erase(lap);
    return static_cast<int>(row);
}

ReplayedFigures FoldedLaps::replay(std::int64_t latestRace) const {
    LapFigures figures = raceStart(startPrevBest_);
    std::optional<std::int64_t> race;
    std::int32_t lapNumber = 0;
    for (const Lap& lap : laps_) {
        if (lap.race != race) {
            figures = raceStart(figures.prevBest);
            race = lap.race;
            lapNumber = 0;
        }
        foldLap(figures, lap.lapTime, lap.averageLimit, ++lapNumber);
    }
    if (race == latestRace) {
        return {figures, figures, lapNumber};
    }
    return {figures, raceStart(figures.prevBest), 0};
}

}  // namespace zentavo
