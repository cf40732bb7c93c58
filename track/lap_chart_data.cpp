#include "track/lap_chart_data.h"

#include <algorithm>
#include <cmath>

namespace zentavo {
namespace {

void fitRange(LapChartData& data) {
    std::vector<float> values;
    for (const auto* points : {&data.counted, &data.excluded}) {
        for (const ChartPoint& point : *points) {
            values.push_back(point.seconds);
        }
    }
    for (const auto& line : {data.target, data.average}) {
        if (line) {
            values.push_back(*line);
        }
    }
    if (values.empty()) {
        return;
    }
    const auto [lowest, highest] = std::ranges::minmax(values);
    const float margin = std::max((highest - lowest) * 0.1F, 0.5F);
    data.lowest = std::max(0.0F, lowest - margin);
    data.highest = highest + margin;
}

}  // namespace

LapChartData lapChartData(std::span<const ListedLap> laps, std::optional<float> best,
                          std::optional<float> average, float targetLapTime) {
    LapChartData data;
    data.lapCount = static_cast<int>(laps.size());
    bool anyCounted = false;
    for (std::size_t i = 0; i < laps.size(); ++i) {
        const ListedLap& lap = laps[i];
        if (!std::isfinite(lap.seconds)) {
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
    if (targetLapTime > 0 && std::isfinite(targetLapTime)) {
        data.target = targetLapTime;
    }
    if (anyCounted && average && std::isfinite(*average)) {
        data.average = average;
    }
    fitRange(data);
    return data;
}

LapChartData lapChartData(const LapLog& log, float targetLapTime) {
    return lapChartData(log.laps(), log.best(), log.average(), targetLapTime);
}

}  // namespace zentavo
