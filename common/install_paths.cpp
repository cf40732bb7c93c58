#include "common/install_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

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

std::optional<fs::path> absolutePath(const char* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    fs::path path(value);
    if (!path.is_absolute()) {
        return std::nullopt;
    }
    return path;
}

fs::path& chosenSettingsFile() {
    static fs::path file(kSettingsFileName);
    return file;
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

std::optional<fs::path> firstStartVoiceFolder(const fs::path& settingsFile,
                                              const fs::path& programFolder) {
    std::error_code error;
    // Anything at that name, even a broken link or a file we may not read, is a settings file
    // the user already has; so is a name whose state cannot be learned.
    const fs::file_status status = fs::symlink_status(settingsFile, error);
    if (fs::exists(status) || (error && error != std::errc::no_such_file_or_directory)) {
        return std::nullopt;
    }
    return bundledVoiceFolder(programFolder, "ja");
}

std::optional<fs::path> userSettingsFile(const char* xdgConfigHome, const char* home) {
    std::optional<fs::path> config = absolutePath(xdgConfigHome);
    if (!config) {
        const std::optional<fs::path> homeFolder = absolutePath(home);
        if (!homeFolder) {
            return std::nullopt;
        }
        config = *homeFolder / ".config";
    }
    return *config / "zentavo" / kSettingsFileName;
}

std::optional<std::string> makeSettingsFolder(const fs::path& file) {
    const fs::path folder = file.parent_path();
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        if (::mkdir(made.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
            return made.string() + ": " + std::strerror(errno);
        }
    }
    std::error_code error;
    if (!fs::is_directory(folder, error)) {
        return folder.string() + ": " + std::strerror(ENOTDIR);
    }
    return std::nullopt;
}

const fs::path& settingsFileInUse() { return chosenSettingsFile(); }

void useSettingsFile(fs::path file) { chosenSettingsFile() = std::move(file); }

}  // namespace zentavo
