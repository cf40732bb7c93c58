#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

// The second settings file, beside the settings file: the settings beyond the nine lines of
// zentavo.conf (lap sensors, calls, the web display), so that zentavo.conf stays as it always
// was. One "key=value" a line, UTF-8, LF ended; keys are "<feature>.<name>" ("sensor.port",
// "calls.bestLap", "web.port"). Each feature reads and writes its own keys and leaves every
// other key as it found it, unknown ones too.
inline constexpr std::string_view kExtraSettingsFileName = "zentavo-extra.conf";

// Longest file the reader takes; anything longer is not ours and gives the defaults.
inline constexpr std::size_t kExtraSettingsFileCap = std::size_t{1024} * 1024;

class ExtraSettings {
  public:
    // Reads |file|. A missing, unreadable, over-long or non-regular file gives no keys (every
    // feature then takes its defaults); a line that is no "key=value" is passed over.
    static ExtraSettings load(const std::filesystem::path& file);
    static ExtraSettings fromText(std::string_view text);

    // The file's text: the keys in their order, one a line.
    std::string text() const;

    std::optional<std::string> value(std::string_view key) const;
    std::string textOr(std::string_view key, std::string_view fallback) const;
    // A whole number in [minimum, maximum]; |fallback| when absent, unreadable or out of range.
    long long numberOr(std::string_view key, long long fallback, long long minimum,
                       long long maximum) const;
    // "1"/"0" (also "true"/"false"); |fallback| otherwise.
    bool flagOr(std::string_view key, bool fallback) const;

    // Line breaks in |value| become spaces, so that one key stays one line.
    void set(std::string_view key, std::string_view value);
    void setNumber(std::string_view key, long long value);
    void setFlag(std::string_view key, bool value);
    void erase(std::string_view key);

    // Writes the file atomically, keeping its permissions and links (as every save does).
    // Returns the reason on failure.
    std::optional<std::string> save(const std::filesystem::path& file) const;

  private:
    std::map<std::string, std::string, std::less<>> values_;
};

// The second settings file beside |settingsFile|.
std::filesystem::path extraSettingsFileBeside(const std::filesystem::path& settingsFile);

// Reads the keys of |file|, applies |change| and writes them back, so that what other features
// or another save stored in the meantime is kept. Returns the reason on failure.
template <typename Change>
std::optional<std::string> updateExtraSettings(const std::filesystem::path& file, Change&& change) {
    ExtraSettings settings = ExtraSettings::load(file);
    change(settings);
    return settings.save(file);
}

}  // namespace zentavo
