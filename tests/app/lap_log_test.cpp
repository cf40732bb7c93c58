#include "app/lap_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/number_text.h"
#include "support/race_rig.h"
#include "track/lap_chart_data.h"

namespace zentavo {
namespace {

using ::testing::ElementsAreArray;
using testing::RaceRig;
constexpr Micros kSecond = RaceRig::kSecond;

std::vector<std::optional<float>> bestsSoFar(const LapLog& log) {
    std::vector<std::optional<float>> bests;
    for (const ListedLap& lap : log.laps()) {
        bests.push_back(lap.bestSoFar);
    }
    return bests;
}

std::vector<std::string> loggedTimes(const LapLog& log) {
    std::vector<std::string> times;
    for (const ListedLap& lap : log.laps()) {
        times.push_back(lap.time);
    }
    return times;
}

// The Best figure the main window shows, empty for the no-best value.
std::optional<float> shownBest(const RaceRig& rig) {
    const float best = numericPrefixValueSingle(rig.view.captions[0].substr(8));
    return best < 100 ? std::optional(best) : std::nullopt;
}

TEST(LapLogTest, HoldsTheListedLapsWithTheBestShownAfterEach) {
    RaceRig rig;
    rig.press();
    std::vector<std::optional<float>> shown;
    for (const Micros lap : {13 * kSecond, 12 * kSecond, 120 * kSecond, 11 * kSecond}) {
        rig.lap(lap);
        shown.push_back(shownBest(rig));
    }
    EXPECT_EQ(loggedTimes(rig.log), rig.view.list1);
    EXPECT_EQ(bestsSoFar(rig.log), shown);
    EXPECT_EQ(rig.log.best(), 11.0F);
    EXPECT_EQ(rig.log.laps().back().number, "4");
}

struct DelCase {
    const char* name;
    std::vector<Micros> laps;
    int deletedRow;
    bool sortedView;
    std::vector<std::optional<float>> bestsAfter;
};

// After a Del each remaining lap carries the best it would have had, had the deleted lap never
// been pressed, and the newest one agrees with the Best figure the window now shows.
TEST(LapLogTest, DelReplaysTheBestSoFarOfTheRemainingLaps) {
    const DelCase cases[] = {
        {"the best", {13 * kSecond, 11 * kSecond, 12 * kSecond}, 1, false, {13.0F, 12.0F}},
        {"the worst", {13 * kSecond, 11 * kSecond, 12 * kSecond}, 0, false, {11.0F, 11.0F}},
        {"an excluded lap", {12 * kSecond, 40 * kSecond, 13 * kSecond}, 1, false, {12.0F, 12.0F}},
        {"the only lap", {12 * kSecond}, 0, false, {}},
        {"in the sorted view", {13 * kSecond, 11 * kSecond, 12 * kSecond}, 1, true, {13.0F, 12.0F}},
        {"the only lap under 100 s",
         {120 * kSecond, 11 * kSecond, 130 * kSecond},
         1,
         false,
         {std::nullopt, std::nullopt}},
    };
    for (const DelCase& each : cases) {
        SCOPED_TRACE(each.name);
        RaceRig rig;
        rig.race(each.laps);
        if (each.sortedView) {
            rig.lists.toggleSortedView();
        }
        rig.deleteRow(each.deletedRow);
        EXPECT_EQ(loggedTimes(rig.log), rig.view.list1);
        EXPECT_THAT(bestsSoFar(rig.log), ElementsAreArray(each.bestsAfter));
        if (!rig.log.laps().empty()) {
            EXPECT_EQ(rig.log.laps().back().bestSoFar, shownBest(rig));
        }
        EXPECT_EQ(rig.log.best(), shownBest(rig));
    }
}

TEST(LapLogTest, ARaceAfterStopKeepsItsOwnBestsAndChartsItsOwnBestLap) {
    RaceRig rig;
    rig.race({11 * kSecond, 12 * kSecond});
    rig.timer.stop();
    rig.race({13 * kSecond, 11 * kSecond, 14 * kSecond});
    EXPECT_THAT(bestsSoFar(rig.log), ElementsAreArray(std::vector<std::optional<float>>{
                                         11.0F, 11.0F, 13.0F, 11.0F, 11.0F}));
    // The 11 s of the first race is not the best of the race on show, which is charted alone.
    const auto best = lapChartData(rig.log, 0).best;
    ASSERT_TRUE(best);
    EXPECT_EQ(best->position, 2);
    EXPECT_EQ(best->number, "2");

    // A Del in the first race leaves the second race's bests alone.
    rig.deleteRow(0);
    EXPECT_THAT(bestsSoFar(rig.log),
                ElementsAreArray(std::vector<std::optional<float>>{12.0F, 13.0F, 11.0F, 11.0F}));
    // Deleting the second race's first lap numbers none of its laps into another race.
    rig.deleteRow(1);
    EXPECT_THAT(bestsSoFar(rig.log),
                ElementsAreArray(std::vector<std::optional<float>>{12.0F, 11.0F, 11.0F}));
    EXPECT_EQ(rig.log.laps().back().bestSoFar, shownBest(rig));
}

}  // namespace
}  // namespace zentavo
