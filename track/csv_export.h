#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/lap_log.h"
#include "common/file_failure.h"

namespace zentavo {

struct Settings;

// What View > Export CSV… needs of the main window.
class CsvExportView {
  public:
    virtual ~CsvExportView() = default;
    // The save dialog: the chosen file, or nullopt when the user cancels.
    virtual std::optional<std::filesystem::path> askCsvFile() = 0;
    virtual void warnFileFailure(const FileFailure& failure) = 0;
};

// A field as RFC 4180 writes it: in double quotes, with its quotes doubled, when it holds a
// comma, a quote or a line break; as it is otherwise. NUL bytes are left out.
std::string csvField(std::string_view text);

// A field of free text (a name) that a spreadsheet reads as text: one that begins with "=",
// "+", "-", "@", a tab or a carriage return, which a spreadsheet would take for a formula,
// gets a leading apostrophe inside double quotes; any other is written as csvField writes it.
std::string csvTextField(std::string_view text);

// A lap time in seconds with two decimals and a "." whatever the locale: 12.3 gives "12.30".
std::string twoDecimalsText(float seconds);

// The listed laps as CSV: a header row, then one row per lap in lap order with its number, its
// time, the best so far, whether it counts in the average, and the circuit and driver names.
// Rows end in CR LF; the text is UTF-8.
std::string lapsCsv(std::span<const LoggedLap> laps, std::string_view circuitName,
                    std::string_view driverName);

// Writes the CSV beside |file| and renames it over |file|, keeping an earlier file of that name
// when the write fails. Returns the reason on failure.
std::optional<std::string> writeLapsCsvFile(const std::filesystem::path& file,
                                            std::string_view csv);

// View > Export CSV…: the save dialog, then the laps of the log written as CSV with the circuit
// and driver names of the settings. A file that cannot be written is reported with one warning
// naming the file and the reason; an earlier file of that name stays.
void exportLapsCsv(CsvExportView& view, const LapLog& log, const Settings& settings);

}  // namespace zentavo
