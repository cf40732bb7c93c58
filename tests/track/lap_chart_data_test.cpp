#include "track/lap_chart_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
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

// After Stop, the next start press begins the chart again: the race before is not charted, and
// its best is not the new race's.
TEST_F(LapChartDataTest, ChartsTheRaceInProgressAloneFromItsStartPress) {
    rig.race({12 * kSecond, 11 * kSecond});
    rig.timer.stop();
    EXPECT_THAT(times(chart().counted), ElementsAre(12.0F, 11.0F));  // the race stopped last

    rig.press();
    LapChartData data = chart();
    EXPECT_THAT(data.counted, IsEmpty());
    EXPECT_EQ(data.lapCount, 0);
    EXPECT_FALSE(data.best);

    rig.lap(13 * kSecond);
    rig.lap(14 * kSecond);
    data = chart();
    EXPECT_THAT(positions(data.counted), ElementsAre(1, 2));
    EXPECT_THAT(times(data.counted), ElementsAre(13.0F, 14.0F));
    EXPECT_EQ(data.lapCount, 2);
    ASSERT_TRUE(data.best);
    EXPECT_EQ(data.best->position, 1);
    EXPECT_EQ(data.best->seconds, 13.0F);
    EXPECT_EQ(rig.view.captions[0], "Best   :13");

    // A Del of the earlier race's lap leaves the chart of this one as it was.
    rig.deleteRow(0);
    EXPECT_THAT(times(chart().counted), ElementsAre(13.0F, 14.0F));
}

// Laps of absurd length (as a report may hold: 3.1e38 is clamped to the largest single) stay
// off the axis, which frames the readable laps and stays finite; the chart says how many.
TEST(LapChartDataBoundsTest, LeavesAbsurdLapsOffAFiniteAxis) {
    const auto lap = [](float seconds, bool counts = true) {
        return ListedLap{"1", "", seconds, counts, std::nullopt, 0};
    };
    struct Case {
        const char* name;
        std::vector<ListedLap> laps;
        int offAxis;
        float highestAtMost;
    };
    const Case cases[] = {
        {"largest single", {lap(12), lap(3.4028235e38F), lap(13)}, 1, 20},
        {"1e38 excluded", {lap(12), lap(1e38F, false), lap(11)}, 1, 20},
        {"two absurd", {lap(12), lap(3.1e38F), lap(1e38F), lap(12.5F), lap(14)}, 2, 20},
        {"every lap absurd", {lap(3.1e38F), lap(1e38F)}, 2, 20},
        {"a long pit stop", {lap(12), lap(13), lap(12), lap(5000, false)}, 1, 20},
        {"a slow lap stays", {lap(12), lap(40, false), lap(11)}, 0, 50},
    };
    for (const Case& c : cases) {
        const LapChartData data = lapChartData(c.laps, 11.0F, 12.0F, 15.0F);
        EXPECT_EQ(data.offAxis, c.offAxis) << c.name;
        EXPECT_TRUE(std::isfinite(data.lowest) && std::isfinite(data.highest)) << c.name;
        EXPECT_LT(data.lowest, data.highest) << c.name;
        EXPECT_LE(data.highest, c.highestAtMost) << c.name;
        EXPECT_EQ(data.lapCount, static_cast<int>(c.laps.size())) << c.name;
        for (const auto* points : {&data.counted, &data.excluded}) {
            for (const ChartPoint& point : *points) {
                EXPECT_LE(point.seconds, data.highest) << c.name;
                EXPECT_GE(point.seconds, data.lowest) << c.name;
            }
        }
    }
}

