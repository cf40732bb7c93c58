/*
 * Drives a simulated race and checks the texts a track display would show for it. Each test
 * presses, runs the clock, deletes, stops or clears through the rig, then asks for the texts,
 * which are worked out from the rig's lap log and the race time at that moment. They are compared
 * with literal values, with an earlier snapshot, or with the lists and captions of the rig's main
 * window. Time moves only when a test runs the rig, so hundredths can be checked exactly.
 */
#include "track/track_display.h"

#include <gtest/gtest.h>

#include <string>

#include "app/lap_timer.h"
#include "support/race_rig.h"

namespace zentavo {
namespace {

using testing::RaceRig;
constexpr Micros kSecond = RaceRig::kSecond;
constexpr Micros kHundredth = RaceRig::kHundredth;

// The value part of a figure caption as the main window shows it ("Best   :11.5" gives 11.5).
std::string shownValue(const std::string& caption) { return caption.substr(8); }

class TrackDisplayTest : public ::testing::Test {
  protected:
    TrackDisplayTexts texts() const { return trackDisplayTexts(rig.log, rig.settings.raceTime); }

    // The track display shows the newest row of the lists and the Best figure of the window.
    void expectSameAsMainWindow() const {
        const TrackDisplayTexts shown = texts();
        // back() on an empty list is undefined, so the helper stops here. The assertion leaves the
        // helper only; the calling test goes on.
        ASSERT_FALSE(rig.view.list1.empty());
        EXPECT_EQ(shown.lapNumber, rig.view.list2.back());
        EXPECT_EQ(shown.lastLap, rig.view.list1.back());
        // Holds only while there is a best lap: without one the window's caption gives 100 and the
        // display gives kNoValueText.
        EXPECT_EQ(shown.best, shownValue(rig.view.captions[0]));
    }

