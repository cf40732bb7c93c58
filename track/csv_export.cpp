#include "track/csv_export.h"

#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>

#include "common/atomic_file.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

constexpr std::string_view kCsvLineEnd = "\r\n";
void appendRow(std::string& csv, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first) {
            csv += ',';
        }
        csv += csvField(field);
        first = false;
    }
    csv += kCsvLineEnd;
}

}  // namespace

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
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
    appendRow(csv,
              {"Lap", "Lap time (s)", "Best so far (s)", "Counts in average", "Circuit", "Driver"});
    for (const LoggedLap& lap : laps) {
        const std::string bestSoFar = lap.bestSoFar ? twoDecimalsText(*lap.bestSoFar) : "";
        appendRow(csv, {lap.number, twoDecimalsText(lap.seconds), bestSoFar,
                        lap.countsInAverage ? "yes" : "no", circuitName, driverName});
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
