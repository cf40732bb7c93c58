#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

namespace zentavo {

struct Settings;

// The three details of the report header, as the details dialog stored them.
struct ReportDetails {
    std::string circuitName;
    std::string driverName;
    std::string reportDate;

    bool operator==(const ReportDetails&) const = default;
};

ReportDetails reportDetailsOf(const Settings& settings);

// One row of the lap lists: the lap number and the lap time, as the lists hold them.
struct LapRow {
    std::string lapNumber;
    std::string lapTime;

    bool operator==(const LapRow&) const = default;
};

inline constexpr std::string_view kReportLineEnd = "\r\n";
inline constexpr std::size_t kReportPrintZone = 14;

// "Zentavo Project" stands between 30 hyphens and three hyphens, 48 characters in all.
inline constexpr std::string_view kReportRule = "------------------------------------------------";
inline constexpr std::string_view kReportTitle = "--Zentavo Ver.2.2 Lap Time Measurement SYSTEM---";
inline constexpr std::string_view kReportCredit =
    "------------------------------Zentavo Project---";

// The lap number, then spaces up to the next print zone, then the lap time; no line end.
std::string reportLapLine(std::string_view lapNumber, std::string_view lapTime);

// The whole report: the banner, the three details, a rule and one line per row, every line
// ended by CR LF; UTF-8 throughout.
std::string reportText(const ReportDetails& details, std::span<const LapRow> laps);

// Writes the report beside |file| and renames it over |file|, so that a failed save keeps an
// earlier report of that name. Returns the reason on failure.
std::optional<std::string> writeReportFile(const std::filesystem::path& file,
                                           const ReportDetails& details,
                                           std::span<const LapRow> laps);

// The date text of the details dialog: year/month/day, two spaces, 24-hour time with seconds,
// "2026/12/22  14:05:09".
std::string reportDateText(const std::tm& localTime);

// What the viewer shows of a file: its text decoded (UTF-8, or else Shift-JIS), with CR LF and
// lone CR turned into LF so that every line of the file is one line of the view. A stop asked
// for on the way gives what was decoded so far.
std::string viewerText(std::string_view fileBytes, const std::stop_token& stop = {});

}  // namespace zentavo
