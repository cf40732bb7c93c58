/*
 * Turns a log's laps into CSV text in memory, then writes that text to a file chosen through the
 * view. The view's answer supplies both the path and the style, and the style travels down to
 * every row so that separators and decimal marks agree. Numbers are formatted with a point first
 * and given the style's mark afterwards. A failed write comes back as a reason and goes to the
 * view as a warning.
 */
#include "track/csv_export.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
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

std::string csvTextField(std::string_view text, char separator) {
    const std::string kept = withoutNul(text);
    // Tested after the NULs are gone, so a NUL before "=" cannot hide it. For example, =1+2
    // becomes "'=1+2" with its double quotes.
    if (!kept.empty() && kFormulaStarts.find(kept.front()) != std::string_view::npos) {
        return inQuotes("'" + kept);
    }
    return csvField(kept, separator);
}

}  // namespace

CsvStyle csvStyle(CsvKind kind, char languageDecimalMark) {
    // Both conditions must hold: with a decimal comma, 12.30 is written 12,30, so the separator
    // has to move to ";". ThisLanguage in a language with a decimal point gets the default style.
    if (kind == CsvKind::ThisLanguage && languageDecimalMark == ',') {
        return {';', ','};
    }
    return {};
}

char languageDecimalMark() {
    const char* mark = std::localeconv()->decimal_point;
    // The style holds a single char, so an empty mark or one of several bytes falls back to a
    // point.
    return mark != nullptr && mark[0] != '\0' && mark[1] == '\0' ? mark[0] : '.';
}

void appendCsvRow(std::string& csv, const CsvStyle& style,
                  std::initializer_list<std::string_view> fields,
                  std::initializer_list<std::string_view> textFields) {
    bool first = true;
    // Shared by both loops, so the first text field still gets a separator when |fields| came
    // before it.
    const auto separate = [&] {
        if (!first) {
            csv += style.separator;
        }
        first = false;
    };
    // These skip the formula check, so a negative number keeps its plain minus sign.
    for (const std::string_view field : fields) {
        separate();
        csv += csvField(field, style.separator);
    }
    for (const std::string_view field : textFields) {
        separate();
        csv += csvTextField(field, style.separator);
    }
    csv += kCsvLineEnd;
}

std::string csvNumber(std::string_view number, const CsvStyle& style) {
    std::string text(number);
    for (char& c : text) {
        if (c == '.') {
            c = style.decimalMark;
        }
    }
    return text;
}

std::string csvField(std::string_view text, char separator) {
    std::string kept = withoutNul(text);
    // The closing NUL ends the array as a C string for find_first_of and is not itself searched
    // for.
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    if (kept.find_first_of(special) != std::string::npos) {
        return inQuotes(kept);
    }
    return kept;
}

std::string csvTextField(std::string_view text) { return csvTextField(text, ','); }

std::string twoDecimalsText(float seconds) {
    // NaN and infinity give an empty cell.
    if (!std::isfinite(seconds)) {
        return {};
    }
    // The largest float has 39 digits before the point, so 64 characters leave room for sign,
    // point and decimals.
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds,
                                            std::chars_format::fixed, 2);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::string lapsCsv(std::span<const ListedLap> laps, std::string_view circuitName,
                    std::string_view driverName, const CsvStyle& style) {
    std::string csv;
    appendCsvRow(csv, style, {"Lap", "Lap time (s)", "Best so far (s)", "Counts in average"},
                 {"Circuit", "Driver"});
    for (const ListedLap& lap : laps) {
        const std::string bestSoFar = lap.bestSoFar ? twoDecimalsText(*lap.bestSoFar) : "";
        // The row holds views of the strings csvNumber returns; these temporaries live until the
        // call ends, by which time appendCsvRow has copied them.
        appendCsvRow(csv, style,
                     {lap.number, csvNumber(twoDecimalsText(lap.seconds), style),
                      csvNumber(bestSoFar, style), lap.countsInAverage ? "yes" : "no"},
                     {circuitName, driverName});
    }
    return csv;
}

std::optional<std::string> writeLapsCsvFile(const std::filesystem::path& file,
                                            std::string_view csv) {
    return writeFileAtomically(file, csv);
}

void exportLapsCsv(CsvExportView& view, const LapLog& log, const Settings& settings) {
    // Cancelling ends here, before any text is built or file touched.
    const std::optional<CsvTarget> target = view.askCsvFile();
    if (!target) {
        return;
    }
    const std::string csv =
        lapsCsv(log.laps(), settings.circuitName, settings.driverName, target->style);
    if (auto failure = writeLapsCsvFile(target->file, csv)) {
        view.warnFileFailure({FileAction::ExportCsv, target->file, std::move(*failure)});
    }
}

}  // namespace zentavo
