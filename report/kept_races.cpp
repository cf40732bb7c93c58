#include "report/kept_races.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

#include "common/atomic_file.h"
#include "common/number_text.h"
#include "common/regular_file.h"
#include "settings/settings_location.h"

namespace zentavo {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kHeaderLines = 7;
constexpr std::string_view kSuffix = ".txt";
constexpr int kMostAttempts = 1000;

std::optional<fs::path> absolutePath(const char* value) {
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    fs::path path(value);
    return path.is_absolute() ? std::optional(std::move(path)) : std::nullopt;
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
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

// A lap line: the lap number, blanks, the lap time; nullopt for any other line.
std::optional<KeptLap> lapOfLine(std::string_view line) {
    const std::size_t numberEnd = line.find(' ');
    if (numberEnd == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view number = line.substr(0, numberEnd);
    std::string_view time = line.substr(numberEnd);
    time.remove_prefix(std::min(time.find_first_not_of(' '), time.size()));
    if (!isDigits(number) || time.empty() ||
        time.find_first_not_of("0123456789.") != std::string_view::npos || time.front() == '.') {
        return std::nullopt;
    }
    // Listed times have at most two decimals, so rounding gives their hundredths exactly.
    const double seconds = numericPrefixValue(time);
    return KeptLap{std::string(number), std::string(time), std::llround(seconds * 100.0)};
}

std::string afterPrefix(std::string_view line, std::string_view prefix) {
    return line.starts_with(prefix) ? std::string(line.substr(prefix.size())) : std::string();
}

}  // namespace

std::optional<fs::path> keptRacesFolder(const char* xdgDataHome, const char* home) {
    std::optional<fs::path> data = absolutePath(xdgDataHome);
    if (!data) {
        const std::optional<fs::path> homeFolder = absolutePath(home);
        if (!homeFolder) {
            return std::nullopt;
        }
        data = *homeFolder / ".local" / "share";
    }
    return *data / "zentavo" / "races";
}

std::string keptRaceFileName(std::string_view dateText, int attempt) {
    std::string name;
    bool gap = false;
    for (const char c : dateText) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            if (gap && !name.empty()) {
                // The gap between the date and the time, and every other one, as "-".
                name += name.size() == 10 && name[4] == '-' && name[7] == '-' ? '_' : '-';
            }
            name += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    if (name.empty()) {
        name = "race";
    }
    if (attempt > 1) {
        name += "_" + std::to_string(attempt);
    }
    return name + std::string(kSuffix);
}

bool isKeptRaceFileName(std::string_view name) {
    return name.size() > kSuffix.size() && name.ends_with(kSuffix) && name.front() != '.';
}

KeptRaceWrite keepRace(const fs::path& folder, const FinishedRace& race) {
    if (const auto failure = makeSettingsFolder(folder / kSuffix)) {
        return {{}, *failure};
    }
    const std::string text = reportText(race.details, race.laps);
    for (int attempt = 1; attempt <= kMostAttempts; ++attempt) {
        const fs::path file = folder / keptRaceFileName(race.details.reportDate, attempt);
        std::error_code error;
        if (fs::exists(fs::symlink_status(file, error))) {
            const RegularFileRead held =
                readRegularFile(file, text.size(), BeyondLimit::readNothing);
            if (held.failure.empty() && held.whole && held.bytes == text) {
                return {file, {}};
            }
            continue;
        }
        if (auto failure = writeFileAtomically(file, text)) {
            return {file, std::move(*failure)};
        }
        return {file, {}};
    }
    return {{}, "Too many races of the same second in " + folder.string()};
}

std::optional<KeptRace> parseKeptRace(std::string_view text) {
    const std::vector<std::string_view> lines = linesOf(text);
    if (lines.size() < kHeaderLines || lines[0] != kReportRule || lines[1] != kReportTitle) {
        return std::nullopt;
    }
    KeptRace race;
    race.details.circuitName = afterPrefix(lines[3], "Circuit:");
    race.details.driverName = afterPrefix(lines[4], "Driver :");
    race.details.reportDate = afterPrefix(lines[5], "Date   :");
    for (std::size_t i = kHeaderLines; i < lines.size(); ++i) {
        if (auto lap = lapOfLine(lines[i])) {
            race.laps.push_back(std::move(*lap));
        }
    }
    return race;
}

KeptRacesRead readKeptRaces(const fs::path& folder) {
    KeptRacesRead read;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        if (error != std::errc::no_such_file_or_directory) {
            read.skipped.push_back(folder.string() + ": " + error.message());
        }
        return read;
    }
    for (const fs::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (!isKeptRaceFileName(name)) {
            continue;
        }
        const RegularFileRead file =
            readRegularFile(entry.path(), kKeptRaceReadLimit, BeyondLimit::readNothing);
        std::string reason;
        if (!file.failure.empty()) {
            reason = file.failure;
        } else if (!file.whole) {
            reason = "It is larger than 16 MiB.";
        } else if (auto race = parseKeptRace(file.bytes)) {
            race->file = entry.path();
            read.races.push_back(std::move(*race));
            continue;
        } else {
            reason = file.bytes.empty() ? "It is empty." : "It is no lap report.";
        }
        read.skipped.push_back(entry.path().string() + ": " + reason);
    }
    std::sort(read.skipped.begin(), read.skipped.end());
    return read;
}

}  // namespace zentavo
