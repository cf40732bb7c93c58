#include "app/lap_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zentavo {
namespace {

// Two parallel lists with a selection each, and the view flag.
class FakeLists final : public LapListsView {
  public:
    std::vector<std::string> lapTimes;
    std::vector<std::string> lapNumbers;
    int lapTimeSelection = -1;
    int lapNumberSelection = -1;
    bool sorted = false;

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
        LapLists(lists).deleteSelectedLap();
        EXPECT_EQ(lists.lapTimes, c.lapTimesAfter);
        EXPECT_EQ(lists.lapNumbers, c.lapNumbersAfter);
        EXPECT_EQ(lists.lapTimeSelection, -1);
    }
}

TEST(LapLists, ASecondDelRemovesNothing) {
    FakeLists lists = threeLaps(2, 2);
    LapLists commands(lists);
    commands.deleteSelectedLap();
    commands.deleteSelectedLap();
    EXPECT_EQ(lists.lapTimes.size(), 2U);
    EXPECT_EQ(lists.lapNumbers.size(), 2U);
}

TEST(LapLists, DelOnEmptyListsChangesNothing) {
    FakeLists lists;
    LapLists(lists).deleteSelectedLap();
    EXPECT_TRUE(lists.lapTimes.empty());
    EXPECT_EQ(lists.lapNumberSelection, -1);
}

TEST(LapLists, DoubleClicksCarryTheSelectionAcross) {
    FakeLists lists = threeLaps(1, -1);
    LapLists commands(lists);
    commands.linkLapTimeSelection();
    EXPECT_EQ(lists.lapNumberSelection, 1);

    lists.lapNumberSelection = 0;
    commands.linkLapNumberSelection();
    EXPECT_EQ(lists.lapTimeSelection, 0);

    lists.lapTimeSelection = -1;
    commands.linkLapTimeSelection();
    EXPECT_EQ(lists.lapNumberSelection, -1);
}

TEST(LapLists, DoubleClicksWithNoLapTimesChangeNothing) {
    FakeLists lists;
    lists.lapNumbers = {"1"};
    lists.lapNumberSelection = 0;
    LapLists(lists).linkLapNumberSelection();
    LapLists(lists).linkLapTimeSelection();
    EXPECT_EQ(lists.lapNumberSelection, 0);
}

TEST(LapLists, SortFlipsTheViewOnlyWhenLapsAreListed) {
    FakeLists empty;
    LapLists(empty).toggleSortedView();
    EXPECT_FALSE(empty.sorted);

    FakeLists lists = threeLaps(-1, -1);
    LapLists commands(lists);
    commands.toggleSortedView();
    EXPECT_TRUE(lists.sorted);
    commands.toggleSortedView();
    EXPECT_FALSE(lists.sorted);
}

}  // namespace
}  // namespace zentavo
