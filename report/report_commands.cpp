#include "report/report_commands.h"

#include <utility>

#include "settings/settings.h"

namespace zentavo {
namespace {

int latestViewerLoad = 0;  // the window's thread only

}  // namespace

void saveReport(ReportCommandsView& view, const Settings& settings) {
    // A details dialog closed without OK ends the command, as a cancelled file dialog does.
    if (!view.askReportDetails() || view.lapRowCount() == 0) {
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
    if (file) {
        openReportFile(view, *file);
    }
}

void openReportFile(ReportCommandsView& view, const std::filesystem::path& file) {
    const int load = beginViewerLoad();
    ViewerFile content = view.readForViewer(file);
    if (!isLatestViewerLoad(load)) {
        return;
    }
    if (!content.failure.empty()) {
        view.warnFileFailure({FileAction::ReadReport, file, std::move(content.failure)});
        return;
    }
    view.showReportText(file, content.text, load);
}

int beginViewerLoad() { return ++latestViewerLoad; }

bool isLatestViewerLoad(int load) { return load == latestViewerLoad; }

}  // namespace zentavo
