/*
 * Works out where the settings file lives, makes its folder, and keeps the chosen path in one
 * function-local static that settingsFileInUse reads and useSettingsFile replaces.
 */
#include "settings/settings_location.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

namespace zentavo {
namespace {

namespace fs = std::filesystem;

// An empty value is a relative path, so a variable set to nothing counts as unset.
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
        // EEXIST also comes back when a plain file has the folder's name, so the loop passes it
        // and the is_directory check below reports it.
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
