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

// The bundled voice for a desktop of the language |localeName| ("ja_JP", "de_DE.UTF-8", "C"):
// the Japanese voice for Japanese, the English one for every other language.
std::string_view bundledVoiceLanguageFor(std::string_view localeName);

// Where the directory list of the configuration dialog opens before the settings point it
// elsewhere: the bundled voice of the desktop's language (|localeName|) while |settingsFile| does
// not exist yet (so that a first OK stores a folder that speaks), the Japanese one where that
// voice is missing; nullopt, the working folder as always, otherwise or when no voice is there.
std::optional<std::filesystem::path> firstStartVoiceFolder(
    const std::filesystem::path& settingsFile, const std::filesystem::path& programFolder,
    std::string_view localeName);

}  // namespace zentavo
