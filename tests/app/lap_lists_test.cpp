#include "app/lap_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/lap_timer.h"
#include "common/day_clock.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

// Two parallel lists with a selection each, the sorted list, the figures and the view flag: what
// the lap timer and the list commands share of the main window.
class FakeLists final : public LapListsView, public LapTimerView {
  public:
    std::vector<std::string> lapTimes;
    std::vector<std::string> lapNumbers;
    std::vector<std::string> sortedLapTimes;
    std::array<std::string, 5> captions;
    int lapTimeSelection = -1;
    int lapNumberSelection = -1;
    bool sorted = false;

    void appendLapTime(const std::string& text) override { lapTimes.push_back(text); }
    void insertSortedLapTime(int row, const std::string& text) override {
        sortedLapTimes.insert(sortedLapTimes.begin() + row, text);
    }
    void removeSortedLapTime(int row) override {
        sortedLapTimes.erase(sortedLapTimes.begin() + row);
    }
    void appendLapNumber(const std::string& text) override { lapNumbers.push_back(text); }
    void selectNewestLapTime() override { selectLapTimeRow(lapTimeCount() - 1); }
    void selectNewestLapNumber() override {
        selectLapNumberRow(static_cast<int>(lapNumbers.size()) - 1);
    }
    void clearLists() override {
        lapTimes.clear();
        lapNumbers.clear();
        sortedLapTimes.clear();
    }
    void setFigureCaption(int index, const std::string& caption) override {
        captions.at(static_cast<std::size_t>(index)) = caption;
    }
    void setLapClockText(const std::string&) override {}
    void setRaceClockText(const std::string&) override {}
    std::string raceClockText() const override { return {}; }
    void setTickInterval(int) override {}
    void setTickSwitch(bool) override {}

    int lapTimeCount() const override { return static_cast<int>(lapTimes.size()); }
    int selectedLapTimeRow() const override { return lapTimeSelection; }
    int selectedLapNumberRow() const override { return lapNumberSelection; }
    void selectLapTimeRow(int row) override { lapTimeSelection = inside(row, lapTimes); }
    void selectLapNumberRow(int row) override { lapNumberSelection = inside(row, lapNumbers); }
    void removeLapTimeRow(int row) override { remove(lapTimes, row, lapTimeSelection); }
    void removeLapNumberRow(int row) override { remove(lapNumbers, row, lapNumberSelection); }
    bool sortedViewShown() const override { return sorted; }
    void showSortedView(bool shown) override { sorted = shown; }

  private:
    static int inside(int row, const std::vector<std::string>& list) {
        return row >= 0 && row < static_cast<int>(list.size()) ? row : -1;
    }
    // Like a list box, removing the selected entry leaves nothing selected.
    static void remove(std::vector<std::string>& list, int row, int& selection) {
        list.erase(list.begin() + row);
        selection = -1;
    }
};

// The list commands over the fake window, with a lap timer that has timed no lap.
struct Commands {
    explicit Commands(FakeLists& lists) : timer(lists, clock, settings), commands(lists, timer) {}
    LapLists* operator->() { return &commands; }

    ManualDayClock clock;
    Settings settings;
    LapTimer timer;
    LapLists commands;
};

FakeLists threeLaps(int lapTimeSelection, int lapNumberSelection) {
    FakeLists lists;
    lists.lapTimes = {"12.34", "11.9", "13"};
    lists.lapNumbers = {"1", "2", "3"};
    lists.lapTimeSelection = lapTimeSelection;
    lists.lapNumberSelection = lapNumberSelection;
    return lists;
}

