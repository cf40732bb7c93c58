#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/lap_log.h"

namespace zentavo {

// One listed lap on the chart: its place in its race's lap order (1 for the race's first
// listed lap) and time.
struct ChartPoint {
    int position = 0;
    float seconds = 0;
    std::string number;  // the lap number as listed

    bool operator==(const ChartPoint&) const = default;
};

// The series of the lap chart.
struct LapChartData {
    // A lap longer than this, or than kOffAxisFactor times the race's median lap, is left off
    // the axis: beside it the laps a person can read would be flattened into one line.
    static constexpr float kLongestChartedLap = 1'000'000.0F;
    static constexpr float kOffAxisFactor = 100.0F;

    std::vector<ChartPoint> counted;   // laps that count in the average, in lap order
    std::vector<ChartPoint> excluded;  // laps the average leaves out, drawn apart
    std::optional<ChartPoint> best;    // the listed lap that holds the Best figure
    std::optional<float> target;       // the target lap time, when one is set
    std::optional<float> average;      // the Average figure, once a lap counts in it
    int lapCount = 0;                  // the laps charted, those left off the axis too
    // The laps left off the axis and the time above which they are; neither series holds them.
    int offAxis = 0;
    float offAxisAbove = kLongestChartedLap;
    // A range of lap times that holds every point and line, with a little room around them;
    // always finite.
    float lowest = 0;
    float highest = 1;
};

// The chart of listed laps with the figures the main window shows for them; the laps are
// charted in their order from position 1.
LapChartData lapChartData(std::span<const ListedLap> laps, std::optional<float> best,
                          std::optional<float> average, float targetLapTime);

// The chart of the race in progress, or stopped last, as the log holds it: once a new race
// has started, the laps of the races before it are no longer charted.
LapChartData lapChartData(const LapLog& log, float targetLapTime);

// One race of a chart that shows several together, with the name its legend gives it.
struct ChartRace {
    std::string name;
    LapChartData data;
};

// What the axes of a chart of several races span: the most laps of any race and a range of
// lap times that holds every race's points and lines.
struct ChartRacesAxes {
    int lapCount = 0;
    float lowest = 0;
    float highest = 1;
};
ChartRacesAxes chartRacesAxes(std::span<const ChartRace> races);

// The lap axis of a chart of |lapCount| laps: ticks on whole laps from lap 1, in steps of 1, 2
// or 5 times a power of ten, ten steps at most, and the axis from half a lap before lap 1 to
// half a lap after the first tick at or after the last lap. A lap added within the last step
// keeps the axis, its ticks and their labels as they are.
struct LapAxis {
    int tickInterval = 1;
    int lastTick = 1;  // the laps the axis spans

    double first() const { return 0.5; }
    double last() const { return lastTick + 0.5; }
    bool operator==(const LapAxis&) const = default;
};
LapAxis lapAxisFor(int lapCount);

// The laps a pixel column of the chart groups when |columns| columns show |lapCount| laps: a
// power of two, so that the groups stay where they are while laps are added.
int lapsPerColumn(int lapCount, int columns);

// The points a series draws when |columns| pixel columns show |lapCount| laps: from each group
// of lapsPerColumn laps, its shortest and its longest lap, in lap order. The line through them
// covers the same pixels as the line through every point, and there are at most two points
// per column however long the race.
std::vector<ChartPoint> thinnedToColumns(std::span<const ChartPoint> points, int lapCount,
                                         int columns);

}  // namespace zentavo
