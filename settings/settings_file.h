#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"
#include "settings/settings_location.h"

namespace zentavo {

// The settings file: nine lines, CR LF ended, UTF-8 (a file that is not valid UTF-8 is read as
// Shift-JIS). Line by line: waveDir, noCount, callLapCount, targetLapTime, voiceStyle, raceTime,
// averageLimit, circuitName, driverName. reportDate is never stored.
inline constexpr int kSettingsLineCount = 9;

// Longest line the reader takes (without its line end). A longer line is not a settings line,
// so the read fails there; this also bounds what a huge or binary file can make us read. It is
// above the most a dialog box holds (32,767 UTF-16 units, at most 3 bytes each in UTF-8), and
// the writer refuses any longer line, so every file it writes reads back.
inline constexpr std::size_t kSettingsLineCap = std::size_t{128} * 1024;

// Reads |file| into |settings|. Never fails outward: a missing or unreadable file, or one that
// ends before its ninth line, leaves the fall-back values (and line 1 in waveDir when it was
// read; otherwise waveDir keeps its value).
void loadSettings(Settings& settings = programSettings(),
                  const std::filesystem::path& file = kSettingsFileName);

// Writes the nine stored fields to |file|, replacing it atomically. A field that would not read
// back (a line over the cap, or one holding a line break) is refused before anything is written.
// Returns the reason on failure; |settings| and any earlier file are left as they were.
std::optional<std::string> saveSettings(const Settings& settings = programSettings(),
                                        const std::filesystem::path& file = kSettingsFileName);

// The reader over the bytes of a file, for callers and tests without a file. Bytes after the
// ninth line are ignored.
void loadSettingsFromBytes(std::string_view bytes, Settings& settings);

// The reader's path for a file that cannot be opened: the fall-back values, waveDir unchanged.
void loadSettingsWithoutFile(Settings& settings);

// The exact text saveSettings writes.
std::string settingsFileText(const Settings& settings);

}  // namespace zentavo
