/*
 * Drives the lap timer with a hand-set clock and checks what it writes to a fake window and
 * reports to its listener, mostly through one shared log that also fixes the order of the steps. A
 * right press starts a race, and later right presses close laps that update the lists, the figures
 * and the finish test. Stop, Clear, reset and deletion are then checked for what they keep and
 * what they return to start values. The closing test runs two timers through the same events and
 * compares a clock refreshed at screen frames with one ticked every 10 ms.
 */
#include "app/lap_timer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/monotonic_clock.h"
#include "common/number_text.h"
#include "settings/settings.h"
#include "support/fake_race_view.h"

namespace zentavo {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

constexpr Micros kSecond = 1'000'000;
// Lap and clock texts are cut down to this unit, so 12.349 s is listed as 12.34.
constexpr Micros kHundredth = 10'000;

using testing::FakeRaceView;

// Logs the voice moments into the same log as the view, with lapCount as the listener sees it.
class RecordingListener final : public LapTimerListener {
  public:
    // Keeps references to both arguments, so the log and the timer must live as long as the
    // listener.
    RecordingListener(std::vector<std::string>& log, const LapTimer& timer)
        : log_(log), timer_(timer) {}
    void onStartPress() override { log_.push_back("onStartPress"); }
    // Adding lapCount to the entry shows that the count has already moved on when the report
    // arrives: the first lap is logged with 2.
    void onLapClosed(float lapTime) override {
        log_.push_back("onLapClosed " + plainNumberText(lapTime) +
                       " lapCount=" + std::to_string(timer_.lapCount()));
    }
    void onRaceTimeReached() override { log_.push_back("onRaceTimeReached"); }

  private:
    std::vector<std::string>& log_;
    const LapTimer& timer_;
};

// One lap timer over the fakes, loaded as the window's load step leaves it.
struct Rig {
    Rig() {
        // An empty race clock reads as 0, so a race time above 0 keeps the finish report out of
        // tests that do not ask for it.
        settings.raceTime = 600;
        timer.setListener(&listener);
        timer.reset();
        // The reset above logs its own tick interval; clearing here lets each test begin with an
        // empty log and no recorded intervals.
        log.clear();
        view.tickIntervals.clear();
    }

    void press() { timer.press(MouseButton::Right); }
    // Time counts from the current clock reading, so after a rejected press the durations add up.
    void pressAfter(Micros elapsed) {
        clock.advance(elapsed);
        press();
    }
    // Starts a race and closes one lap of each duration.
    void race(const std::vector<Micros>& laps) {
        // This press starts the race only while the timer is waiting; on a running timer it would
        // close a lap instead.
        press();
        for (const Micros lap : laps) {
            pressAfter(lap);
        }
    }

