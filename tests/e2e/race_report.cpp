/*
 * Turns the text of a saved race report into its fields and laps, then holds the laps against the
 * times of the presses. Departures from the format are gathered as sentences instead of thrown, so
 * one reading can show several. parseReport splits the text, checks the banner, then reads the
 * details and the laps, passing one fault list through its helpers. Lap times stay text, and
 * parseLapSeconds is the one place that turns them into numbers, for both the parser and
 * compareWithPresses. The comparison returns a list of its own and does not look at the parser's
 * faults, so a caller has to check both.
 */
#include "race_report.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace zentavo::e2e {
namespace {

constexpr std::string_view kRule = "------------------------------------------------";
constexpr std::string_view kTitle = "--Zentavo Ver.2.2 Lap Time Measurement SYSTEM---";

// A final CR LF adds no empty line: "a\r\nb\r\n" gives two lines. Empty text gives none and no
// fault here; parseReport then objects to the line count.
std::vector<std::string> splitCrLfLines(const std::string& text, std::vector<std::string>& faults) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto end = text.find("\r\n", begin);
        if (end == std::string::npos) {
            faults.push_back("the report does not end with CR LF: \"" + text.substr(begin) + "\"");
            lines.push_back(text.substr(begin));
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    // A lone CR or LF does not split, so "a\nb\r\n" arrives as one line and is caught here.
    for (const auto& line : lines) {
        if (line.find('\r') != std::string::npos || line.find('\n') != std::string::npos) {
            faults.push_back("a line holds a stray line break: \"" + line + "\"");
        }
    }
    return lines;
}

// On a mismatch the value keeps what it held; otherwise it is the rest of the line, untrimmed.
void readDetail(const std::vector<std::string>& lines, std::size_t index, std::string_view label,
                std::string& value, std::vector<std::string>& faults) {
    if (index >= lines.size() || !lines[index].starts_with(label)) {
        faults.push_back("line " + std::to_string(index + 1) + " does not begin with \"" +
                         std::string(label) + "\"");
        return;
    }
    value = lines[index].substr(label.size());
}

ReportLap parseLapLine(const std::string& line, std::size_t row, std::vector<std::string>& faults) {
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') {
        ++digits;
    }
    std::size_t timeStart = digits;
    while (timeStart < line.size() && line[timeStart] == ' ') {
        ++timeStart;
    }
    // The digit run cannot show where a joined lap number ends. "312.5" in row 2 scans as "312",
    // but the expected "3" splits it into lap 3 and time "12.5".
    if (timeStart == digits) {
        // Joined without spaces: the lap number is the row's own.
        const auto expected = std::to_string(row + 1);
        if (!line.starts_with(expected)) {
            faults.push_back("lap line \"" + line + "\" has no lap number");
            return {};
        }
        return {expected, line.substr(expected.size())};
    }
    return {line.substr(0, digits), line.substr(timeStart)};
}

}  // namespace

// The character check keeps out signs, exponents and blanks that strtod would accept. "1.2.3"
// passes it, but strtod stops after "1.2", so the end check refuses it.
bool parseLapSeconds(const std::string& text, double& seconds) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        text.front() == '.' || text.back() == '.') {
        return false;
    }
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

RaceReport parseReport(const std::string& text) {
    RaceReport report;
    const auto lines = splitCrLfLines(text, report.faults);
    // The fixed indexes 0 to 6 below rely on this return. Exactly seven lines make a report
    // without laps.
    if (lines.size() < 7) {
        report.faults.push_back("the report has " + std::to_string(lines.size()) +
                                " lines, fewer than its seven banner and detail lines");
        return report;
    }
    const auto expectLine = [&](std::size_t index, std::string_view content) {
        if (lines[index] != content) {
            report.faults.push_back("line " + std::to_string(index + 1) + " reads \"" +
                                    lines[index] + "\", not \"" + std::string(content) + "\"");
        }
    };
    expectLine(0, kRule);
    expectLine(1, kTitle);
    if (lines[2].size() != 48 || !lines[2].starts_with("-") || !lines[2].ends_with("---")) {
        report.faults.push_back("the credit line \"" + lines[2] + "\" is not 48 characters");
    }
    readDetail(lines, 3, "Circuit:", report.circuitName, report.faults);
    readDetail(lines, 4, "Driver :", report.driverName, report.faults);
    readDetail(lines, 5, "Date   :", report.reportDate, report.faults);
    expectLine(6, kRule);
    for (std::size_t i = 7; i < lines.size(); ++i) {
        auto lap = parseLapLine(lines[i], i - 7, report.faults);
        double seconds = 0;
        if (!parseLapSeconds(lap.lapTime, seconds)) {
            report.faults.push_back("lap line " + std::to_string(i - 6) + " \"" + lines[i] +
                                    "\" holds no lap time");
        }
        // A lap with a fault is kept too, so later laps hold their place for the comparison by
        // position.
        report.laps.push_back(std::move(lap));
    }
    return report;
}

std::vector<std::string> compareWithPresses(const RaceReport& report,
                                            const std::vector<double>& pressTimes,
                                            double tolerance) {
    std::vector<std::string> faults;
    // The first press only starts the clock: four presses make three laps. The empty case is apart
    // because the unsigned size would wrap around.
    const std::size_t laps = pressTimes.empty() ? 0 : pressTimes.size() - 1;
    if (report.laps.size() != laps) {
        faults.push_back("the report holds " + std::to_string(report.laps.size()) +
                         " laps; the race had " + std::to_string(laps));
    }
    for (std::size_t i = 0; i < std::min(laps, report.laps.size()); ++i) {
        const auto& lap = report.laps[i];
        if (lap.lapNumber != std::to_string(i + 1)) {
            faults.push_back("lap line " + std::to_string(i + 1) + " carries lap number " +
                             lap.lapNumber);
        }
        double seconds = 0;
        const double interval = pressTimes[i + 1] - pressTimes[i];
        // An unreadable time is passed over here because parseReport has already listed it. With
        // presses at 12.4 and 25.6 the interval is 13.2, so a listed "13" is 0.2 off and fails a
        // tolerance of 0.15.
        if (parseLapSeconds(lap.lapTime, seconds) && std::abs(seconds - interval) > tolerance) {
            std::ostringstream fault;
            fault << "lap " << i + 1 << " is listed as " << lap.lapTime << " s; the presses were "
                  << interval << " s apart";
            faults.push_back(fault.str());
        }
    }
    return faults;
}

}  // namespace zentavo::e2e
