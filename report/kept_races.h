#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/skipped_file.h"
#include "report/report_writer.h"

namespace zentavo {

// A race as it stood when it ended: the report details (its Date is when it started) and its
// laps still listed, in lap order.
struct FinishedRace {
    ReportDetails details;
    std::vector<LapRow> laps;

    bool operator==(const FinishedRace&) const = default;
};

// The folder of the kept races by the XDG base directory rule, from the values of XDG_DATA_HOME
// and HOME (null when unset): <data>/zentavo/races, where <data> is XDG_DATA_HOME when it is an
// absolute path, else $HOME/.local/share. nullopt when HOME is not absolute either.
std::optional<std::filesystem::path> keptRacesFolder(const char* xdgDataHome, const char* home);

// The name a race is kept under, made of the date and time it started ("2026/12/22  14:05:09"
// gives "2026-12-22_14-05-09.txt"); |attempt| above 1 is appended for a second race of the
// same second. A date text of another shape keeps only its letters and digits.
std::string keptRaceFileName(std::string_view dateText, int attempt);

// Whether |name| is a kept race's name (and not, say, a temporary file of a save).
bool isKeptRaceFileName(std::string_view name);

// What keeping a race gave: the file, or why it could not be written.
struct KeptRaceWrite {
    std::filesystem::path file;
    std::string failure;
};

// Writes |race| whole in the report format into |folder| (made private to the user when missing)
// under its date's name. Keeping is idempotent: a file of that name with the same text already
// holds it and is left as it is; a file with another race takes the next attempt's name.
KeptRaceWrite keepRace(const std::filesystem::path& folder, const FinishedRace& race);

// One lap of a kept race: the number and time texts as listed and the time in hundredths.
struct KeptLap {
    std::string number;
    std::string time;
    std::int64_t hundredths = 0;
};

// A kept race as read back from its file.
struct KeptRace {
    std::filesystem::path file;
    ReportDetails details;
    std::vector<KeptLap> laps;
};

// The race of a report text; nullopt when the text is no report.
std::optional<KeptRace> parseKeptRace(std::string_view text);

// The largest kept race file that is read.
inline constexpr std::size_t kKeptRaceReadLimit = std::size_t{16} << 20U;

// The kept races of |folder| that can be read, and one line for each file that was skipped (not
// a regular file, too large, unreadable or no report). Nothing is changed on disk.
struct KeptRacesRead {
    std::vector<KeptRace> races;
    std::vector<SkippedFile> skipped;
};
KeptRacesRead readKeptRaces(const std::filesystem::path& folder);

}  // namespace zentavo