// However many laps, a series gets at most two points per pixel column, and in every column the
// shortest and the longest lap are among them, so the line covers the same pixels.
TEST(LapChartDataBoundsTest, ThinsASeriesToTheShortestAndLongestLapOfEachColumn) {
    for (const int lapCount : {1, 599, 600, 601, 10'000, 1'000'000}) {
        std::vector<ChartPoint> points;
        for (int position = 1; position <= lapCount; ++position) {
            if (position % 7 != 3) {  // the laps of the other series are missing from this one
                points.push_back({position, 10.0F + static_cast<float>((position * 37) % 101) / 10,
                                  std::to_string(position)});
            }
        }
        const int columns = 600;
        const std::vector<ChartPoint> thinned = thinnedToColumns(points, lapCount, columns);
        EXPECT_LE(thinned.size(), 2U * columns) << lapCount;
        EXPECT_TRUE(std::ranges::is_sorted(thinned, {}, &ChartPoint::position)) << lapCount;
        const int group = lapsPerColumn(lapCount, columns);
        EXPECT_LE((lapCount + group - 1) / group, columns) << lapCount;
        const auto columnRanges = [group](const std::vector<ChartPoint>& series) {
            std::map<int, std::pair<float, float>> ranges;
            for (const ChartPoint& point : series) {
                auto [at, fresh] =
                    ranges.try_emplace((point.position - 1) / group, point.seconds, point.seconds);
                at->second.first = std::min(at->second.first, point.seconds);
                at->second.second = std::max(at->second.second, point.seconds);
            }
            return ranges;
        };
        EXPECT_EQ(columnRanges(thinned), columnRanges(points)) << lapCount;
        if (lapCount <= columns) {
            EXPECT_EQ(thinned, points) << lapCount;
        }
    }
}

// The lap axis ends on a tick at or after the last lap and keeps its range while laps are added
// within its last step: at lap 190 it changes every 20 laps, at lap 11,200 every 2,000.
TEST(LapChartDataBoundsTest, TheLapAxisGrowsByWholeStepsOfAtMostTenTicks) {
    const std::vector<std::pair<int, LapAxis>> cases = {
        {0, {1, 1}},
        {1, {1, 1}},
        {2, {1, 2}},
        {10, {1, 10}},
        {11, {2, 11}},
        {12, {2, 13}},
        {21, {5, 21}},
        {22, {5, 26}},
        {30, {5, 31}},
        {190, {20, 201}},
        {201, {50, 201}},
        {202, {50, 251}},
        {10'000, {1000, 10'001}},
        {11'200, {2000, 12'001}},
    };
    for (const auto& [lapCount, axis] : cases) {
        EXPECT_EQ(lapAxisFor(lapCount), axis) << lapCount;
    }
    int changes = 0;
    LapAxis before = lapAxisFor(1);
    for (int lapCount = 1; lapCount <= 20'000; ++lapCount) {
        const LapAxis axis = lapAxisFor(lapCount);
        ASSERT_GE(axis.lastTick, lapCount);
        ASSERT_LE((axis.lastTick - 1) / axis.tickInterval, 10) << lapCount;  // ticks after lap 1
        ASSERT_EQ((axis.lastTick - 1) % axis.tickInterval, 0) << lapCount;
        // Ends on the first tick that holds the last lap: no step stands empty.
        ASSERT_LT(axis.lastTick - axis.tickInterval, std::max(lapCount, 2)) << lapCount;
        if (axis != before) {
            ++changes;
            before = axis;
        }
    }
    EXPECT_LT(changes, 200);
    EXPECT_DOUBLE_EQ(lapAxisFor(30).first(), 0.5);
    EXPECT_DOUBLE_EQ(lapAxisFor(30).last(), 31.5);
}

// A chart of several races spans the longest race and every race's laps and lines.
TEST(LapChartDataBoundsTest, AxesOfSeveralRacesHoldThemAll) {
    std::vector<ChartRace> races(2);
    races[0].data = lapChartData(
        std::vector<ListedLap>{{"1", "12", 12, true, 12.0F, 0}, {"2", "11", 11, true, 11.0F, 0}},
        11.0F, 11.5F, 0);
    races[1].data =
        lapChartData(std::vector<ListedLap>{{"1", "20", 20, true, 20.0F, 0}}, 20.0F, 20.0F, 0);
    const ChartRacesAxes axes = chartRacesAxes(races);
    EXPECT_EQ(axes.lapCount, 2);
    EXPECT_LT(axes.lowest, 11.0F);
    EXPECT_GT(axes.highest, 20.0F);
    EXPECT_EQ(chartRacesAxes({}).lapCount, 0);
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
