/*
 * Turns a saved report's text back into its header fields and lap lines. The text is split into
 * lines, the first two are matched against the writer's rule and title, the details are taken from
 * fixed positions, and the lines after the header are tried as laps. Nothing is copied, so the
 * caller's text must outlive the result.
 */
#include "report/report_reader.h"

#include <algorithm>

#include "report/report_writer.h"

namespace zentavo {
namespace {

// Rule, title, credit, three details and a closing rule, as reportText writes them, so laps start
// at index 7.
constexpr std::size_t kHeaderLines = 7;

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    // A final line end adds no empty line: "a\r\n" gives just "a".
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

// A lap line: the lap number, blanks, the lap time; nothing for any other line.
std::optional<ReportLapLine> lapOfLine(std::string_view line) {
    const std::size_t numberEnd = line.find(' ');
    if (numberEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view number = line.substr(0, numberEnd);
    std::string_view time = line.substr(numberEnd);
    // For a line of only blanks the search gives npos; min clamps it to the size, leaving an empty
    // time that is rejected below.
    time.remove_prefix(std::min(time.find_first_not_of(' '), time.size()));
    if (!isDigits(number) || time.empty() ||
        time.find_first_not_of("0123456789.") != std::string_view::npos || time.front() == '.') {
        return std::nullopt;
    }
    return ReportLapLine{number, time};
}

std::string_view afterPrefix(std::string_view line, std::string_view prefix) {
    return line.starts_with(prefix) ? line.substr(prefix.size()) : std::string_view();
}

}  // namespace

std::optional<ReportRead> readReport(std::string_view text) {
    const std::vector<std::string_view> lines = linesOf(text);
    // The size check comes first because the fixed indexes up to 5 rely on it.
    if (lines.size() < kHeaderLines || lines[0] != kReportRule || lines[1] != kReportTitle) {
        return std::nullopt;
    }
    ReportRead report;
    report.circuitName = afterPrefix(lines[3], "Circuit:");
    report.driverName = afterPrefix(lines[4], "Driver :");
    report.reportDate = afterPrefix(lines[5], "Date   :");
    for (std::size_t i = kHeaderLines; i < lines.size(); ++i) {
        if (const std::optional<ReportLapLine> lap = lapOfLine(lines[i])) {
            report.laps.push_back(*lap);
        }
    }
    return report;
}

}  // namespace zentavo
