#pragma once

#include <filesystem>
#include <string>

namespace zentavo {

// What the program was doing with a file when it failed.
enum class FileAction { SaveSettings, SaveReport, ReadReport, ExportCsv };

// A settings file, report or CSV file that could not be written or read, and the reason.
struct FileFailure {
    FileAction action;
    std::filesystem::path file;
    std::string reason;
};

// The one warning the user is shown for a failure: the title of the window it belongs to and a
// text naming the file and the reason.
struct FileFailureWarning {
    std::string title;
    std::string text;
    // The text with "%1" for the file and "%2" for the reason, as a translation renders it.
    std::string pattern;
};

FileFailureWarning fileFailureWarning(const FileFailure& failure);

}  // namespace zentavo
