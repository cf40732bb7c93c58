#pragma once

#include <string>
#include <vector>

namespace zentavo::e2e {

// One lap line of a saved report: the lap number and the lap time as written.
struct ReportLap {
    std::string lapNumber;
    std::string lapTime;
};

// A saved race report read back, with every way it departs from the report format.
struct RaceReport {
    std::string circuitName;
    std::string driverName;
    std::string reportDate;
    std::vector<ReportLap> laps;
    std::vector<std::string> faults;
};

// Reads a report text: seven banner and detail lines, then one line per lap, each ended by
// CR LF. A lap line holds the lap number, then spaces or nothing, then the lap time.
RaceReport parseReport(const std::string& text);

// The lap time of a lap line as seconds; the text must be a plain number such as 2.34 or 13.
bool parseLapSeconds(const std::string& text, double& seconds);

// Compares the lap times with the intervals between the presses (|pressTimes| holds the start
// press and then one time per lap, in seconds): each lap time within |tolerance| of its interval.
std::vector<std::string> compareWithPresses(const RaceReport& report,
                                            const std::vector<double>& pressTimes,
                                            double tolerance);

}  // namespace zentavo::e2e
