#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

struct Settings;

// One lap as the main window lists it.
struct ListedLap {
    std::string number;  // its row of List2
    std::string time;    // its row of List1
    float seconds = 0;
    bool countsInAverage = false;
    // The Best figure once the lap was in, as if no deleted lap had been pressed; empty while
    // no lap of its race is under the no-best value.
    std::optional<float> bestSoFar;
    // Which race the lap belongs to (see startsNewRace).
    int race = 0;
};

// Each race numbers its laps from 1: a lap numbered no higher than the one listed before it
// starts a new race.
bool startsNewRace(std::string_view number, std::string_view numberBefore);

// Told whenever the laps or the shown clock change; it should not read the log back from
// inside these calls, which arrive in the middle of a press.
class LapLogObserver {
  public:
    virtual ~LapLogObserver() = default;
    virtual void lapsChanged() = 0;
    virtual void raceClockChanged() = 0;
};

// What the main window lists and shows of the race, kept for the windows that show it again
// elsewhere. The race tells it every lap text its rules list, every figure caption and race
// clock text they show and every row they remove (see LoggedViews), so the log holds the laps
// of List1 and List2 and the figures of the Best and Average labels.
class LapLog {
  public:
    explicit LapLog(const Settings& settings) : settings_(settings) {}

    void lapTimeListed(const std::string& text);
    void lapNumberListed(const std::string& text);
    void lapRemoved(int row);
    void listsCleared();
    void figureShown(int index, const std::string& caption);
    void raceClockShown(const std::string& text);
    // A start press: the race it starts has no lap listed yet.
    void raceStarted();

    const std::vector<ListedLap>& laps() const { return laps_; }
    // The listed laps of the race in progress or stopped last: none once a race has started
    // and before its first lap.
    std::span<const ListedLap> currentRaceLaps() const;
    // The value of the Best figure; empty before a lap under the no-best value.
    std::optional<float> best() const { return best_; }
    // The value of the Average figure; empty before the first lap.
    std::optional<float> average() const { return average_; }
    const std::string& raceClockText() const { return raceClockText_; }

    void setObserver(LapLogObserver* observer) { observer_ = observer; }

  private:
    void notifyLapsChanged() const;
    void replayBestSoFar(int race);

    const Settings& settings_;
    std::vector<ListedLap> laps_;
    // Whether the newest lap still waits for the figures of its own press.
    bool newestAwaitsBest_ = false;
    // The race the newest listed lap closed, unless a race has started since.
    std::optional<int> currentRace_;
    std::optional<float> best_;
    std::optional<float> average_;
    std::string raceClockText_;
    LapLogObserver* observer_ = nullptr;
};

}  // namespace zentavo
