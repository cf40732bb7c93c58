/*
 * Builds a report's text from the details and lap rows, hands it to the atomic file writer, and
 * prepares file bytes for the viewer. Lap times are lined up by padding the lap number to a print
 * zone counted in characters. The reader matches the rule, title and detail labels written here,
 * so a change to them must be made on both sides.
 */
#include "report/report_writer.h"

#include <algorithm>
#include <array>

#include "common/atomic_file.h"
#include "common/text_encoding.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

// A report line is 48 columns wide; an edit that changes a banner's length fails to compile.
static_assert(kReportRule.size() == 48);
static_assert(kReportTitle.size() == 48);
static_assert(kReportCredit.size() == 48 && kReportCredit.ends_with("Project---"));

// Columns are characters, not bytes: a UTF-8 continuation byte takes no column of its own.
std::size_t columnsOf(std::string_view text) {
    // Bytes of the form 10xxxxxx are skipped, so a three-byte character counts as one column.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0U) != 0x80U;
    }));
}

void appendLine(std::string& text, std::string_view first, std::string_view second = {}) {
    text.append(first).append(second).append(kReportLineEnd);
}

// A lap number that fills its zone still gets one space: the time moves on a whole zone.
void appendLapLine(std::string& text, std::string_view lapNumber, std::string_view lapTime) {
    const std::size_t used = columnsOf(lapNumber);
    // With zones of 14, a one-digit number gets 13 spaces, while a number of 14 characters moves
    // on to column 28 and gets 14.
    const std::size_t nextZone = (used / kReportPrintZone + 1) * kReportPrintZone;
    text.append(lapNumber).append(nextZone - used, ' ').append(lapTime);
}

}  // namespace

ReportDetails reportDetailsOf(const Settings& settings) {
    return {settings.circuitName, settings.driverName, settings.reportDate};
}

std::string reportLapLine(std::string_view lapNumber, std::string_view lapTime) {
    std::string line;
    appendLapLine(line, lapNumber, lapTime);
    return line;
}

std::string reportText(const ReportDetails& details, std::span<const LapRow> laps) {
    std::string text;
    // Only a capacity estimate: seven header lines of 48 characters plus CR LF, then about ten
    // bytes of time and line end per lap. Longer rows just make the string grow.
    text.reserve(std::size_t{7} * 50 + details.circuitName.size() + details.driverName.size() +
                 details.reportDate.size() + laps.size() * (kReportPrintZone + 10));
    appendLine(text, kReportRule);
    appendLine(text, kReportTitle);
    appendLine(text, kReportCredit);
    appendLine(text, "Circuit:", details.circuitName);
    appendLine(text, "Driver :", details.driverName);
    appendLine(text, "Date   :", details.reportDate);
    appendLine(text, kReportRule);
    for (const LapRow& lap : laps) {
        appendLapLine(text, lap.lapNumber, lap.lapTime);
        text.append(kReportLineEnd);
    }
    return text;
}

std::optional<std::string> writeReportFile(const std::filesystem::path& file,
                                           const ReportDetails& details,
                                           std::span<const LapRow> laps) {
    return writeFileAtomically(file, reportText(details, laps));
}

std::string reportDateText(const std::tm& localTime) {
    std::array<char, 64> buffer{};
    // The length strftime returns leaves out the terminating null, so the unused rest of the
    // buffer stays out of the text.
    const std::size_t length =
        std::strftime(buffer.data(), buffer.size(), "%Y/%m/%d  %H:%M:%S", &localTime);
    return {buffer.data(), length};
}

std::string viewerText(std::string_view fileBytes, const std::stop_token& stop) {
    const std::string decoded = decodeTextFile(fileBytes, stop);
    std::string text;
    text.reserve(decoded.size());
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] != '\r') {
            text.push_back(decoded[i]);
            continue;
        }
        text.push_back('\n');
        // The LF of a CR LF pair is skipped because the CR has already given the line end;
        // "a\r\r\nb" therefore becomes "a\n\nb".
        if (i + 1 < decoded.size() && decoded[i + 1] == '\n') {
            ++i;
        }
    }
    return text;
}

}  // namespace zentavo
