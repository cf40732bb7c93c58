#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/file_failure.h"
#include "report/report_writer.h"
#include "report/viewer_file.h"

namespace zentavo {

struct Settings;

// What File > Save and File > Open need of the main window.
class ReportCommandsView {
  public:
    virtual ~ReportCommandsView() = default;
    // The report details dialog, modal; OK stores its fields in the settings and answers true,
    // Escape or the window's close button store nothing and answer false.
    virtual bool askReportDetails() = 0;
    // The file dialogs: the chosen file, or nullopt when the user cancels.
    virtual std::optional<std::filesystem::path> askSaveFile() = 0;
    virtual std::optional<std::filesystem::path> askOpenFile() = 0;
    virtual int lapRowCount() const = 0;  // List1
    // The rows of List2 and List1, in lap order.
    virtual std::vector<LapRow> lapRows() const = 0;
    // Where the row-by-row walk of a written report leaves the lists: the last row of each
    // selected.
    virtual void selectLastLapRows() = 0;
    virtual void warnFileFailure(const FileFailure& failure) = 0;
    // Reads |file| for the viewer (readViewerFile) while the window's events go on.
    virtual ViewerFile readForViewer(const std::filesystem::path& file) = 0;
    // The report viewer, made when none is open and reused while one is, filled with |text|
    // while File > Open number |load| is the latest.
    virtual void showReportText(const std::filesystem::path& file, const std::string& text,
                                int load) = 0;
};

// File > Save: the details dialog, then (when it was answered with OK and List1 holds laps)
// the save dialog, then the
// report written from the rows, after which the last row of each list is selected. A report
// that cannot be written is reported with one warning naming the file and the reason; an
// earlier file of that name stays and the selection is left as it was.
void saveReport(ReportCommandsView& view, const Settings& settings);

// File > Open: the open dialog, then the chosen file in the viewer. A file that cannot be read
// is reported with one warning and shows no viewer; an Open that a later one overtook while its
// file was read shows and warns nothing.
void openReport(ReportCommandsView& view);
// The same for a file chosen elsewhere (a kept race of the history).
void openReportFile(ReportCommandsView& view, const std::filesystem::path& file);

// Each File > Open takes a number; a load that a later one overtook (the user opened another
// file while it was read) shows nothing more.
int beginViewerLoad();
bool isLatestViewerLoad(int load);

}  // namespace zentavo
