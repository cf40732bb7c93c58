#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zentavo {

// Best, the two bests before it, worst and the running average of a race.
struct LapFigures {
    static constexpr float kNoBest = 100.0F;

    float best = kNoBest;
    // Best2 and Best3: each empty until a best has been shifted into it.
    std::array<std::optional<float>, 2> prevBest;
    float worst = 0;
    float average = 0;
};

// Whether a lap folds into the average under the limit that was in force when it was pressed:
// only a lap below the limit does.
bool countsInAverage(float lapTime, float averageLimit);

// Folds one accepted lap into the figures. |lapNumber| counts the race's laps from 1 and divides
// the average; |averageLimit| is the limit that was in force when the lap was pressed.
void foldLap(LapFigures& figures, float lapTime, float averageLimit, std::int32_t lapNumber);

// What the figures become when the listed laps are replayed in order.
struct ReplayedFigures {
    // After the last listed lap; the first race's start values when none is listed.
    LapFigures shown;
    // The latest race's figures and its laps still listed; its start values when it has none.
    LapFigures latestRace;
    std::int32_t latestRaceLaps = 0;
};

// The laps listed since the lists were last emptied, in lap order (the rows of List1) and in
// sorted order (the rows of List3: ascending lap time, equal times in lap order), with what
// the figures took in from each, so that a removed lap can be taken out of the figures as if
// it had never been pressed.
class FoldedLaps {
  public:
    using PrevBest = std::array<std::optional<float>, 2>;

    // Empties the record; |prevBest| is what Best2 and Best3 hold when the next race starts.
    void restart(const PrevBest& prevBest);

    // Adds a lap that closed in |race| and returns its row in the sorted order.
    int add(float lapTime, float averageLimit, std::int64_t race);

    // Removes the lap at |lapRow| of the lap order and returns the row it had in the sorted
    // order; nullopt when no lap is listed at that row.
    std::optional<int> remove(int lapRow);

    // Every race's figures rebuilt from its start values and its laps still listed; |latestRace|
    // is the race that the lap timer is in or stopped last.
    ReplayedFigures replay(std::int64_t latestRace) const;

  private:
    struct Lap {
        float lapTime;
        float averageLimit;
        std::int64_t race;
        std::uint64_t order;  // the press's place among all presses, for ties in the sorted order
    };
    struct SortedKey {
        float lapTime;
        std::uint64_t order;
    };

    PrevBest startPrevBest_;
    std::vector<Lap> laps_;
    std::vector<SortedKey> sorted_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace zentavo
