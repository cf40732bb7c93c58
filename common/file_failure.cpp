#include "common/file_failure.h"

namespace zentavo {

FileFailureWarning fileFailureWarning(const FileFailure& failure) {
    const std::string file = failure.file.string();
    switch (failure.action) {
        case FileAction::SaveSettings:
            return {"Zentavo Config. Set.",
                    "The settings could not be saved to " + file + ":\n" + failure.reason};
        case FileAction::SaveReport:
            return {"Zentavo File Save",
                    "The report could not be saved to " + file + ".\n\n" + failure.reason};
        case FileAction::ReadReport:
            return {"Zentavo Data Read",
                    "The file " + file + " could not be read.\n\n" + failure.reason};
        case FileAction::ExportCsv:
            return {"Zentavo File Save",
                    "The laps could not be saved to " + file + ".\n\n" + failure.reason};
    }
    return {"Zentavo", file + ": " + failure.reason};
}

}  // namespace zentavo
