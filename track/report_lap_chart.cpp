#include "track/report_lap_chart.h"

#include <cstdint>
#include <vector>

#include "app/lap_figures.h"
#include "app/lap_log.h"
#include "common/number_text.h"
#include "report/report_reader.h"
#include "settings/settings.h"

namespace zentavo {

std::optional<LapChartData> reportLapChart(std::string_view reportText, const Settings& settings) {
    const std::optional<ReportRead> report = readReport(reportText);
    if (!report) {
        return std::nullopt;
    }
    const float limit = numericPrefixValueSingle(settings.averageLimit);
    std::vector<ListedLap> laps;
    laps.reserve(report->laps.size());
    // The figures as the lap timer folds each race's laps from its start values, one lap at a
    // time: the chart needs only those after the last lap, so no sorted order is kept.
    LapFigures figures;
    std::int32_t lapInRace = 0;
    for (const ReportLapLine& line : report->laps) {
        ListedLap lap;
        lap.number = std::string(line.number);
        lap.time = std::string(line.time);
        lap.seconds = numericPrefixValueSingle(line.time);
        if (!laps.empty()) {
            const bool newRace = startsNewRace(lap.number, laps.back().number);
            lap.race = laps.back().race + (newRace ? 1 : 0);
            if (newRace) {
                figures = LapFigures{.prevBest = figures.prevBest};
                lapInRace = 0;
            }
        }
        lap.countsInAverage = countsInAverage(lap.seconds, limit);
        foldLap(figures, lap.seconds, limit, ++lapInRace);
        laps.push_back(std::move(lap));
    }
    const std::optional<float> best =
        figures.best < LapFigures::kNoBest ? std::optional(figures.best) : std::nullopt;
    const std::optional<float> average =
        laps.empty() ? std::nullopt : std::optional(figures.average);
    return lapChartData(laps, best, average, settings.targetLapTime);
}

}  // namespace zentavo
