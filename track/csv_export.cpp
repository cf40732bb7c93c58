#include "track/csv_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <iterator>

#include "common/atomic_file.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

constexpr std::string_view kCsvLineEnd = "\r\n";
// The first characters by which spreadsheets recognise a formula.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

void appendRow(std::string& csv, std::initializer_list<std::string_view> fields,
               std::initializer_list<std::string_view> textFields) {
    bool first = true;
    const auto separate = [&] {
        if (!first) {
            csv += ',';
        }
        first = false;
    };
    for (const std::string_view field : fields) {
        separate();
        csv += csvField(field);
    }
    for (const std::string_view field : textFields) {
        separate();
        csv += csvTextField(field);
    }
    csv += kCsvLineEnd;
}

// NUL bytes end a string for many readers and would cut the field short there.
std::string withoutNul(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    std::ranges::copy_if(text, std::back_inserter(kept), [](char c) { return c != '\0'; });
    return kept;
}

std::string inQuotes(std::string_view text) {
    std::string result = "\"";
    for (const char c : text) {
        if (c == '"') {
            result += '"';
        }
        result += c;
    }
    result += '"';
    return result;
}

}  // namespace

std::string csvField(std::string_view text) {
    std::string kept = withoutNul(text);
    if (kept.find_first_of(",\"\r\n") != std::string::npos) {
        return inQuotes(kept);
    }
    return kept;
}

std::string csvTextField(std::string_view text) {
    const std::string kept = withoutNul(text);
    if (!kept.empty() && kFormulaStarts.find(kept.front()) != std::string_view::npos) {
        return inQuotes("'" + kept);
    }
    return csvField(kept);
}

std::string twoDecimalsText(float seconds) {
    if (!std::isfinite(seconds)) {
        return {};
    }
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds,
                                            std::chars_format::fixed, 2);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::string lapsCsv(std::span<const LoggedLap> laps, std::string_view circuitName,
                    std::string_view driverName) {
    std::string csv;
    appendRow(csv, {"Lap", "Lap time (s)", "Best so far (s)", "Counts in average"},
              {"Circuit", "Driver"});
    for (const LoggedLap& lap : laps) {
        const std::string bestSoFar = lap.bestSoFar ? twoDecimalsText(*lap.bestSoFar) : "";
        appendRow(csv,
                  {lap.number, twoDecimalsText(lap.seconds), bestSoFar,
                   lap.countsInAverage ? "yes" : "no"},
                  {circuitName, driverName});
    }
    return csv;
}

std::optional<std::string> writeLapsCsvFile(const std::filesystem::path& file,
                                            std::string_view csv) {
    return writeFileAtomically(file, csv);
}

void exportLapsCsv(CsvExportView& view, const LapLog& log, const Settings& settings) {
    const std::optional<std::filesystem::path> file = view.askCsvFile();
    if (!file) {
        return;
    }
    const std::string csv = lapsCsv(log.laps(), settings.circuitName, settings.driverName);
    if (auto failure = writeLapsCsvFile(*file, csv)) {
        view.warnFileFailure({FileAction::ExportCsv, *file, std::move(*failure)});
    }
}

}  // namespace zentavo
