/*
 * Keeps finished races as text reports in a folder of the user's data and reads them back.
 * keepRace renders the race once, then tries the names keptRaceFileName builds until one is free
 * or already holds the same text. readKeptRaces goes the other way: it filters names with
 * isKeptRaceFileName, reads the files under a size limit and hands their text to parseKeptRace.
 * Read and write failures travel as text in the results, and no state is kept between calls.
 */
#include "report/kept_races.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>

#include "common/atomic_file.h"
#include "common/number_text.h"
#include "common/regular_file.h"
#include "report/report_reader.h"
#include "settings/settings_location.h"

namespace zentavo {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kSuffix = ".txt";
constexpr int kMostAttempts = 1000;

// Unset, empty and relative values all count as no value, so XDG_DATA_HOME set to "data" falls
// back to HOME.
std::optional<fs::path> absolutePath(const char* value) {
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    fs::path path(value);
    return path.is_absolute() ? std::optional(std::move(path)) : std::nullopt;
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
            // A gap is written only once another letter or digit follows, so separators at either
            // end vanish and a run of them, such as two spaces, counts once.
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
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (fs::exists(fs::symlink_status(file, error))) {
            // A longer file cannot equal the text, so the text's own size is enough as the read
            // limit.
            const RegularFileRead held =
                readRegularFile(file, text.size(), BeyondLimit::readNothing);
            if (held.failure.empty() && held.whole && held.bytes == text) {
                return {file, {}};
            }
            continue;
        }
        // A failed write is returned at once with the path it was meant for; only a taken name
        // leads to another attempt.
        if (auto failure = writeFileAtomically(file, text)) {
            return {file, std::move(*failure)};
        }
        return {file, {}};
    }
    return {{}, "Too many races of the same second in " + folder.string()};
}

std::optional<KeptRace> parseKeptRace(std::string_view text) {
    const std::optional<ReportRead> report = readReport(text);
    if (!report) {
        return std::nullopt;
    }
    KeptRace race;
    race.details.circuitName = std::string(report->circuitName);
    race.details.driverName = std::string(report->driverName);
    race.details.reportDate = std::string(report->reportDate);
    race.laps.reserve(report->laps.size());
    for (const ReportLapLine& lap : report->laps) {
        // Listed times have at most two decimals, so rounding gives their hundredths exactly.
        const double seconds = numericPrefixValue(lap.time);
        // The product can fall just short of the whole number: 0.29 * 100.0 is 28.999999999999996,
        // which truncation would make 28 and llround makes 29.
        race.laps.push_back(
            {std::string(lap.number), std::string(lap.time), std::llround(seconds * 100.0)});
    }
    return race;
}

KeptRacesRead readKeptRaces(const fs::path& folder) {
    KeptRacesRead read;
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) {
        // A missing folder means that no race was kept yet and gives an empty result; another
        // error lists the folder itself as skipped.
        if (error != std::errc::no_such_file_or_directory) {
            read.skipped.push_back({folder.string(), error.message(), {}});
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
        read.skipped.push_back({entry.path().string(), reason, {}});
    }
    // Directory order is unspecified, so the skipped files are sorted by path; the races stay in
    // the order they were met.
    std::sort(read.skipped.begin(), read.skipped.end(),
              [](const SkippedFile& a, const SkippedFile& b) { return a.path < b.path; });
    return read;
}

}  // namespace zentavo