    // The order of the members matters: the view and the listener write to the log, the timer is
    // built on the view, clock and settings, and the listener refers to the timer.
    std::vector<std::string> log;
    Settings settings;
    ManualMonotonicClock clock;
    FakeRaceView view{&log};
    LapTimer timer{view, clock, settings};
    RecordingListener listener{log, timer};
};

// Cases that need a fresh program (prevBest lasts for the whole run) build their own Rig.
class LapTimerTest : public ::testing::Test, protected Rig {};

TEST_F(LapTimerTest, StartPressStartsTheRaceAndListsNothing) {
    clock.set(5 * kSecond);
    press();

    EXPECT_FALSE(timer.waiting());
    // The count is the number the next lap will get, so it is 1 before any lap is closed.
    EXPECT_EQ(timer.lapCount(), 1);
    EXPECT_THAT(log, ElementsAre("onStartPress"));
    // The captions still lack values, as the start press writes no figures.
    EXPECT_THAT(view.captions, ElementsAre("Best", "Best2", "Best3", "Worst", "Average"));
}

TEST_F(LapTimerTest, LapPressWritesItsStepsInOrderThenReportsTheLap) {
    settings.averageLimit = "100";
    // The race clock text is empty without a tick and reads as 0, which already meets a race time
    // of 0.
    settings.raceTime = 0;  // the finish test holds at once
    press();
    log.clear();

    pressAfter(12 * kSecond + 349'000);

    // The lists and figures are complete before the listener hears of the lap, and the finish
    // report comes last. The 100 in Best2 is the starting best, pushed down by the first lap.
    EXPECT_THAT(
        log, ElementsAre("List1 12.34", "List3 12.34", "select List1", "List2 1", "select List2",
                         "Label1(0) Best   :12.34", "Label1(1) Best2  :100",
                         "Label1(2) Best3  :", "Label1(3) Worst  :12.34", "Label1(4) Average:12.34",
                         "onLapClosed 12.34 lapCount=2", "onRaceTimeReached"));
}

struct ShortLapCase {
    bool noCount;
    Micros lap;
    const char* listed;  // nullptr: the press is rejected
};

// The limit is compared after cutting to hundredths: 3.009999 s becomes 3.00 and is rejected,
// while 3.01 s is listed. With noCount off, even a lap of 0 counts.
TEST_F(LapTimerTest, ShortLapRejectionAppliesToLapsOfThreeSecondsOrLess) {
    const ShortLapCase cases[] = {
        {true, 3 * kSecond, nullptr},
        {true, 3 * kSecond + 9'999, nullptr},  // still 3.00 once floored
        {true, 3 * kSecond + kHundredth, "3.01"},
        {true, 0, nullptr},
        {false, 3 * kSecond, "3"},
        {false, 0, "0"},
        {false, kHundredth - 1, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.noCount) + " " + std::to_string(c.lap));
        settings.noCount = c.noCount;
        // Returns the timer to waiting and empties the lists, so each case starts a new race and
        // finds one row at most.
        timer.clear();
        press();  // a lap right after the start press is measured from it
        log.clear();

        pressAfter(c.lap);

        if (c.listed == nullptr) {
            // A rejected press leaves no trace at all: no row, no caption and no report.
            EXPECT_THAT(log, IsEmpty());
            EXPECT_EQ(timer.lapCount(), 1);
        } else {
            EXPECT_THAT(view.list1, ElementsAre(c.listed));
            EXPECT_EQ(timer.lapCount(), 2);
        }
    }
}

TEST_F(LapTimerTest, QuickPressesAreMeasuredFromTheLastAcceptedLap) {
    settings.noCount = true;
    race({10 * kSecond});
    log.clear();

    pressAfter(2 * kSecond);
    pressAfter(kSecond);  // 3.00 s after the accepted lap
    EXPECT_THAT(log, IsEmpty());

    // 2 + 1 + 0.5 s since the accepted lap gives 3.5. Had a rejected press restarted the lap, this
    // one would measure 0.5 s and be rejected as well.
    pressAfter(kSecond / 2);
    EXPECT_THAT(view.list1, ElementsAre("10", "3.5"));
    EXPECT_THAT(view.list2, ElementsAre("1", "2"));
}

TEST_F(LapTimerTest, PressWithinTheSameHundredthIsALapOfZeroAndTheNewBest) {
    // The 4 ms lap is cut to 0, which is below 5, so 0 becomes Best and 5 moves to Best2.
    race({5 * kSecond, 4'000});
    EXPECT_THAT(view.list1, ElementsAre("5", "0"));
    EXPECT_EQ(view.captions[0], "Best   :0");
    EXPECT_EQ(view.captions[1], "Best2  :5");
}

struct FiguresCase {
    const char* name;
    std::vector<Micros> laps;
    std::array<const char*, 4> captions;  // Best, Best2, Best3, Worst
};

// Best starts at 100, and a lap has to be below the current Best to push the old values down. So
// 12.34 then 11 gives 11, 12.34, 100, while an equal 12.34 changes nothing. A slower lap is not
// entered as second best either, and laps of 100 s or more leave Best at 100 while Worst still
// follows them.
TEST_F(LapTimerTest, BestShiftsDownOnlyOnAStrictlyShorterLap) {
    const FiguresCase cases[] = {
        {"first lap", {12'340'000}, {"Best   :12.34", "Best2  :100", "Best3  :", "Worst  :12.34"}},
        {"second best",
         {12'340'000, 11 * kSecond},
         {"Best   :11", "Best2  :12.34", "Best3  :100", "Worst  :12.34"}},
        {"three bests",
         {15 * kSecond, 14 * kSecond, 13 * kSecond},
         {"Best   :13", "Best2  :14", "Best3  :15", "Worst  :15"}},
        {"equal time",
         {12'340'000, 12'340'000},
         {"Best   :12.34", "Best2  :100", "Best3  :", "Worst  :12.34"}},
        {"slower lap",
         {10 * kSecond, 30 * kSecond, 20 * kSecond},
         {"Best   :10", "Best2  :100", "Best3  :", "Worst  :30"}},
        {"100 s or longer",
         {100 * kSecond, 120 * kSecond},
         {"Best   :100", "Best2  :", "Best3  :", "Worst  :120"}},
        {"just under 100 s",
         {99'990'000},
         {"Best   :99.99", "Best2  :100", "Best3  :", "Worst  :99.99"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous bests survive Clear, so each case needs a timer of its own.
        Rig fresh;
        fresh.race(c.laps);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(fresh.view.captions[i], c.captions[i]);
        }
    }
}

TEST_F(LapTimerTest, PreviousBestsOutliveStopAndClear) {
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "Clear" : "Stop");
        Rig fresh;
        fresh.race({15 * kSecond, 14 * kSecond});  // Best 14, Best2 15, Best3 100
        clear ? fresh.timer.clear() : fresh.timer.stop();
        EXPECT_FALSE(fresh.timer.prevBest(0) == std::nullopt);

        // Stop and Clear put Best back to 100 but keep the older bests. The 20 s lap pushes that
        // 100 to Best2 and the former Best2, 15, to Best3; the 14 of the first race is gone from
        // the figures.
        fresh.race({20 * kSecond});

        EXPECT_EQ(fresh.view.captions[0], "Best   :20");
        EXPECT_EQ(fresh.view.captions[1], "Best2  :100");
        EXPECT_EQ(fresh.view.captions[2], "Best3  :15");
        EXPECT_EQ(fresh.view.captions[3], "Worst  :20");
    }
}

struct AverageCase {
    const char* limit;
    std::vector<Micros> laps;
    std::vector<const char*> averages;  // the caption's value after each lap
};

// Each lap under the limit is folded in as (average * (n - 1) + lap) / n, where n also counts the
// laps that were left out. With limit 30, laps of 40 and 20 give 0 and then (0 * 1 + 20) / 2 = 10.
// The limit is the number at the start of the text: " 25 s" is 25, and a text without one is 0 and
// keeps each lap out.
TEST_F(LapTimerTest, AverageFoldsInLapsUnderTheLimit) {
    const AverageCase cases[] = {
        {"30", {20 * kSecond, 40 * kSecond, 20 * kSecond}, {"20", "20", "20"}},
        {"30", {40 * kSecond, 20 * kSecond}, {"0", "10"}},
        {"30", {30 * kSecond, 20 * kSecond}, {"0", "10"}},  // a lap at the limit stays out
        {"abc", {10 * kSecond, 20 * kSecond}, {"0", "0"}},
        {"", {10 * kSecond}, {"0"}},
        {" 25 s", {20 * kSecond, 30 * kSecond, 20 * kSecond}, {"20", "20", "20"}},
        {"1e999", {10 * kSecond, 20 * kSecond}, {"10", "15"}},
        // 12.3466… is cut, not rounded.
        {"100", {12'340'000, 12'350'000, 12'350'000}, {"12.34", "12.34", "12.34"}},
        {"100", {10 * kSecond, 10'010'000}, {"10", "10"}},
        // Averages that are exactly a hundredth keep it although their single lies below it.
        {"100", {16'050'000}, {"16.05"}},
        {"100", {10'110'000, 10'110'000}, {"10.11", "10.11"}},
        {"100", {530'000}, {"0.53"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        settings.averageLimit = c.limit;
        // Puts the average back to 0 and the lap count to its start, so the cases can share one
        // timer.
        timer.clear();
        press();
        std::vector<std::string> shown;
        for (const Micros lap : c.laps) {
            pressAfter(lap);
            shown.push_back(view.captions[4]);
        }
        std::vector<std::string> expected;
        for (const char* average : c.averages) {
            expected.push_back(std::string("Average:") + average);
        }
        EXPECT_THAT(shown, ElementsAreArray(expected));
    }
}

TEST_F(LapTimerTest, AverageLimitIsReadAgainAtEveryLap) {
    settings.averageLimit = "15";
    race({10 * kSecond});
    settings.averageLimit = "50";
    // Under the limit of 50 the 20 s lap counts and gives (10 + 20) / 2 = 15; under the old limit
    // of 15 the average would have stayed at 10.
    pressAfter(20 * kSecond);
    EXPECT_EQ(view.captions[4], "Average:15");
}

struct FinishCase {
    float raceTime;
    const char* raceClock;
    bool reached;
};

// The finish test goes by the number at the start of the shown text, not by the timer's own
// elapsed time: "75x" is 75, while "abc" and an empty text are 0. Reaching the race time exactly
// is enough.
TEST_F(LapTimerTest, FinishTestReadsTheRaceClockText) {
    const FinishCase cases[] = {
        {60, "", false},    {0, "", true},      {60, "59.99", false}, {60, "60", true},
        {60, "61.5", true}, {60, "abc", false}, {60, "75x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.raceClock) + " against " + std::to_string(c.raceTime));
        settings.raceTime = c.raceTime;
        timer.clear();
        press();
        // Set after Clear, which empties this text, and followed by no tick, which would overwrite
        // it.
        view.text2 = c.raceClock;
        log.clear();

        pressAfter(10 * kSecond);

        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back() == "onRaceTimeReached", c.reached);
    }
}

TEST_F(LapTimerTest, EveryLapAfterTheRaceTimeEndsWithTheFinishReport) {
    settings.raceTime = 20;
    race({15 * kSecond});
    timer.tick();  // race clock 15
    // The race has lasted 25 s here but the shown clock still says 15, so this lap brings no
    // finish report.
    pressAfter(10 * kSecond);
    timer.tick();  // race clock 25
    log.clear();

    // No tick comes between these laps: the shown 25 stays above 20, and both of them report the
    // finish.
    pressAfter(10 * kSecond);
    pressAfter(10 * kSecond);

    std::vector<std::string> moments;
    for (const auto& entry : log) {
        if (entry.starts_with("on")) {
            moments.push_back(entry);
        }
    }
    EXPECT_THAT(moments, ElementsAre("onLapClosed 10 lapCount=4", "onRaceTimeReached",
                                     "onLapClosed 10 lapCount=5", "onRaceTimeReached"));
}

TEST_F(LapTimerTest, NextRaceBeforeItsFirstTickSeesTheOldRaceClock) {
    settings.raceTime = 60;
    race({70 * kSecond});
    timer.tick();
    ASSERT_EQ(view.text2, "70");

    timer.stop();
    // Stop left "70" on the race clock and no tick has replaced it, so a 10 s lap already meets
    // the 60 s race time.
    race({10 * kSecond});
    EXPECT_EQ(log.back(), "onRaceTimeReached");

    // Clear empties the text, which then reads as 0, so the same lap ends with its own report.
    timer.clear();
    race({10 * kSecond});
    EXPECT_EQ(log.back(), "onLapClosed 10 lapCount=2");
}

TEST_F(LapTimerTest, TickRefreshesBothClocksOnlyWhileRunning) {
    timer.tick();
    EXPECT_THAT(log, IsEmpty());

    // Starting far from zero shows that both clocks display differences rather than the clock's
    // reading.
    clock.set(1000 * kSecond);
    race({12 * kSecond});
    // 1.239999 s is cut to 1.23 on the lap clock, and 12 s more gives 13.23 on the race clock.
    clock.advance(1'239'999);
    timer.tick();
    EXPECT_EQ(view.text1, "1.23");
    EXPECT_EQ(view.text2, "13.23");

    timer.stop();
    clock.advance(50 * kSecond);
    log.clear();
    timer.tick();
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(view.text2, "13.23");
}

struct StateCommandCase {
    const char* name;
    void (LapTimer::*command)();
    std::vector<int> intervals;
    bool listsKept;
};

// Both commands switch the tick off and on again and return the timer to waiting with start
// values. Stop keeps the lists and the race clock's text, while Clear empties them.
TEST_F(LapTimerTest, StopClearAndRestartSetTheTickAndKeepWhatTheyShould) {
    const StateCommandCase cases[] = {
        {"Stop", &LapTimer::stop, {0, 10}, true},
        {"Clear", &LapTimer::clear, {0, 10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig fresh;
        fresh.race({12 * kSecond, 11 * kSecond});
        fresh.timer.tick();
        const auto captions = fresh.view.captions;
        fresh.view.tickIntervals.clear();
        fresh.log.clear();

        (fresh.timer.*c.command)();

        EXPECT_THAT(fresh.view.tickIntervals, ElementsAreArray(c.intervals));
        EXPECT_TRUE(fresh.timer.waiting());
        EXPECT_EQ(fresh.timer.lapCount(), 0);
        EXPECT_EQ(fresh.timer.best(), LapTimer::kNoBest);
        EXPECT_EQ(fresh.timer.worst(), 0);
        EXPECT_EQ(fresh.timer.average(), 0);
        // The captions go on showing the finished race although best, worst and average have been
        // reset.
        EXPECT_EQ(fresh.view.captions, captions);
        EXPECT_EQ(fresh.view.list1.size(), c.listsKept ? 2U : 0U);
        EXPECT_EQ(fresh.view.list3.size(), c.listsKept ? 2U : 0U);
        EXPECT_EQ(fresh.view.text2.empty(), !c.listsKept);
        EXPECT_THAT(fresh.log, Not(Contains(StartsWith("On"))));
    }
}

TEST_F(LapTimerTest, ClearEmptiesTheListsAndClocksWhileTheTickIsOff) {
    race({12 * kSecond});
    timer.tick();
    log.clear();
    timer.clear();
    // The clock texts are emptied between interval 0 and interval 10, so no tick can write to them
    // in between; the lists are cleared just before.
    EXPECT_THAT(log, ElementsAre("clear lists", "interval 0", "Text1 ", "Text2 ", "interval 10"));
}

TEST_F(LapTimerTest, RestartOnlySetsTheTick) {
    race({12 * kSecond});
    log.clear();
    timer.restart();
    // Restart touches neither the race nor the lap count, which stays at 2 after one closed lap.
    EXPECT_THAT(log, ElementsAre("interval 10"));
    EXPECT_FALSE(timer.waiting());
    EXPECT_EQ(timer.lapCount(), 2);
}

TEST_F(LapTimerTest, StopThenNewRaceAppendsWithLapNumbersFromOne) {
    race({12 * kSecond, 13 * kSecond});
    timer.stop();
    race({14 * kSecond});
    EXPECT_THAT(view.list1, ElementsAre("12", "13", "14"));
    // Lap numbers begin again at 1 while the rows go on, so a row index and a lap number are not
    // interchangeable.
    EXPECT_THAT(view.list2, ElementsAre("1", "2", "1"));
    EXPECT_EQ(view.selected1, 2);
    EXPECT_EQ(view.selected2, 2);
}

TEST_F(LapTimerTest, OtherButtonsChangeNothingInEitherState) {
    for (const MouseButton button : {MouseButton::Left, MouseButton::Middle, MouseButton::Other}) {
        for (const bool running : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(button)) + (running ? " running" : ""));
            Rig fresh;
            if (running) {
                fresh.race({12 * kSecond});
            }
            const auto lapCount = fresh.timer.lapCount();
            fresh.log.clear();

            // Time passes before the ignored press, so the later lap of 20 s shows that the press
            // did not move the lap's start.
            fresh.clock.advance(20 * kSecond);
            fresh.timer.press(button);

            EXPECT_THAT(fresh.log, IsEmpty());
            EXPECT_EQ(fresh.timer.waiting(), !running);
            EXPECT_EQ(fresh.timer.lapCount(), lapCount);
            if (running) {
                // The lap still runs from the last accepted press.
                fresh.press();
                EXPECT_EQ(fresh.view.list1.back(), "20");
            }
        }
    }
}

// The start has to be subtracted in whole microseconds before anything becomes a float: at the
// last reading, a billion seconds, neighbouring single-precision values lie 64 s apart.
TEST_F(LapTimerTest, LapTimesAreExactHundredthsAtAnyClockReading) {
    const Micros readings[] = {
        0,
        Micros{12} * 3600 * kSecond,             // noon
        86'399 * kSecond + 990'000,              // 23:59:59.99
        Micros{3} * 86'400 * kSecond + 123'457,  // days of a monotonic clock
        1'000'000'000'000'000,                   // three decades
    };
    for (const Micros start : readings) {
        SCOPED_TRACE(start);
        Rig fresh;
        fresh.settings.averageLimit = "100";
        fresh.clock.set(start);
        fresh.race({12'349'000, 59'999'999, 10'000});
        EXPECT_THAT(fresh.view.list1, ElementsAre("12.34", "59.99", "0.01"));
        fresh.clock.advance(3'605'010'000);
        fresh.timer.tick();
        EXPECT_EQ(fresh.view.text1, "3605.01");
        // The race clock is cut once from the full elapsed time, 3,677,368,999 microseconds.
        // Adding up the cut laps and the lap clock would give 3677.35.
        EXPECT_EQ(fresh.view.text2, "3677.36");
    }
}

TEST_F(LapTimerTest, LoadReturnsToWaitingWithTheTickRunning) {
    race({12 * kSecond});
    log.clear();
    timer.reset();
    // Apart from the tick interval, reset writes nothing to the window: the log shows no change to
    // the lists or clocks.
    EXPECT_THAT(log, ElementsAre("interval 10"));
    EXPECT_TRUE(timer.waiting());
    EXPECT_EQ(timer.lapCount(), 0);
    EXPECT_EQ(timer.best(), LapTimer::kNoBest);
}

// Compared as texts, 10.4 and 100.22 would come before 3.7.
TEST_F(LapTimerTest, SortedListIsFastestFirst) {
    const struct {
        const char* name;
        std::vector<Micros> laps;
        std::vector<std::string> sorted;
    } cases[] = {
        {"numbers, not texts",
         {10'400'000, 100'220'000, 3'700'000, 9'870'000},
         {"3.7", "9.87", "10.4", "100.22"}},
        {"a mini-track's laps under ten seconds",
         {9'990'000, 10 * kSecond, 5'050'000, 10'010'000},
         {"5.05", "9.99", "10", "10.01"}},
        {"equal times side by side",
         {12 * kSecond, 11 * kSecond, 12 * kSecond, 0},
         {"0", "11", "12", "12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig fresh;
        fresh.race(c.laps);
        EXPECT_EQ(fresh.view.list3, c.sorted);
    }
}

// Lap order 12 (a), 11, 12 (b), 12 (c): equal times are sorted in the order they were pressed.
TEST(FoldedLaps, EqualTimesKeepTheirLapOrder) {
    FoldedLaps record;
    // The result of add is the lap's place in the sorted order. An equal time goes behind those
    // already there, so the later 12s land at 2 and 3.
    EXPECT_EQ(record.add(12, 100, 1), 0);
    EXPECT_EQ(record.add(11, 100, 1), 0);
    EXPECT_EQ(record.add(12, 100, 1), 2);
    EXPECT_EQ(record.add(12, 100, 1), 3);

    // The argument of remove is a row in lap order and the result the place it held in the sorted
    // order. Later rows move up by one after each removal.
    EXPECT_EQ(record.remove(2), 2);  // b: sorted 11, a, c
    EXPECT_EQ(record.remove(0), 1);  // a: sorted 11, c
    EXPECT_EQ(record.remove(1), 1);  // c
    // One lap is left, so row 1 is past the end and, like -1, yields no place.
    EXPECT_EQ(record.remove(1), std::nullopt);
    EXPECT_EQ(record.remove(-1), std::nullopt);
    EXPECT_EQ(record.remove(0), 0);
}

struct DeleteCase {
    const char* name;
    const char* limit;
    std::vector<std::vector<Micros>> races;  // each after the one before was stopped
    int row;                                 // the row of the lap-time list deleted
    std::array<const char*, 5> captions;
    std::vector<std::string> sorted;
};

// Runs the races, each but the first after a Stop; the last one is left running.
void runRaces(Rig& rig, const std::vector<std::vector<Micros>>& races) {
    // The last race stays running, so a caller can close a further lap in it.
    for (std::size_t i = 0; i < races.size(); ++i) {
        if (i > 0) {
            rig.timer.stop();
        }
        rig.race(races[i]);
    }
}

// The row counts through all races in turn. For {10, 9}, {12} and row 2, the first race has two
// laps, so row becomes 0 and the 12 goes. The emptied race stays in the result and is still
// started; a row that matches no lap leaves the races as they were.
std::vector<std::vector<Micros>> withoutLap(std::vector<std::vector<Micros>> races, int row) {
    for (auto& laps : races) {
        if (row >= 0 && row < static_cast<int>(laps.size())) {
            laps.erase(laps.begin() + row);
            break;
        }
        row -= static_cast<int>(laps.size());
    }
    return races;
}

// The figures are expected as a replay of the remaining laps gives them, earlier races included.
// Where the running race loses its only lap, the captions return to those of the race before, and
// with no lap left at all they show the start values.
TEST_F(LapTimerTest, ADeletedLapLeavesTheSortedListAndTheFigures) {
    const DeleteCase cases[] = {
        {"the best",
         "100",
         {{12 * kSecond, 10 * kSecond, 11 * kSecond}},
         1,
         {"Best   :11", "Best2  :12", "Best3  :100", "Worst  :12", "Average:11.5"},
         {"11", "12"}},
        {"the worst, a false lap",
         "30",
         {{10 * kSecond, 100'220'000, 11 * kSecond}},
         1,
         {"Best   :10", "Best2  :100", "Best3  :", "Worst  :11", "Average:10.5"},
         {"10", "11"}},
        {"a lap the average excluded",
         "30",
         {{40 * kSecond, 20 * kSecond}},
         0,
         {"Best   :20", "Best2  :100", "Best3  :", "Worst  :20", "Average:20"},
         {"20"}},
        {"the only lap",
         "100",
         {{12 * kSecond}},
         0,
         {"Best   :100", "Best2  :", "Best3  :", "Worst  :0", "Average:0"},
         {}},
        {"a lap listed elsewhere in the sorted list",
         "100",
         {{12 * kSecond, 10 * kSecond, 11 * kSecond}},
         0,
         {"Best   :10", "Best2  :100", "Best3  :", "Worst  :11", "Average:10.5"},
         {"10", "11"}},
        {"a lap of the race before, whose bests moved down",
         "100",
         {{10 * kSecond, 9 * kSecond}, {12 * kSecond}},
         1,
         {"Best   :12", "Best2  :100", "Best3  :100", "Worst  :12", "Average:12"},
         {"10", "12"}},
        {"the only lap of the race in progress",
         "100",
         {{10 * kSecond, 9 * kSecond}, {12 * kSecond}},
         2,
         {"Best   :9", "Best2  :10", "Best3  :100", "Worst  :10", "Average:9.5"},
         {"9", "10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rig fresh;
        fresh.settings.averageLimit = c.limit;
        runRaces(fresh, c.races);
        // Fills both clocks first, so the check below can tell that deleting a lap leaves them
        // alone.
        fresh.timer.tick();
        const auto lapCount = fresh.timer.lapCount();
        fresh.log.clear();

        fresh.timer.deleteLap(c.row);

        EXPECT_THAT(fresh.view.captions, ElementsAreArray(c.captions));
        EXPECT_EQ(fresh.view.list3, c.sorted);
        // The number for the next lap does not go back, so later laps keep their numbering and a
        // gap may remain.
        EXPECT_EQ(fresh.timer.lapCount(), lapCount);
        EXPECT_THAT(fresh.log, Not(Contains(StartsWith("On"))));
        EXPECT_THAT(fresh.log, Not(Contains(StartsWith("Text"))));

        // The race goes on as if the deleted lap had never been pressed.
        Rig reference;
        reference.settings.averageLimit = c.limit;
        runRaces(reference, withoutLap(c.races, c.row));
        // Captions alone could agree by chance; one more lap also brings out the previous bests
        // and the average's lap count held behind them. The lap numbers are not compared, since
        // the deleted lap still counts in one of the rigs.
        fresh.pressAfter(13 * kSecond);
        reference.pressAfter(13 * kSecond);
        EXPECT_EQ(fresh.view.captions, reference.view.captions);
        EXPECT_EQ(fresh.view.list3, reference.view.list3);
    }
}

TEST_F(LapTimerTest, ReplayUsesTheAverageLimitEachLapWasPressedWith) {
    settings.averageLimit = "15";
    race({10 * kSecond, 20 * kSecond});  // the 20 s lap stays out of the average
    settings.averageLimit = "50";
    pressAfter(30 * kSecond);
    // (10 * 2 + 30) / 3 is 16.666, cut to 16.66: the excluded 20 s lap still counts in the
    // divisor.
    ASSERT_EQ(view.captions[4], "Average:16.66");

    timer.deleteLap(2);

    // Replaying the 20 s lap with the current limit of 50 would give 15; its own limit of 15 keeps
    // the average at 10.
    EXPECT_EQ(view.captions[4], "Average:10");
}

TEST_F(LapTimerTest, DeletingAfterStopKeepsTheStoppedRaceAtItsStartValues) {
    settings.averageLimit = "100";
    race({15 * kSecond, 14 * kSecond});
    timer.stop();

    // The captions are rewritten for the stopped race, while the timer's own best and worst stay
    // at their start values for the next one.
    timer.deleteLap(1);

    EXPECT_THAT(view.captions,
                ElementsAre("Best   :15", "Best2  :100", "Best3  :", "Worst  :15", "Average:15"));
    EXPECT_EQ(timer.best(), LapTimer::kNoBest);
    EXPECT_EQ(timer.worst(), 0);
    // With the 14 s lap gone, the race's one lap has pushed down just the starting 100, so there
    // is no second previous best.
    EXPECT_EQ(timer.prevBest(0), std::optional<float>(100));
    EXPECT_EQ(timer.prevBest(1), std::nullopt);
}

TEST_F(LapTimerTest, DeletingARowThatHoldsNoLapChangesNothing) {
    race({12 * kSecond});
    log.clear();
    timer.deleteLap(1);
    timer.deleteLap(-1);
    EXPECT_THAT(log, IsEmpty());
    // Clear also drops the recorded laps, so row 0 no longer exists and the old captions stay.
    timer.clear();
    timer.deleteLap(0);
    EXPECT_THAT(view.captions[0], "Best   :12");
}

// Clocks that follow the race clock, ticked only at the frames of the screen, read at every
// frame and at every press as the 10 ms tick (started by the start press, a tick on every
// hundredth of the race clock) leaves them: the race clock's text, and with it the finish
// test's outcome for every lap, and the lap clock's hundredths of the lap so far. Presses fall
// at random moments and on the hundredths around the race time, a press comes within the first
// hundredth of a race after Stop, and the races run at several hours of the clock.
TEST(LapTimerClockTest, ClocksFollowingTheRaceClockReadAsTheTenMillisecondTickWrites) {
    enum class Kind { Frame, Press, Stop };
    struct Event {
        Micros at;
        Kind kind;
    };
    // The fixed seed gives the same events on each run, so a reported moment can be reproduced.
    std::mt19937_64 random(20261226);
    // Yields 0 up to limit - 1, and needs a limit above 0.
    const auto randomBelow = [&](Micros limit) {
        return static_cast<Micros>(random() % static_cast<std::uint64_t>(limit));
    };
    for (const float raceTime : {0.01F, 0.5F, 3.0F, 12.34F, 60.0F, 480.0F}) {
        for (const Micros origin : {Micros{0}, 40'000 * kSecond + 4'321, 864'000 * kSecond + 7}) {
            for (const bool noCount : {false, true}) {
                Rig ticked;
                Rig framed;
                // Both rigs get the same presses and settings; this switch and the moments of
                // their ticks are what sets them apart.
                framed.timer.followRaceClock(true);
                for (Rig* rig : {&ticked, &framed}) {
                    rig->settings.raceTime = raceTime;
                    rig->settings.noCount = noCount;
                }
                // Rounding matters because 0.01F lies slightly below 0.01: cutting would give
                // 9,999 microseconds instead of 10,000.
                const auto raceMicros = static_cast<Micros>(std::llround(raceTime * 1e6));
                const Micros end = origin + raceMicros + 3 * kSecond;
                std::vector<Event> events{{origin, Kind::Press}};
                // Frames lie 33 to 36 ms apart, so about three ticks of the other rig fall between
                // two of them.
                for (Micros at = origin; at < end; at += 33'000 + randomBelow(3'000)) {
                    events.push_back({at, Kind::Frame});
                }
                for (const Micros around : {-10'001, -10'000, -9'999, -1, 0, 1, 9'999, 10'000}) {
                    // For the 10 ms race, the offsets -10,001 and -10,000 would fall before or on
                    // the start press.
                    if (raceMicros + around > 0) {
                        events.push_back({origin + raceMicros + around, Kind::Press});
                    }
                }
                for (int i = 0; i < 20; ++i) {
                    const Micros at = origin + 1 + randomBelow(end - origin - 1);
                    // Some on a hundredth of the race clock exactly, or a microsecond off.
                    const Micros snapped = at - (at - origin) % kHundredth + randomBelow(3) - 1;
                    events.push_back(
                        {i % 2 == 0 ? at : std::max(snapped, origin + 1), Kind::Press});
                }
                // Stop, and the next race's first lap within its first hundredth, then later.
                events.push_back({end, Kind::Stop});
                events.push_back({end + kSecond, Kind::Press});
                // This lap comes before the new race's first tick, while the clock still shows the
                // stopped race, and the finish test has to read that old text in both rigs.
                events.push_back({end + kSecond + 5'000, Kind::Press});
                events.push_back({end + kSecond + 40'000, Kind::Frame});
                events.push_back({end + 2 * kSecond + 40'000, Kind::Press});
                // Stability keeps the start press ahead of the frame that shares its time, as it
                // was added first.
                std::stable_sort(events.begin(), events.end(),
                                 [](const Event& a, const Event& b) { return a.at < b.at; });

                Micros raceStart = 0;
                Micros lapStart = 0;
                Micros nextTick = 0;
                for (const Event& event : events) {
                    // The 10 ms tick fires on every hundredth of the race clock up to the event.
                    while (!ticked.timer.waiting() && nextTick <= event.at) {
                        // The clock is set back to each due tick in turn, so every text is written
                        // with the time that tick would have seen.
                        ticked.clock.set(nextTick);
                        ticked.timer.tick();
                        nextTick += kHundredth;
                    }
                    ticked.clock.set(event.at);
                    framed.clock.set(event.at);
                    const std::string moment = std::to_string(raceTime) + " s race, " +
                                               std::to_string(event.at - origin) + " us in";
                    switch (event.kind) {
                        case Kind::Frame:
                            framed.timer.tick();
                            break;
                        case Kind::Press: {
                            // Both values are taken before the press, because the press itself
                            // ends the waiting and may add the row.
                            const bool starts = ticked.timer.waiting();
                            const std::size_t laps = ticked.view.list1.size();
                            ticked.press();
                            framed.press();
                            if (starts) {
                                raceStart = lapStart = event.at;
                                // The first tick falls one hundredth after the start, which keeps
                                // the ticks on the hundredths of this race's clock.
                                nextTick = event.at + kHundredth;
                            } else if (ticked.view.list1.size() > laps) {
                                // The lap's start moves only when a row was added; with noCount a
                                // short press is rejected and the lap runs on.
                                lapStart = event.at;
                            }
                            const auto finishes = [](const Rig& rig) {
                                return std::count(rig.log.begin(), rig.log.end(),
                                                  "onRaceTimeReached");
                            };
                            // The logs are not cleared between events, so equal totals after each
                            // press mean that both rigs reported the finish on the same laps.
                            ASSERT_EQ(finishes(framed), finishes(ticked)) << moment;
                            ASSERT_EQ(framed.view.list1, ticked.view.list1) << moment;
                            break;
                        }
                        case Kind::Stop:
                            ticked.timer.stop();
                            framed.timer.stop();
                            break;
                    }
                    // Compared after presses and Stop too, so the following clock has to be
                    // brought up to date there and not just at frames.
                    ASSERT_EQ(framed.view.text2, ticked.view.text2) << moment;
                    // The lap clock is checked against the exact lap time, not the ticked rig,
                    // whose last tick may be almost a hundredth old. For a lap begun 3,000
                    // microseconds into the race and a frame at 33,000, the tick at 30,000 shows
                    // 0.02 while the lap has reached 0.03. Frames within the race's first
                    // hundredth are left out.
                    if (event.kind == Kind::Frame && !framed.timer.waiting() &&
                        event.at - raceStart >= kHundredth) {
                        const Micros lapHundredths = (event.at - lapStart) / kHundredth;
                        ASSERT_EQ(framed.view.text1,
                                  plainNumberText(static_cast<float>(lapHundredths) / 100.0F))
                            << moment;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace zentavo
