#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace zentavo {

// One lap line of a report as written: the lap number and the lap time, as texts.
struct ReportLapLine {
    std::string_view number;
    std::string_view time;
};

// A report's text read back (CR LF or LF lines): the header's fields after their labels and
// the lap lines in file order. The views point into the text read.
struct ReportRead {
    std::string_view circuitName;
    std::string_view driverName;
    std::string_view reportDate;
    std::vector<ReportLapLine> laps;
};

// |text| read as a report; nothing when it does not start with a report's rule and title.
// Lines after the header that are no lap line (the figures, blank lines) are passed over.
std::optional<ReportRead> readReport(std::string_view text);

}  // namespace zentavo
