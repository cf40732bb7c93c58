#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/lap_log.h"
#include "common/file_failure.h"

namespace zentavo {

// The two kinds of CSV offered: a comma between fields and a decimal point in numbers, as
// always; or what the spreadsheets of the user's language read as numbers: where the language
// writes a decimal comma, ";" between fields and "," in numbers.
enum class CsvKind { CommaAndPoint, ThisLanguage };

struct CsvStyle {
    char separator = ',';
    char decimalMark = '.';
};

// The style of |kind| in a language whose decimal mark is |languageDecimalMark|.
CsvStyle csvStyle(CsvKind kind, char languageDecimalMark);
// The decimal mark of the C locale in force (the language the program was started in).
char languageDecimalMark();

struct Settings;

// A file chosen for a CSV, and the kind chosen in the save dialog's type list.
struct CsvTarget {
    std::filesystem::path file;
    CsvStyle style;
};

// What View > Export CSV… needs of the main window.
class CsvExportView {
  public:
    virtual ~CsvExportView() = default;
    // The save dialog: the chosen file and kind, or nullopt when the user cancels.
    virtual std::optional<CsvTarget> askCsvFile() = 0;
    virtual void warnFileFailure(const FileFailure& failure) = 0;
};

// A field as RFC 4180 writes it: in double quotes, with its quotes doubled, when it holds the
// separator, a quote or a line break; as it is otherwise. NUL bytes are left out.
std::string csvField(std::string_view text, char separator = ',');
// A number written with "." given the style's decimal mark.
std::string csvNumber(std::string_view number, const CsvStyle& style);
// Appends one row: |fields| as they are, then |textFields| as csvTextField writes them; ended by
// CR LF.
void appendCsvRow(std::string& csv, const CsvStyle& style,
                  std::initializer_list<std::string_view> fields,
                  std::initializer_list<std::string_view> textFields = {});

// A field of free text (a name) that a spreadsheet reads as text: one that begins with "=",
// "+", "-", "@", a tab or a carriage return, which a spreadsheet would take for a formula,
// gets a leading apostrophe inside double quotes; any other is written as csvField writes it.
std::string csvTextField(std::string_view text);

// A lap time in seconds with two decimals and a "." whatever the locale: 12.3 gives "12.30".
std::string twoDecimalsText(float seconds);

// The listed laps as CSV: a header row, then one row per lap in lap order with its number, its
// time, the best so far, whether it counts in the average, and the circuit and driver names.
// Rows end in CR LF; the text is UTF-8.
std::string lapsCsv(std::span<const ListedLap> laps, std::string_view circuitName,
                    std::string_view driverName, const CsvStyle& style = {});

// Writes the CSV beside |file| and renames it over |file|, keeping an earlier file of that name
// when the write fails. Returns the reason on failure.
std::optional<std::string> writeLapsCsvFile(const std::filesystem::path& file,
                                            std::string_view csv);

// View > Export CSV…: the save dialog, then the laps of the log written as CSV with the circuit
// and driver names of the settings. A file that cannot be written is reported with one warning
// naming the file and the reason; an earlier file of that name stays.
void exportLapsCsv(CsvExportView& view, const LapLog& log, const Settings& settings);

}  // namespace zentavo
