#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

// Writes |content| to a temporary file beside |target| and renames it over the target, so a
// failed write never destroys the previous file. Returns the reason on failure.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& target,
                                               std::string_view content);

// Reads a whole file; nullopt when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

}  // namespace zentavo
