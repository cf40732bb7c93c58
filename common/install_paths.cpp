#include "common/install_paths.h"

#include <system_error>

namespace zentavo {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> existingFolder(const fs::path& candidate) {
    std::error_code error;
    if (!fs::is_directory(candidate, error)) {
        return std::nullopt;
    }
    fs::path real = fs::canonical(candidate, error);
    if (error) {
        return std::nullopt;
    }
    return real;
}

}  // namespace

std::optional<fs::path> bundledVoiceFolder(const fs::path& programFolder,
                                           std::string_view language) {
    for (const fs::path& candidate :
         {programFolder / "voices" / language,
          programFolder / ".." / "share" / "zentavo" / "voices" / language}) {
        if (auto folder = existingFolder(candidate)) {
            return folder;
        }
    }
    return std::nullopt;
}

std::string_view bundledVoiceLanguageFor(std::string_view localeName) {
    return localeName.substr(0, 2) == "ja" ? "ja" : "en";
}

std::optional<fs::path> firstStartVoiceFolder(const fs::path& settingsFile,
                                              const fs::path& programFolder,
                                              std::string_view localeName) {
    std::error_code error;
    // Anything at that name, even a broken link or a file we may not read, is a settings file
    // the user already has; so is a name whose state cannot be learned.
    const fs::file_status status = fs::symlink_status(settingsFile, error);
    if (fs::exists(status) || (error && error != std::errc::no_such_file_or_directory)) {
        return std::nullopt;
    }
    if (auto voice = bundledVoiceFolder(programFolder, bundledVoiceLanguageFor(localeName))) {
        return voice;
    }
    return bundledVoiceFolder(programFolder, "ja");
}

}  // namespace zentavo
