/*
 * Runs the list commands against a fake window and reads back its rows, selections, captions and
 * sorted flag. In every case but the last no lap is pressed, so the rows written by hand decide
 * the outcome. The last case presses laps through the timer, so one Del has to reach the lap
 * lists, the sorted list and the figures together. The timer and the commands both refer to the
 * same fake, which must outlive them.
 */
#include "app/lap_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "app/lap_timer.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "support/fake_race_view.h"

namespace zentavo {
namespace {

using testing::FakeRaceView;

// The list commands over the fake window, with a lap timer that has timed no lap.
struct Commands {
    explicit Commands(FakeRaceView& lists)
        : timer(lists, clock, settings), commands(lists, timer) {}
    // Lets a temporary issue a command in one expression, while its clock, settings and timer stay
    // reachable with a dot.
    LapLists* operator->() { return &commands; }

    // Members are built in declaration order: the timer is handed the clock and the settings, and
    // the commands the timer.
    ManualMonotonicClock clock;
    Settings settings;
    LapTimer timer;
    LapLists commands;
};

FakeRaceView threeLaps(int lapTimeSelection, int lapNumberSelection) {
    FakeRaceView lists;
    lists.list1 = {"12.34", "11.9", "13"};
    lists.list2 = {"1", "2", "3"};
    lists.selected1 = lapTimeSelection;
    lists.selected2 = lapNumberSelection;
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
        // In the second case row 0 is selected in the times and row 2 in the numbers; row 0 goes
        // from both lists.
        FakeRaceView lists = threeLaps(c.lapTimeSelection, c.lapNumberSelection);
        Commands(lists)->deleteSelectedLap();
        EXPECT_EQ(lists.list1, c.lapTimesAfter);
        EXPECT_EQ(lists.list2, c.lapNumbersAfter);
        EXPECT_EQ(lists.selected1, -1);
    }
}

TEST(LapLists, ASecondDelRemovesNothing) {
    FakeRaceView lists = threeLaps(2, 2);
    Commands commands(lists);
    commands->deleteSelectedLap();
    // The first Del left selected1 at -1, so this one has no row to take and two of the three
    // remain.
    commands->deleteSelectedLap();
    EXPECT_EQ(lists.list1.size(), 2U);
    EXPECT_EQ(lists.list2.size(), 2U);
}

TEST(LapLists, DelOnEmptyListsChangesNothing) {
    FakeRaceView lists;
    Commands(lists)->deleteSelectedLap();
    EXPECT_TRUE(lists.list1.empty());
    EXPECT_EQ(lists.selected2, -1);
}

TEST(LapLists, DoubleClicksCarryTheSelectionAcross) {
    FakeRaceView lists = threeLaps(1, -1);
    Commands commands(lists);
    commands->linkLapTimeSelection();
    EXPECT_EQ(lists.selected2, 1);

    // Both selections stand at 1 by now, so a 0 shows whether the copy also works the other way.
    lists.selected2 = 0;
    commands->linkLapNumberSelection();
    EXPECT_EQ(lists.selected1, 0);

    // A missing selection is carried over too: -1 replaces the 0 in the numbers.
    lists.selected1 = -1;
    commands->linkLapTimeSelection();
    EXPECT_EQ(lists.selected2, -1);
}

TEST(LapLists, DoubleClicksWithNoLapTimesChangeNothing) {
    FakeRaceView lists;
    lists.list2 = {"1"};
    lists.selected2 = 0;
    Commands(lists)->linkLapNumberSelection();
    Commands(lists)->linkLapTimeSelection();
    EXPECT_EQ(lists.selected2, 0);
}

TEST(LapLists, SortFlipsTheViewOnlyWhenLapsAreListed) {
    FakeRaceView empty;
    Commands(empty)->toggleSortedView();
    EXPECT_FALSE(empty.sorted);

    FakeRaceView lists = threeLaps(-1, -1);
    Commands commands(lists);
    commands->toggleSortedView();
    EXPECT_TRUE(lists.sorted);
    commands->toggleSortedView();
    EXPECT_FALSE(lists.sorted);
}

// In the sorted view Del still follows the lap-time list's selection; the lap leaves the
// sorted list at its own place there and the figures forget it.
TEST(LapLists, DelTakesTheLapOutOfTheSortedListAndTheFigures) {
    FakeRaceView lists;
    Commands commands(lists);
    commands.settings.averageLimit = "100";
    commands.settings.raceTime = 600;
    commands.timer.press(MouseButton::Right);
    for (const Micros lap : {12'000'000, 100'220'000, 11'000'000}) {
        commands.clock.advance(lap);
        commands.timer.press(MouseButton::Right);
    }
    commands->toggleSortedView();
    // Row 1 of the lap times is 100.22, which stands at row 2 of the sorted list 11, 12, 100.22.
    lists.selected1 = 1;

    commands->deleteSelectedLap();

    EXPECT_EQ(lists.list1, (std::vector<std::string>{"12", "11"}));
    EXPECT_EQ(lists.list2, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(lists.list3, (std::vector<std::string>{"11", "12"}));
    EXPECT_EQ(lists.captions, (std::array<std::string, 5>{"Best   :11", "Best2  :12", "Best3  :100",
                                                          "Worst  :12", "Average:11.5"}));
    // The start press makes the count 1 and three laps make it 4; Del does not take it back.
    EXPECT_EQ(commands.timer.lapCount(), 4);
}

}  // namespace
}  // namespace zentavo
