#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/lap_figures.h"
#include "common/monotonic_clock.h"

namespace zentavo {

struct Settings;

enum class MouseButton { Left, Right, Middle, Other };

// What the lap rules need of the main window: the three lap lists, the five figure labels,
// the two clocks and the display tick.
class LapTimerView {
  public:
    virtual ~LapTimerView() = default;
    virtual void appendLapTime(const std::string& text) = 0;                 // List1
    virtual void insertSortedLapTime(int row, const std::string& text) = 0;  // List3
    virtual void removeSortedLapTime(int row) = 0;                           // List3
    virtual void appendLapNumber(const std::string& text) = 0;               // List2
    virtual void selectNewestLapTime() = 0;                                  // List1
    virtual void selectNewestLapNumber() = 0;                                // List2
    virtual void clearLists() = 0;                                           // List1, List2, List3
    virtual void setFigureCaption(int index, const std::string& caption) = 0;  // Label1(0..4)
    virtual void setLapClockText(const std::string& text) = 0;                 // Text1
    virtual void setRaceClockText(const std::string& text) = 0;                // Text2
    virtual std::string raceClockText() const = 0;                             // Text2
    // The display tick runs while its interval is 10 ms and its switch is on; 0 stops it.
    virtual void setTickInterval(int milliseconds) = 0;
    virtual void setTickSwitch(bool on) = 0;
};

// The voice moments of a race.
class LapTimerListener {
  public:
    virtual ~LapTimerListener() = default;
    virtual void onStartPress() = 0;
    virtual void onLapClosed(float lapTime) = 0;  // lapCount is already one past the closed lap
    virtual void onRaceTimeReached() = 0;
    // At each display tick of a race under way: the race clock just shown, in seconds.
    virtual void onRaceClock(float /*raceSeconds*/) {}
};

// What a record of the race is told once a press or command has changed the lists: the start
// press, each listed lap (its number, its time in whole hundredths and the average limit it was
// folded in with), each Del by its row of the lap-time list, Stop and Clear.
class LapTimerJournal {
  public:
    virtual ~LapTimerJournal() = default;
    virtual void raceStarted() = 0;
    virtual void lapListed(std::int32_t lapNumber, std::int64_t hundredths, float averageLimit) = 0;
    virtual void lapDeleted(int row) = 0;
    virtual void stopped() = 0;
    virtual void cleared() = 0;
};

class LapTimer {
  public:
    static constexpr float kNoBest = LapFigures::kNoBest;
    static constexpr int kTickMilliseconds = 10;

    LapTimer(LapTimerView& view, const MonotonicClock& clock, const Settings& settings);

    void press(MouseButton button);
    // A pass timed at |at| on the program's clock: the moment the sensor saw the car, which may
    // lie before now when the window was busy. A time before the lap's start gives a lap of 0.
    void passAt(Micros at);
    // The display tick: writes both clocks as the race clock reads now. The first tick of a
    // race comes one tick interval after its start press; until then the clocks keep their
    // texts.
    void tick();

    // The clocks follow the race clock: their texts are what a tick at the moment gives, so a
    // caller may tick only when it shows them (once a frame), and a press or Stop writes them
    // as of its own reading first, as the 10 ms tick would have by then. Without it, the clocks
    // change only at tick(), however seldom it is called.
    void followRaceClock(bool follow) { followsRaceClock_ = follow; }
    void stop();
    void clear();
    void restart();

    // Takes the lap at |row| of the lap-time list, just removed from it, out of the sorted list
    // and out of the figures, which become what they would be had that lap never been pressed.
    // The lap count, the clocks and the voice are left alone.
    void deleteLap(int row);

    // The window's load step: lapCount 0, waiting, tick at 10 ms, best 100, worst and average 0.
    void reset();

    std::int32_t lapCount() const { return lapCount_; }
    void setListener(LapTimerListener* listener) { listener_ = listener; }
    void setJournal(LapTimerJournal* journal) { journal_ = journal; }

    // A recorded start press and lap played back without the clock, the voice or the journal:
    // the lists and figures become what they were when they were pressed.
    void replayStart();
    void replayLap(std::int64_t hundredths, float averageLimit);
    // The tick's pause switch, turned off while an announcement is prepared.
    void setTickSwitch(bool on) { view_.setTickSwitch(on); }

    bool waiting() const { return waiting_; }
    float lastLap() const { return lastLap_; }
    // Whether the lap closed last is shorter than every lap of its race before it.
    bool lastLapSetNewBest() const { return lastLapSetNewBest_; }
    float best() const { return figures_.best; }
    std::optional<float> prevBest(int index) const {
        return figures_.prevBest[static_cast<std::size_t>(index)];
    }
    float worst() const { return figures_.worst; }
    float average() const { return figures_.average; }

  private:
    void startPress(Micros at);
    void lapPress(Micros at);
    void beginRace();
    void listLap(float averageLimit);
    void writeFigures(const LapFigures& figures);
    void resetFigures();
    bool raceTimeReached() const;
    void writeClocksAt(Micros reading);
    static float hundredthsSince(Micros from, Micros to);
    static Micros wholeHundredthsSince(Micros from, Micros to);

    LapTimerView& view_;
    const MonotonicClock& clock_;
    const Settings& settings_;
    LapTimerListener* listener_ = nullptr;
    LapTimerJournal* journal_ = nullptr;

    bool waiting_ = true;
    Micros lapStart_ = 0;
    Micros raceStart_ = 0;
    Micros pressTime_ = 0;
    std::int32_t lapCount_ = 0;
    float lastLap_ = 0;
    bool lastLapSetNewBest_ = false;
    Micros lastLapHundredths_ = 0;
    LapFigures figures_;
    // The race in progress or stopped last, and its laps that count in its figures.
    std::int64_t race_ = 0;
    std::int32_t lapsInRace_ = 0;
    FoldedLaps record_;
    bool followsRaceClock_ = false;
};

}  // namespace zentavo
