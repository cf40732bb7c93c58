#include "settings/settings_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "common/number_text.h"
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

// Only what nine lines can need is read, so a huge or endless file cannot hold us up.
std::optional<std::string> readSettingsBytes(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        return std::nullopt;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::string bytes;
    std::array<char, 4096> chunk{};
    int lineFeeds = 0;
    while (lineFeeds < kSettingsLineCount && bytes.size() < kReadBudget && stream) {
        const std::size_t wanted = std::min(chunk.size(), kReadBudget - bytes.size());
        stream.read(chunk.data(), static_cast<std::streamsize>(wanted));
        const std::string_view got(chunk.data(), static_cast<std::size_t>(stream.gcount()));
        for (const char c : got) {
            lineFeeds += c == '\n' ? 1 : 0;
        }
        bytes.append(got);
    }
    if (stream.bad()) {
        return std::nullopt;
    }
    return bytes;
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

std::string settingsFileText(const Settings& settings) {
    const std::array<std::string, kSettingsLineCount> lines = {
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
    std::string text;
    for (const std::string& line : lines) {
        text.append(line).append(kLineEnd);
    }
    return text;
}

std::optional<std::string> saveSettings(const Settings& settings,
                                        const std::filesystem::path& file) {
    return writeFileAtomically(file, settingsFileText(settings));
}

}  // namespace zentavo
