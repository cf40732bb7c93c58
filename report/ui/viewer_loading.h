#pragma once

#include <QPointer>
#include <filesystem>
#include <string>

#include "report/viewer_file.h"

namespace zentavo {

class ReportViewer;

// Reads |file| for the viewer on a worker thread while the window's events go on (the lap
// trigger, the clocks), and returns once it is read. A quit of the program ends the wait and
// the reading at once; the load is then overtaken (isLatestViewerLoad), its text part of the
// file's.
ViewerFile readViewerFileWhileResponsive(const std::filesystem::path& file);

// Fills |viewer| with |text| piece by piece, letting the window's events run between the pieces;
// stops when the viewer is closed or load |load| is overtaken.
void showViewerTextInPieces(const QPointer<ReportViewer>& viewer, const std::string& text,
                            int load);

}  // namespace zentavo
