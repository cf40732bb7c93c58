#include "track/lap_chart_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/number_text.h"
#include "support/race_rig.h"

namespace zentavo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::RaceRig;
constexpr Micros kSecond = RaceRig::kSecond;

std::vector<int> positions(const std::vector<ChartPoint>& points) {
    std::vector<int> result;
    result.reserve(points.size());
    for (const ChartPoint& point : points) {
        result.push_back(point.position);
    }
    return result;
}

std::vector<float> times(const std::vector<ChartPoint>& points) {
    std::vector<float> result;
    result.reserve(points.size());
    for (const ChartPoint& point : points) {
        result.push_back(point.seconds);
    }
    return result;
}

class LapChartDataTest : public ::testing::Test {
  protected:
    LapChartData chart() const { return lapChartData(rig.log, rig.settings.targetLapTime); }

    // The figure values as the main window shows them.
    float shownFigure(std::size_t index) const {
        return numericPrefixValueSingle(rig.view.captions[index].substr(8));
    }

    // Every listed lap is on the chart once, in the order of List1, and the lines are the
    // window's own figures.
    void expectSameAsMainWindow() const {
        const LapChartData data = chart();
        std::vector<std::string> charted(rig.view.list1.size());
        for (const auto* points : {&data.counted, &data.excluded}) {
            for (const ChartPoint& point : *points) {
                charted.at(static_cast<std::size_t>(point.position - 1)) =
                    plainNumberText(point.seconds);
            }
        }
        EXPECT_EQ(charted, rig.view.list1);
        EXPECT_EQ(data.lapCount, static_cast<int>(rig.view.list1.size()));
        if (data.average) {
            EXPECT_EQ(*data.average, shownFigure(4));
        }
        if (data.best) {
            EXPECT_EQ(data.best->seconds, shownFigure(0));
        }
    }

    RaceRig rig;
};

TEST_F(LapChartDataTest, ChartsTheLapsInLapOrderWithTheExcludedOnesApart) {
    rig.race({12 * kSecond, 40 * kSecond, 11 * kSecond, 13 * kSecond});
    const LapChartData data = chart();
    EXPECT_THAT(positions(data.counted), ElementsAre(1, 3, 4));
    EXPECT_THAT(times(data.counted), ElementsAre(12.0F, 11.0F, 13.0F));
    EXPECT_THAT(positions(data.excluded), ElementsAre(2));
    ASSERT_TRUE(data.best);
    EXPECT_EQ(data.best->position, 3);
    EXPECT_EQ(data.best->number, "3");
    EXPECT_EQ(data.target, 15.0F);
    ASSERT_TRUE(data.average);
    // The excluded lap counts in the divisor as the lap timer folds it: (12 + 12 + 11 + 13) / 4.
    EXPECT_EQ(*data.average, 12.0F);
    EXPECT_LE(data.lowest, 11.0F);
    EXPECT_GE(data.highest, 40.0F);
    expectSameAsMainWindow();
}

TEST_F(LapChartDataTest, TakesEachLapWithTheAverageLimitOfItsPress) {
    rig.press();
    rig.lap(20 * kSecond);
    rig.settings.averageLimit = "15";
    rig.lap(20 * kSecond);
    EXPECT_THAT(positions(chart().counted), ElementsAre(1));
    EXPECT_THAT(positions(chart().excluded), ElementsAre(2));
}

TEST_F(LapChartDataTest, FollowsDelOfTheBestTheWorstAndAnExcludedLap) {
    rig.race({12 * kSecond, 40 * kSecond, 11 * kSecond, 13 * kSecond, 14 * kSecond});
    rig.deleteRow(1);  // the excluded lap
    EXPECT_THAT(chart().excluded, IsEmpty());
    EXPECT_THAT(times(chart().counted), ElementsAre(12.0F, 11.0F, 13.0F, 14.0F));
    expectSameAsMainWindow();

    rig.deleteRow(1);  // the best
    EXPECT_THAT(positions(chart().counted), ElementsAre(1, 2, 3));
    expectSameAsMainWindow();
    // The marked best is a listed lap, or none while the figure holds a deleted lap's time.
    if (const auto best = chart().best) {
        EXPECT_EQ(rig.view.list1.at(static_cast<std::size_t>(best->position - 1)),
                  plainNumberText(best->seconds));
    }

    rig.deleteRow(2);  // the worst
    EXPECT_THAT(times(chart().counted), ElementsAre(12.0F, 13.0F));
    expectSameAsMainWindow();
}

TEST_F(LapChartDataTest, ClearLeavesOnlyTheTargetAndSortChangesNothing) {
    rig.race({12 * kSecond, 11 * kSecond});
    rig.lists.toggleSortedView();
    EXPECT_THAT(times(chart().counted), ElementsAre(12.0F, 11.0F));
    rig.timer.clear();
    const LapChartData data = chart();
    EXPECT_THAT(data.counted, IsEmpty());
    EXPECT_THAT(data.excluded, IsEmpty());
    EXPECT_FALSE(data.best);
    EXPECT_FALSE(data.average);
    EXPECT_EQ(data.target, 15.0F);
    EXPECT_EQ(data.lapCount, 0);
}

TEST_F(LapChartDataTest, DrawsNoAverageWhileEveryLapIsExcludedAndNoTargetWhenNoneIsSet) {
    rig.settings.averageLimit = "abc";  // reads as 0: no lap counts
    rig.settings.targetLapTime = 0;
    rig.race({12 * kSecond, 11 * kSecond});
    const LapChartData data = chart();
    EXPECT_THAT(data.counted, IsEmpty());
    EXPECT_THAT(positions(data.excluded), ElementsAre(1, 2));
    EXPECT_FALSE(data.average);
    EXPECT_FALSE(data.target);
    ASSERT_TRUE(data.best);
    EXPECT_EQ(data.best->position, 2);
}

// The windows learn of every change from the log, at the moments the main window changes.
class CountingObserver final : public LapLogObserver {
  public:
    void lapsChanged() override { ++laps; }
    void raceClockChanged() override { ++clock; }
    int laps = 0;
    int clock = 0;
};

TEST_F(LapChartDataTest, TheLogTellsItsObserverOfLapsDelClearAndClockTexts) {
    CountingObserver observer;
    rig.log.setObserver(&observer);
    rig.press();
    EXPECT_EQ(observer.laps, 0);
    rig.run(kSecond);
    EXPECT_EQ(observer.clock, 100);
    rig.press();
    EXPECT_GT(observer.laps, 0);
    for (const auto& change :
         {+[](RaceRig& race) { race.deleteRow(0); }, +[](RaceRig& race) { race.timer.clear(); }}) {
        observer.laps = 0;
        change(rig);
        EXPECT_GT(observer.laps, 0);
    }
    observer.clock = 0;
    rig.timer.clear();  // the clock text is already empty
    EXPECT_EQ(observer.clock, 0);
}

}  // namespace
}  // namespace zentavo
