#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/lap_lists.h"
#include "app/lap_timer.h"

namespace zentavo::testing {

// The main window as the lap timer and the list commands see it: the three lists with their
// selections, the five figures, the two clocks and the display tick. With a |log| it writes
// down every operation in order ("List1 12.34", "Label1(0) Best   :12.34", "switch off", ...),
// so that a test can check both the end state and the order of the steps.
class FakeRaceView final : public LapTimerView, public LapListsView {
  public:
    explicit FakeRaceView(std::vector<std::string>* log = nullptr) : log_(log) {}

    void appendLapTime(const std::string& text) override {
        list1.push_back(text);
        record("List1 " + text);
    }
    void insertSortedLapTime(int row, const std::string& text) override {
        list3.insert(list3.begin() + row, text);
        record("List3 " + text);
    }
    void removeSortedLapTime(int row) override {
        list3.erase(list3.begin() + row);
        record("remove List3 " + std::to_string(row));
    }
    void appendLapNumber(const std::string& text) override {
        list2.push_back(text);
        record("List2 " + text);
    }
    void selectNewestLapTime() override {
        selected1 = static_cast<int>(list1.size()) - 1;
        record("select List1");
    }
    void selectNewestLapNumber() override {
        selected2 = static_cast<int>(list2.size()) - 1;
        record("select List2");
    }
    void clearLists() override {
        list1.clear();
        list2.clear();
        list3.clear();
        selected1 = selected2 = -1;
        record("clear lists");
    }
    void setFigureCaption(int index, const std::string& caption) override {
        captions.at(static_cast<std::size_t>(index)) = caption;
        record("Label1(" + std::to_string(index) + ") " + caption);
    }
    void setLapClockText(const std::string& text) override {
        text1 = text;
        record("Text1 " + text);
    }
    void setRaceClockText(const std::string& text) override {
        text2 = text;
        record("Text2 " + text);
    }
    std::string raceClockText() const override { return text2; }
    void setTickInterval(int milliseconds) override {
        tickIntervals.push_back(milliseconds);
        record("interval " + std::to_string(milliseconds));
    }
    void setTickSwitch(bool on) override {
        tickSwitch = on;
        record(on ? "switch on" : "switch off");
        if (tickSwitched) {
            tickSwitched(on);
        }
    }

    int lapTimeCount() const override { return static_cast<int>(list1.size()); }
    int selectedLapTimeRow() const override { return selected1; }
    int selectedLapNumberRow() const override { return selected2; }
    void selectLapTimeRow(int row) override { selected1 = inside(row, list1); }
    void selectLapNumberRow(int row) override { selected2 = inside(row, list2); }
    void removeLapTimeRow(int row) override { remove(list1, row, selected1); }
    void removeLapNumberRow(int row) override { remove(list2, row, selected2); }
    bool sortedViewShown() const override { return sorted; }
    void showSortedView(bool shown) override { sorted = shown; }

    std::vector<std::string> list1, list2, list3;  // lap times, lap numbers, sorted lap times
    int selected1 = -1;
    int selected2 = -1;
    bool sorted = false;
    std::array<std::string, 5> captions{"Best", "Best2", "Best3", "Worst", "Average"};
    std::string text1, text2;  // the lap clock, the race clock
    std::vector<int> tickIntervals;
    bool tickSwitch = true;
    std::function<void(bool on)> tickSwitched;  // told of every turn of the tick switch

  private:
    static int inside(int row, const std::vector<std::string>& list) {
        return row >= 0 && row < static_cast<int>(list.size()) ? row : -1;
    }
    // Like a list box, removing the selected entry leaves nothing selected.
    static void remove(std::vector<std::string>& list, int row, int& selection) {
        list.erase(list.begin() + row);
        selection = -1;
    }
    void record(std::string entry) {
        if (log_ != nullptr) {
            log_->push_back(std::move(entry));
        }
    }

    std::vector<std::string>* log_;
};

}  // namespace zentavo::testing
