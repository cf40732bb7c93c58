#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/lap_lists.h"
#include "app/lap_log.h"
#include "app/lap_timer.h"
#include "common/day_clock.h"
#include "settings/settings.h"

namespace zentavo::testing {

// The lists, figures and clocks of a main window, telling the lap log what they list and show
// just as the main window does, under a real lap timer and the real list commands.
class LoggedRaceView final : public LapTimerView, public LapListsView {
  public:
    explicit LoggedRaceView(LapLog& log) : log_(log) {}

    void appendLapTime(const std::string& text) override {
        list1.push_back(text);
        log_.lapTimeListed(text);
    }
    void insertSortedLapTime(int row, const std::string& text) override {
        list3.insert(list3.begin() + row, text);
    }
    void removeSortedLapTime(int row) override { list3.erase(list3.begin() + row); }
    void appendLapNumber(const std::string& text) override {
        list2.push_back(text);
        log_.lapNumberListed(text);
    }
    void selectNewestLapTime() override { selected1 = static_cast<int>(list1.size()) - 1; }
    void selectNewestLapNumber() override { selected2 = static_cast<int>(list2.size()) - 1; }
    void clearLists() override {
        list1.clear();
        list2.clear();
        list3.clear();
        selected1 = selected2 = -1;
        log_.listsCleared();
    }
    void setFigureCaption(int index, const std::string& caption) override {
        captions.at(static_cast<std::size_t>(index)) = caption;
        log_.figureShown(index, caption);
    }
    void setLapClockText(const std::string& text) override { text1 = text; }
    void setRaceClockText(const std::string& text) override {
        text2 = text;
        log_.raceClockShown(text);
    }
    std::string raceClockText() const override { return text2; }
    void setTickInterval(int /*milliseconds*/) override {}
    void setTickSwitch(bool /*on*/) override {}

    int lapTimeCount() const override { return static_cast<int>(list1.size()); }
    int selectedLapTimeRow() const override { return selected1; }
    int selectedLapNumberRow() const override { return selected2; }
    void selectLapTimeRow(int row) override { selected1 = inRange(row, list1); }
    void selectLapNumberRow(int row) override { selected2 = inRange(row, list2); }
    void removeLapTimeRow(int row) override {
        list1.erase(list1.begin() + row);
        log_.lapRemoved(row);
    }
    void removeLapNumberRow(int row) override { list2.erase(list2.begin() + row); }
    bool sortedViewShown() const override { return sorted; }
    void showSortedView(bool shown) override { sorted = shown; }

    std::vector<std::string> list1, list2, list3;
    int selected1 = -1;
    int selected2 = -1;
    bool sorted = false;
    std::array<std::string, 5> captions{"Best", "Best2", "Best3", "Worst", "Average"};
    std::string text1, text2;

  private:
    static int inRange(int row, const std::vector<std::string>& list) {
        return row >= 0 && row < static_cast<int>(list.size()) ? row : -1;
    }

    LapLog& log_;
};

// A race driven by hand: a manual clock, the lap timer, the list commands and the log.
struct RaceRig {
    static constexpr Micros kSecond = 1'000'000;
    static constexpr Micros kHundredth = 10'000;

    RaceRig() {
        settings.raceTime = 600;
        settings.averageLimit = "30";
        settings.targetLapTime = 15;
        timer.reset();
    }

    // A right press, and the log told of a race it starts, as the main window tells it.
    void press() {
        const bool waiting = timer.waiting();
        timer.press(MouseButton::Right);
        if (waiting && !timer.waiting()) {
            log.raceStarted();
        }
    }
    // Moves the clock on, ticking every 10 ms as the display tick does.
    void run(Micros elapsed) {
        constexpr Micros kTick = 10'000;
        for (Micros step = 0; step < elapsed; step += kTick) {
            clock.advance(elapsed - step < kTick ? elapsed - step : kTick);
            timer.tick();
        }
    }
    void lap(Micros elapsed) {
        run(elapsed);
        press();
    }
    // Starts a race and closes one lap of each duration.
    void race(const std::vector<Micros>& laps) {
        press();
        for (const Micros each : laps) {
            lap(each);
        }
    }
    // Selects the row of List1 as a click would, then Del.
    void deleteRow(int row) {
        view.selectLapTimeRow(row);
        lists.deleteSelectedLap();
    }

    Settings settings;
    ManualDayClock clock;
    LapLog log{settings};
    LoggedRaceView view{log};
    LapTimer timer{view, clock, settings};
    LapLists lists{view, timer};
};

}  // namespace zentavo::testing
