#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

// The settings file's name, in the working folder unless start-up chose the user's one.
inline constexpr std::string_view kSettingsFileName = "zentavo.conf";

// The user's settings file by the XDG base directory rule, from the values of XDG_CONFIG_HOME
// and HOME (null when unset): <config>/zentavo/zentavo.conf, where <config> is XDG_CONFIG_HOME
// when it is an absolute path, else $HOME/.config. nullopt when HOME is not absolute either.
std::optional<std::filesystem::path> userSettingsFile(const char* xdgConfigHome, const char* home);

// Makes the folder that holds |file| and any missing folder above it, private to the user (the
// XDG rule for folders it makes). Returns the reason on failure; a folder already there is fine.
std::optional<std::string> makeSettingsFolder(const std::filesystem::path& file);

// The settings file the configuration dialog reads and writes. Chosen once at start-up, before
// any window exists; until then the working folder's zentavo.conf.
const std::filesystem::path& settingsFileInUse();
void useSettingsFile(std::filesystem::path file);

}  // namespace zentavo
