#include "report/report_commands.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "settings/settings.h"

namespace zentavo {

void saveReport(ReportCommandsView& view, const Settings& settings) {
    view.askReportDetails();
    if (view.lapRowCount() == 0) {
        return;
    }
    const std::optional<std::filesystem::path> file = view.askSaveFile();
    if (!file) {
        return;
    }
    const std::vector<LapRow> laps = view.lapRows();
    // A report that was not written leaves the selection where it was, so that the next Del
    // removes the lap the user chose and not the last one.
    if (auto failure = writeReportFile(*file, reportDetailsOf(settings), laps)) {
        view.warnFileFailure({FileAction::SaveReport, *file, std::move(*failure)});
        return;
    }
    view.selectLastLapRows();
}

void openReport(ReportCommandsView& view) {
    const std::optional<std::filesystem::path> file = view.askOpenFile();
    if (!file) {
        return;
    }
    ReadFile read = readFileToView(*file);
    if (read.failure) {
        view.warnFileFailure({FileAction::ReadReport, *file, std::move(*read.failure)});
        return;
    }
    view.showReportText(viewerText(read.bytes));
}

ReadFile readFileToView(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        return {{}, std::make_error_code(std::errc::is_a_directory).message()};
    }
    errno = 0;
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return {{}, std::strerror(errno != 0 ? errno : EIO)};
    }
    std::ostringstream content;
    content << stream.rdbuf();
    if (stream.bad()) {
        return {{}, std::strerror(errno != 0 ? errno : EIO)};
    }
    return {content.str(), std::nullopt};
}

}  // namespace zentavo
