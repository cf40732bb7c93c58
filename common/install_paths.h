#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace zentavo {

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

}  // namespace zentavo
