/*
 * Turns a failed file operation into the warning shown for it. The action picks a title and a
 * pattern, and the file and reason are then put into the pattern; the unfilled pattern is returned
 * beside the finished text.
 */
#include "common/file_failure.h"

#include <string_view>

namespace zentavo {
namespace {

// |pattern| with the file for "%1" and the reason for "%2".
std::string filledIn(std::string_view pattern, const std::string& file, const std::string& reason) {
    // A single pass over the pattern, so a "%1" or "%2" inside a file name or reason is copied as
    // it stands and never replaced in turn.
    std::string text;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '%' && at + 1 < pattern.size() &&
            (pattern[at + 1] == '1' || pattern[at + 1] == '2')) {
            text += pattern[at + 1] == '1' ? file : reason;
            ++at;
        } else {
            text += pattern[at];
        }
    }
    return text;
}

struct WarningLook {
    const char* title;
    const char* pattern;
};

WarningLook lookOf(FileAction action) {
    switch (action) {
        case FileAction::SaveSettings:
            return {"Zentavo Config. Set.", "The settings could not be saved to %1:\n%2"};
        case FileAction::SaveReport:
            return {"Zentavo File Save", "The report could not be saved to %1.\n\n%2"};
        case FileAction::ReadReport:
            return {"Zentavo Data Read", "The file %1 could not be read.\n\n%2"};
        case FileAction::ExportCsv:
            return {"Zentavo File Save", "The laps could not be saved to %1.\n\n%2"};
    }
    // Reached only by a value that is none of the enumerators.
    return {"Zentavo", "%1: %2"};
}

}  // namespace

FileFailureWarning fileFailureWarning(const FileFailure& failure) {
    const WarningLook look = lookOf(failure.action);
    return {look.title, filledIn(look.pattern, failure.file.string(), failure.reason),
            look.pattern};
}

}  // namespace zentavo
