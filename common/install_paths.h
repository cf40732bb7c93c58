#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

// The settings file's name, in the working folder unless start-up chose the user's one.
inline constexpr std::string_view kSettingsFileName = "zentavo.conf";

// The bundled voice of |language| ("ja", "en") for a program that lies in |programFolder|:
// voices/<language> beside it in a build tree, ../share/zentavo/voices/<language> once
// installed under any prefix. The real path, links resolved; nullopt when neither is a folder.
std::optional<std::filesystem::path> bundledVoiceFolder(const std::filesystem::path& programFolder,
                                                        std::string_view language);

// Where the directory list of the configuration dialog opens before the settings point it
// elsewhere: the bundled Japanese voice while |settingsFile| does not exist yet (so that a first
// OK stores a folder that speaks); nullopt, the working folder as always, otherwise or when the
// voice is not there.
std::optional<std::filesystem::path> firstStartVoiceFolder(
    const std::filesystem::path& settingsFile, const std::filesystem::path& programFolder);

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
