#pragma once

#include <QPointer>
#include <QString>
#include <optional>

class QListWidget;
class QWidget;

namespace zentavo {

struct Settings;
class ReportViewer;

// The main window's file dialog, shared by File > Save and File > Open: each showing starts
// with the file name chosen last, offers all files and text files, and preselects text files.
class ReportFileDialog {
  public:
    // The chosen full path, or nullopt when the user cancels.
    std::optional<QString> showSave(QWidget* parent);
    std::optional<QString> showOpen(QWidget* parent);

    // The file name chosen last; empty before the first choice.
    const QString& fileName() const { return fileName_; }

  private:
    std::optional<QString> show(QWidget* parent, bool save);

    QString fileName_;
};

// File > Save: the details dialog, then (when List1 holds laps) the save dialog, then the
// report written from the rows of List2 and List1. A report that cannot be written is reported
// with one warning naming the file and the reason, and an earlier file of that name stays.
void saveReport(QWidget* parent, ReportFileDialog& dialog, QListWidget& List1, QListWidget& List2,
                Settings& settings);

// File > Open: the open dialog, then the chosen file in the viewer, which is made when
// |viewer| holds none and reused while it is open. A file that cannot be read is reported with
// one warning and shows no viewer.
void openReport(QWidget* parent, ReportFileDialog& dialog, QPointer<ReportViewer>& viewer);

}  // namespace zentavo
