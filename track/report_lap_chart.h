#pragma once

#include <optional>
#include <string_view>

#include "track/lap_chart_data.h"

namespace zentavo {

struct Settings;

// The chart of the laps of a saved report, read from its text (CR LF or LF lines), with its
// figures replayed through the lap timer's rules under the average limit and target in force
// now; nothing when the text is no report.
std::optional<LapChartData> reportLapChart(std::string_view reportText, const Settings& settings);

}  // namespace zentavo
