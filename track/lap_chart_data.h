#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/lap_log.h"

namespace zentavo {

// One listed lap on the chart: its place in lap order (1 for the first listed lap) and time.
struct ChartPoint {
    int position = 0;
    float seconds = 0;
    std::string number;  // the lap number as listed

    bool operator==(const ChartPoint&) const = default;
};

// The series of the lap chart.
struct LapChartData {
    std::vector<ChartPoint> counted;   // laps that count in the average, in lap order
    std::vector<ChartPoint> excluded;  // laps the average leaves out, drawn apart
    std::optional<ChartPoint> best;    // the listed lap that holds the Best figure
    std::optional<float> target;       // the target lap time, when one is set
    std::optional<float> average;      // the Average figure, once a lap counts in it
    int lapCount = 0;
    // A range of lap times that holds every point and line, with a little room around them.
    float lowest = 0;
    float highest = 1;
};

// The chart of listed laps with the figures the main window shows for them.
LapChartData lapChartData(std::span<const ListedLap> laps, std::optional<float> best,
                          std::optional<float> average, float targetLapTime);

// The chart of the race as the log holds it.
LapChartData lapChartData(const LapLog& log, float targetLapTime);

}  // namespace zentavo
