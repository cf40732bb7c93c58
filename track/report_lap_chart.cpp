#include "track/report_lap_chart.h"

#include <cstdint>
#include <vector>

#include "app/lap_figures.h"
#include "app/lap_log.h"
#include "common/number_text.h"
#include "report/report_writer.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

constexpr std::size_t kHeaderLines = 7;

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool isDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A lap line: the lap number, blanks, the lap time; nullopt for any other line.
std::optional<ListedLap> lapOfLine(std::string_view line) {
    const std::size_t numberEnd = line.find(' ');
    if (numberEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view number = line.substr(0, numberEnd);
    std::string_view time = line.substr(numberEnd);
    time.remove_prefix(std::min(time.find_first_not_of(' '), time.size()));
    if (!isDigits(number) || time.empty() ||
        time.find_first_not_of("0123456789.") != std::string_view::npos || time.front() == '.') {
        return std::nullopt;
    }
    ListedLap lap;
    lap.number = std::string(number);
    lap.time = std::string(time);
    lap.seconds = numericPrefixValueSingle(time);
    return lap;
}

}  // namespace

std::optional<LapChartData> reportLapChart(std::string_view reportText, const Settings& settings) {
    const std::vector<std::string_view> lines = linesOf(reportText);
    if (lines.size() < kHeaderLines || lines[0] != kReportRule || lines[1] != kReportTitle) {
        return std::nullopt;
    }
    const float limit = numericPrefixValueSingle(settings.averageLimit);
    std::vector<ListedLap> laps;
    // The figures as the lap timer folds each race's laps from its start values, one lap at a
    // time: the chart needs only those after the last lap, so no sorted order is kept.
    LapFigures figures;
    std::int32_t lapInRace = 0;
    for (std::size_t i = kHeaderLines; i < lines.size(); ++i) {
        std::optional<ListedLap> lap = lapOfLine(lines[i]);
        if (!lap) {
            continue;
        }
        if (!laps.empty()) {
            const bool newRace = startsNewRace(lap->number, laps.back().number);
            lap->race = laps.back().race + (newRace ? 1 : 0);
            if (newRace) {
                figures = LapFigures{.prevBest = figures.prevBest};
                lapInRace = 0;
            }
        }
        lap->countsInAverage = countsInAverage(lap->seconds, limit);
        foldLap(figures, lap->seconds, limit, ++lapInRace);
        laps.push_back(std::move(*lap));
    }
    const std::optional<float> best =
        figures.best < LapFigures::kNoBest ? std::optional(figures.best) : std::nullopt;
    const std::optional<float> average =
        laps.empty() ? std::nullopt : std::optional(figures.average);
    return lapChartData(laps, best, average, settings.targetLapTime);
}

}  // namespace zentavo
