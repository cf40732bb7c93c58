#include "track/lap_chart_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zentavo {
namespace {

// The time above which a lap is left off the axis: a person reads the other laps beside a lap
// up to a hundred times their median, and no lap of over a million seconds.
float offAxisAbove(std::span<const ListedLap> laps) {
    std::vector<float> times;
    times.reserve(laps.size());
    for (const ListedLap& lap : laps) {
        if (std::isfinite(lap.seconds) && lap.seconds <= LapChartData::kLongestChartedLap) {
            times.push_back(lap.seconds);
        }
    }
    if (times.empty()) {
        return LapChartData::kLongestChartedLap;
    }
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::ranges::nth_element(times, middle);
    // A median of 0 would leave the smallest real lap off; 1 s keeps a race of short laps whole.
    const float median = std::max(*middle, 1.0F);
    return std::min(LapChartData::kLongestChartedLap, median * LapChartData::kOffAxisFactor);
}

// A line is drawn only where the axis can show it.
std::optional<float> onAxis(std::optional<float> value, float above) {
    if (value && std::isfinite(*value) && *value >= 0 && *value <= above) {
        return value;
    }
    return std::nullopt;
}

struct TimeRange {
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();

    void take(float value) {
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);
    }
    bool empty() const { return lowest > highest; }
};

TimeRange timeRangeOf(const LapChartData& data) {
    TimeRange range;
    for (const auto* points : {&data.counted, &data.excluded}) {
        for (const ChartPoint& point : *points) {
            range.take(point.seconds);
        }
    }
    for (const auto& line : {data.target, data.average}) {
        if (line) {
            range.take(*line);
        }
    }
    return range;
}

// A little room around the range; the default range when there is nothing to hold.
void fitRange(const TimeRange& range, float& lowest, float& highest) {
    if (range.empty()) {
        return;
    }
    const float margin = std::max((range.highest - range.lowest) * 0.1F, 0.5F);
    lowest = std::max(0.0F, range.lowest - margin);
    highest = range.highest + margin;
}

}  // namespace

LapChartData lapChartData(std::span<const ListedLap> laps, std::optional<float> best,
                          std::optional<float> average, float targetLapTime) {
    LapChartData data;
    data.lapCount = static_cast<int>(laps.size());
    data.offAxisAbove = offAxisAbove(laps);
    data.counted.reserve(laps.size());
    bool anyCounted = false;
    for (std::size_t i = 0; i < laps.size(); ++i) {
        const ListedLap& lap = laps[i];
        if (!std::isfinite(lap.seconds) || lap.seconds < 0 || lap.seconds > data.offAxisAbove) {
            ++data.offAxis;
            continue;
        }
        ChartPoint point{static_cast<int>(i) + 1, lap.seconds, lap.number};
        // The Best figure is that of the newest lap's race; its first lap of that time set it.
        if (best && !data.best && lap.race == laps.back().race && lap.seconds == *best) {
            data.best = point;
        }
        anyCounted = anyCounted || lap.countsInAverage;
        (lap.countsInAverage ? data.counted : data.excluded).push_back(std::move(point));
    }
    if (targetLapTime > 0) {
        data.target = onAxis(targetLapTime, data.offAxisAbove);
    }
    if (anyCounted) {
        data.average = onAxis(average, data.offAxisAbove);
    }
    fitRange(timeRangeOf(data), data.lowest, data.highest);
    return data;
}

LapChartData lapChartData(const LapLog& log, float targetLapTime) {
    return lapChartData(log.currentRaceLaps(), log.best(), log.average(), targetLapTime);
}

ChartRacesAxes chartRacesAxes(std::span<const ChartRace> races) {
    ChartRacesAxes axes;
    TimeRange range;
    for (const ChartRace& race : races) {
        axes.lapCount = std::max(axes.lapCount, race.data.lapCount);
        const TimeRange own = timeRangeOf(race.data);
        if (!own.empty()) {
            range.take(own.lowest);
            range.take(own.highest);
        }
    }
    fitRange(range, axes.lowest, axes.highest);
    return axes;
}

namespace {

// The smallest of 1, 2 and 5 times a power of ten that takes |laps| in ten steps.
std::int64_t lapTickInterval(std::int64_t laps) {
    for (std::int64_t power = 1;; power *= 10) {
        for (const std::int64_t step : {1, 2, 5}) {
            if (laps <= 10 * power * step) {
                return power * step;
            }
        }
    }
}

}  // namespace

LapAxis lapAxisFor(int lapCount) {
    const std::int64_t laps = std::max(lapCount, 1);
    const std::int64_t interval = lapTickInterval(laps);
    const std::int64_t steps = (laps - 1 + interval - 1) / interval;
    return {static_cast<int>(interval), static_cast<int>(1 + steps * interval)};
}

int lapsPerColumn(int lapCount, int columns) {
    int laps = 1;
    while (columns > 0 && laps < lapCount && (lapCount + laps - 1) / laps > columns) {
        laps *= 2;
    }
    return laps;
}

std::vector<ChartPoint> thinnedToColumns(std::span<const ChartPoint> points, int lapCount,
                                         int columns) {
    const int group = lapsPerColumn(lapCount, columns);
    if (group == 1) {
        return {points.begin(), points.end()};
    }
    std::vector<ChartPoint> thinned;
    auto first = points.begin();
    while (first != points.end()) {
        const int groupIndex = (first->position - 1) / group;
        const auto last = std::find_if(first, points.end(), [&](const ChartPoint& point) {
            return (point.position - 1) / group != groupIndex;
        });
        const auto [shortest, longest] = std::minmax_element(
            first, last,
            [](const ChartPoint& a, const ChartPoint& b) { return a.seconds < b.seconds; });
        thinned.push_back(*std::min(shortest, longest));
        if (shortest != longest) {
            thinned.push_back(*std::max(shortest, longest));
        }
        first = last;
    }
    return thinned;
}

}  // namespace zentavo
