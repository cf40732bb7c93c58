#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace zentavo {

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

}  // namespace zentavo
