#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

// Writes |content| to a temporary file beside |target| and renames it over the target, so a
// failed write never destroys the previous file. The file is kept as its user keeps it: a
// symbolic link is written through to the file it names, the file's permission bits (and, where
// the process may set them, its owner and group) stay, and a file this user may not write, or
// one that is not a regular file, is refused. A good save also removes the temporary files that
// an earlier save of the same file left behind when it was killed. Returns the reason on
// failure.
std::optional<std::string> writeFileAtomically(const std::filesystem::path& target,
                                               std::string_view content);

// Whether |name| is the name of a temporary file that a save of |targetName| makes.
bool isTemporaryNameOf(std::string_view name, std::string_view targetName);

// Reads a whole regular file; nullopt when it is no regular file or cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& file);

}  // namespace zentavo