TEST(LapLists, DelRemovesTheLapSelectedInTheLapTimes) {
    const struct {
        const char* name;
        int lapTimeSelection;
        int lapNumberSelection;
        std::vector<std::string> lapTimesAfter;
        std::vector<std::string> lapNumbersAfter;
    } cases[] = {
        {"the newest lap, as after a press", 2, 2, {"12.34", "11.9"}, {"1", "2"}},
        {"the numbers follow the times", 0, 2, {"11.9", "13"}, {"2", "3"}},
        {"nothing selected in the times", -1, 1, {"12.34", "11.9", "13"}, {"1", "2", "3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeLists lists = threeLaps(c.lapTimeSelection, c.lapNumberSelection);
        Commands(lists)->deleteSelectedLap();
        EXPECT_EQ(lists.lapTimes, c.lapTimesAfter);
        EXPECT_EQ(lists.lapNumbers, c.lapNumbersAfter);
        EXPECT_EQ(lists.lapTimeSelection, -1);
    }
}

TEST(LapLists, ASecondDelRemovesNothing) {
    FakeLists lists = threeLaps(2, 2);
    Commands commands(lists);
    commands->deleteSelectedLap();
    commands->deleteSelectedLap();
    EXPECT_EQ(lists.lapTimes.size(), 2U);
    EXPECT_EQ(lists.lapNumbers.size(), 2U);
}

TEST(LapLists, DelOnEmptyListsChangesNothing) {
    FakeLists lists;
    Commands(lists)->deleteSelectedLap();
    EXPECT_TRUE(lists.lapTimes.empty());
    EXPECT_EQ(lists.lapNumberSelection, -1);
}

TEST(LapLists, DoubleClicksCarryTheSelectionAcross) {
    FakeLists lists = threeLaps(1, -1);
    Commands commands(lists);
    commands->linkLapTimeSelection();
    EXPECT_EQ(lists.lapNumberSelection, 1);

    lists.lapNumberSelection = 0;
    commands->linkLapNumberSelection();
    EXPECT_EQ(lists.lapTimeSelection, 0);

    lists.lapTimeSelection = -1;
    commands->linkLapTimeSelection();
    EXPECT_EQ(lists.lapNumberSelection, -1);
}

TEST(LapLists, DoubleClicksWithNoLapTimesChangeNothing) {
    FakeLists lists;
    lists.lapNumbers = {"1"};
    lists.lapNumberSelection = 0;
    Commands(lists)->linkLapNumberSelection();
    Commands(lists)->linkLapTimeSelection();
    EXPECT_EQ(lists.lapNumberSelection, 0);
}

TEST(LapLists, SortFlipsTheViewOnlyWhenLapsAreListed) {
    FakeLists empty;
    Commands(empty)->toggleSortedView();
    EXPECT_FALSE(empty.sorted);

    FakeLists lists = threeLaps(-1, -1);
    Commands commands(lists);
    commands->toggleSortedView();
    EXPECT_TRUE(lists.sorted);
    commands->toggleSortedView();
    EXPECT_FALSE(lists.sorted);
}

// In the sorted view Del still follows the lap-time list's selection; the lap leaves the
// sorted list at its own place there and the figures forget it.
TEST(LapLists, DelTakesTheLapOutOfTheSortedListAndTheFigures) {
    FakeLists lists;
    Commands commands(lists);
    commands.settings.averageLimit = "100";
    commands.settings.raceTime = 600;
    commands.timer.press(MouseButton::Right);
    for (const Micros lap : {12'000'000, 100'220'000, 11'000'000}) {
        commands.clock.advance(lap);
        commands.timer.press(MouseButton::Right);
    }
    commands->toggleSortedView();
    lists.lapTimeSelection = 1;

    commands->deleteSelectedLap();

    EXPECT_EQ(lists.lapTimes, (std::vector<std::string>{"12", "11"}));
    EXPECT_EQ(lists.lapNumbers, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(lists.sortedLapTimes, (std::vector<std::string>{"11", "12"}));
    EXPECT_EQ(lists.captions, (std::array<std::string, 5>{"Best   :11", "Best2  :12", "Best3  :100",
                                                          "Worst  :12", "Average:11.5"}));
    EXPECT_EQ(commands.timer.lapCount(), 4);
}

}  // namespace
}  // namespace zentavo