    RaceRig rig;
};

TEST_F(TrackDisplayTest, BeforeTheFirstRaceShowsNoLapAndTheWholeRaceTime) {
    EXPECT_EQ(texts(),
              (TrackDisplayTexts{kNoValueText, kNoValueText, kNoValueText, "0:00", "10:00"}));
}

TEST_F(TrackDisplayTest, FollowsARunningRaceLapByLap) {
    rig.press();
    rig.run(5 * kSecond);
    EXPECT_EQ(texts(),
              (TrackDisplayTexts{kNoValueText, kNoValueText, kNoValueText, "0:05", "9:55"}));

    // 5 s and 7.34 s make the first lap of 12.34 s. The race clock rounds down to 0:12 and the
    // remaining 587.66 s round up to 9:48, so the two still add up to 10:00.
    rig.run(7 * kSecond + 34 * kHundredth);
    rig.press();
    EXPECT_EQ(texts(), (TrackDisplayTexts{"1", "12.34", "12.34", "0:12", "9:48"}));
    rig.lap(11 * kSecond + 50 * kHundredth);
    rig.lap(13 * kSecond);
    rig.run(20 * kHundredth);
    // 36.84 s into the race plus 0.2 s of the fourth lap.
    EXPECT_EQ(texts(), (TrackDisplayTexts{"3", "13", "11.5", "0:37", "9:23"}));
    expectSameAsMainWindow();
}

TEST_F(TrackDisplayTest, ShowsTheNewestListedLapAfterDel) {
    rig.race({12 * kSecond, 11 * kSecond, 13 * kSecond});
    // Rows count from 0, so this removes lap 3 and lap 2 becomes the newest. Removing lap 1 next
    // leaves the last lap at 11.
    rig.deleteRow(2);
    expectSameAsMainWindow();
    EXPECT_EQ(texts().lapNumber, "2");
    EXPECT_EQ(texts().lastLap, "11");

    rig.deleteRow(0);
    expectSameAsMainWindow();
    EXPECT_EQ(texts().lastLap, "11");

    rig.deleteRow(0);
    // The lists are empty now, so expectSameAsMainWindow would fail at its first assertion; the
    // texts are checked directly.
    EXPECT_EQ(texts().lastLap, kNoValueText);
    EXPECT_EQ(texts().best, kNoValueText);
    // Del leaves the lap count and the clocks alone: the next lap is lap 4.
    rig.lap(14 * kSecond);
    expectSameAsMainWindow();
    EXPECT_EQ(texts().lapNumber, "4");
}

TEST_F(TrackDisplayTest, ClearEmptiesTheDisplayAndANewRaceStartsAtLapOne) {
    rig.race({12 * kSecond, 11 * kSecond});
    rig.timer.clear();
    EXPECT_EQ(texts(),
              (TrackDisplayTexts{kNoValueText, kNoValueText, kNoValueText, "0:00", "10:00"}));
    rig.race({14 * kSecond});
    expectSameAsMainWindow();
    EXPECT_EQ(texts().lapNumber, "1");
    // The 11 s best of the cleared race must not carry over into the new one.
    EXPECT_EQ(texts().best, "14");
}

TEST_F(TrackDisplayTest, StopAndSortLeaveTheDisplayAsTheWindowLeavesItsTexts) {
    rig.race({12 * kSecond, 11 * kSecond, 13 * kSecond});
    const TrackDisplayTexts running = texts();
    rig.lists.toggleSortedView();
    EXPECT_EQ(texts(), running);
    rig.timer.stop();
    // Time passing after Stop must move neither clock; the whole set of texts is compared with the
    // snapshot.
    rig.run(30 * kSecond);
    EXPECT_EQ(texts(), running);
    expectSameAsMainWindow();
    rig.lists.toggleSortedView();
    EXPECT_EQ(texts(), running);

    // A new race after Stop appends to the lists and counts its laps from 1 again.
    rig.race({15 * kSecond});
    expectSameAsMainWindow();
    EXPECT_EQ(texts().lapNumber, "1");
}

TEST_F(TrackDisplayTest, CountsDownTheRaceTimeAndShowsFinishOnceItHasRunOut) {
    rig.settings.raceTime = 30;
    rig.press();
    // At 29.99 s the 0.01 s left still rounds up to 0:01; the next hundredth reaches exactly 30 s
    // and gives the finish text. After that, neither a press nor Stop brings a time back, but
    // Clear does.
    rig.run(29 * kSecond + 99 * kHundredth);
    EXPECT_EQ(texts().remaining, "0:01");
    EXPECT_EQ(texts().raceClock, "0:29");
    rig.run(kHundredth);
    EXPECT_EQ(texts().remaining, kFinishText);
    rig.press();
    EXPECT_EQ(texts().remaining, kFinishText);
    rig.timer.stop();
    EXPECT_EQ(texts().remaining, kFinishText);
    rig.timer.clear();
    EXPECT_EQ(texts().remaining, "0:30");
}

TEST_F(TrackDisplayTest, ShowsNoRemainingTimeWithoutARaceTime) {
    // Zero and negative both mean that no race time is set, and the text is then empty rather than
    // kNoValueText.
    for (const float raceTime : {0.0F, -60.0F}) {
        rig.settings.raceTime = raceTime;
        rig.race({12 * kSecond});
        EXPECT_EQ(texts().remaining, "") << raceTime;
    }
}

TEST_F(TrackDisplayTest, ShowsNoBestWhileEveryLapIsAtTheNoBestValueOrLonger) {
    // A lap of exactly 100 s is not yet a best, so the limit itself is covered. The clock adds
    // both laps: 220 s is 3:40.
    rig.race({100 * kSecond, 120 * kSecond});
    EXPECT_EQ(shownValue(rig.view.captions[0]), "100");
    EXPECT_EQ(texts().best, kNoValueText);
    EXPECT_EQ(texts().raceClock, "3:40");
}

TEST(MinutesAndSecondsTest, WritesMinutesAndTwoDigitSeconds) {
    // Minutes do not roll over into hours, and a negative time is shown as zero.
    const std::pair<long long, const char*> cases[] = {
        {0, "0:00"}, {5, "0:05"}, {60, "1:00"}, {125, "2:05"}, {3600, "60:00"}, {-3, "0:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(minutesAndSeconds(seconds), text) << seconds;
    }
}

}  // namespace
}  // namespace zentavo
