#pragma once

#include <string>

#include "app/lap_lists.h"
#include "app/lap_log.h"
#include "app/lap_timer.h"

namespace zentavo {

// The window's views as the race's lap timer and list commands write to them: every call goes
// on to the window, and every lap text listed, figure caption and race clock text shown and row
// removed goes into the lap log as well, after the window has it.
class LoggedViews final : public LapTimerView, public LapListsView {
  public:
    LoggedViews(LapTimerView& timerView, LapListsView& listsView, LapLog& log)
        : timerView_(timerView), listsView_(listsView), log_(log) {}

    void appendLapTime(const std::string& text) override;
    void insertSortedLapTime(int row, const std::string& text) override;
    void removeSortedLapTime(int row) override;
    void appendLapNumber(const std::string& text) override;
    void selectNewestLapTime() override;
    void selectNewestLapNumber() override;
    void clearLists() override;
    void setFigureCaption(int index, const std::string& caption) override;
    void setLapClockText(const std::string& text) override;
    void setRaceClockText(const std::string& text) override;
    std::string raceClockText() const override;
    void setTickInterval(int milliseconds) override;
    void setTickSwitch(bool on) override;

    int lapTimeCount() const override;
    int selectedLapTimeRow() const override;
    int selectedLapNumberRow() const override;
    void selectLapTimeRow(int row) override;
    void selectLapNumberRow(int row) override;
    void removeLapTimeRow(int row) override;
    void removeLapNumberRow(int row) override;
    bool sortedViewShown() const override;
    void showSortedView(bool sorted) override;

  private:
    LapTimerView& timerView_;
    LapListsView& listsView_;
    LapLog& log_;
};

}  // namespace zentavo
