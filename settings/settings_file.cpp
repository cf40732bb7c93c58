#include "settings/settings_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "common/atomic_file.h"
#include "common/number_text.h"
#include "common/regular_file.h"
#include "common/text_encoding.h"

namespace zentavo {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The most a settings file can usefully hold: nine lines at the cap, each with CR LF.
constexpr std::size_t kReadBudget = kSettingsLineCount * (kSettingsLineCap + kLineEnd.size());

// Splits off at most nine lines. A line ends at LF; a CR before it (or at the very end of the
// file) goes with the line end. A line beyond the cap stops the split: it and everything after
// it count as missing.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (lines.size() < kSettingsLineCount && !bytes.empty()) {
        const std::string_view window = bytes.substr(0, kSettingsLineCap + kLineEnd.size());
        const std::size_t lineFeed = window.find('\n');
        std::string_view line;
        if (lineFeed != std::string_view::npos) {
            line = bytes.substr(0, lineFeed);
            bytes.remove_prefix(lineFeed + 1);
        } else if (window.size() == bytes.size()) {
            line = bytes;  // the last line, without a line end
            bytes = {};
        } else {
            break;
        }
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > kSettingsLineCap) {
            break;
        }
        lines.push_back(line);
    }
    return lines;
}

// The text items of the lines read: leading spaces dropped, in UTF-8. The encoding is decided
// for the file as a whole.
std::vector<std::string> textItems(const std::vector<std::string_view>& rawLines) {
    const bool utf8 = std::all_of(rawLines.begin(), rawLines.end(), isValidUtf8);
    std::vector<std::string> items;
    items.reserve(rawLines.size());
    for (const std::string_view line : rawLines) {
        std::string text = utf8 ? std::string(line) : shiftJisToUtf8(line);
        text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
        items.push_back(std::move(text));
    }
    return items;
}

// A number too large for its field is no value of it: the read fails and falls back.
std::optional<float> singleItem(const std::string& text) {
    const double value = numericPrefixValue(text);
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::optional<VoiceStyle> wholeNumberItem(const std::string& text) {
    const double value = std::nearbyint(numericPrefixValue(text));  // halves to even
    if (value < std::numeric_limits<VoiceStyle>::min() ||
        value > std::numeric_limits<VoiceStyle>::max()) {
        return std::nullopt;
    }
    return static_cast<VoiceStyle>(value);
}

// |base| with the stored fields of a complete file; nullopt when the file is short or a number
// overflows.
std::optional<Settings> parseStoredFields(const std::vector<std::string>& items,
                                          const Settings& base) {
    if (items.size() < kSettingsLineCount) {
        return std::nullopt;
    }
    const auto targetLapTime = singleItem(items[3]);
    const auto voiceStyle = wholeNumberItem(items[4]);
    const auto raceTime = singleItem(items[5]);
    if (!targetLapTime || !voiceStyle || !raceTime) {
        return std::nullopt;
    }
    Settings stored = base;
    stored.waveDir = items[0];
    stored.noCount = items[1] == "True";
    stored.callLapCount = items[2] == "True";
    stored.targetLapTime = *targetLapTime;
    stored.voiceStyle = *voiceStyle;
    stored.raceTime = *raceTime;
    stored.averageLimit = items[6];
    stored.circuitName = items[7];
    stored.driverName = items[8];
    return stored;
}

// A sign position (space or "-"), the plain number text, a space.
std::string fileNumberForm(float value) {
    return (value < 0 ? "-" : " ") + plainNumberText(std::fabs(value)) + " ";
}

std::string fileNumberForm(VoiceStyle value) {
    return (value < 0 ? "-" : " ") + std::to_string(std::abs(static_cast<int>(value))) + " ";
}

std::string flagText(bool flag) { return flag ? "True" : "False"; }

// Only what nine lines can need is read, so a huge file cannot hold us up; a FIFO or device is
// never opened, so it cannot block the start.
std::optional<std::string> readSettingsBytes(const std::filesystem::path& file) {
    RegularFileRead read = readRegularFile(file, kReadBudget, BeyondLimit::readPrefix);
    if (!read.failure.empty()) {
        return std::nullopt;
    }
    return std::move(read.bytes);
}

}  // namespace

void loadSettingsWithoutFile(Settings& settings) {
    settings.noCount = true;
    settings.callLapCount = true;
    settings.targetLapTime = 15;
    settings.voiceStyle = kSimple;
    settings.raceTime = 480;
    settings.averageLimit = "30";
    settings.circuitName = "Ossanby RC Circuit";
    settings.driverName = "Marvask";
}

void loadSettingsFromBytes(std::string_view bytes, Settings& settings) {
    const std::vector<std::string> items = textItems(splitLines(bytes));
    if (auto stored = parseStoredFields(items, settings)) {
        settings = std::move(*stored);
        return;
    }
    loadSettingsWithoutFile(settings);
    if (!items.empty()) {
        settings.waveDir = items.front();  // line 1 survives a file that ends early
    }
}

void loadSettings(Settings& settings, const std::filesystem::path& file) {
    if (const auto bytes = readSettingsBytes(file)) {
        loadSettingsFromBytes(*bytes, settings);
    } else {
        loadSettingsWithoutFile(settings);
    }
}

namespace {

std::array<std::string, kSettingsLineCount> settingsLines(const Settings& settings) {
    return {
        settings.waveDir,
        flagText(settings.noCount),
        flagText(settings.callLapCount),
        fileNumberForm(settings.targetLapTime),
        fileNumberForm(settings.voiceStyle),
        fileNumberForm(settings.raceTime),
        settings.averageLimit,
        settings.circuitName,
        settings.driverName,
    };
}

// Why a line of the file would not read back as it was written, if it would not.
std::optional<std::string> unreadableLineReason(const Settings& settings) {
    static constexpr std::array<std::string_view, kSettingsLineCount> kFieldNames = {
        "wave file directory",
        "No Count setting",
        "Call Lap Time setting",
        "target lap time",
        "mode",
        "race time",
        "average limit",
        "circuit name",
        "driver name"};
    const auto lines = settingsLines(settings);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string field(kFieldNames.at(i));
        if (lines.at(i).size() > kSettingsLineCap) {
            return "The " + field + " is too long for the settings file (" +
                   std::to_string(lines.at(i).size()) + " bytes in UTF-8; at most " +
                   std::to_string(kSettingsLineCap) + ").";
        }
        if (lines.at(i).find_first_of("\r\n") != std::string::npos) {
            return "The " + field + " holds a line break, which the settings file cannot keep.";
        }
    }
    return std::nullopt;
}

}  // namespace

std::string settingsFileText(const Settings& settings) {
    std::string text;
    for (const std::string& line : settingsLines(settings)) {
        text.append(line).append(kLineEnd);
    }
    return text;
}

std::optional<std::string> saveSettings(const Settings& settings,
                                        const std::filesystem::path& file) {
    if (auto reason = unreadableLineReason(settings)) {
        return reason;
    }
    return writeFileAtomically(file, settingsFileText(settings));
}

}  // namespace zentavo
