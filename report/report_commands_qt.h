#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace zentavo {

class LapListBox;
struct Settings;
class Form4;

// The main window's file dialog, shared by File > Save and File > Open: each showing starts
// with the file name chosen last, offers all files and text files, and preselects text files.
class CommonDialog {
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
// report written from the rows of List2 and List1, after which the last row of each list is
// selected. A report that cannot be written is reported with one warning naming the file and
// the reason; an earlier file of that name stays and the selection is left as it was.
void saveReport(QWidget* parent, CommonDialog& dialog, LapListBox& List1, LapListBox& List2,
                Settings& settings);

// File > Open: the open dialog, then the chosen file in the viewer, which is made when
// |viewer| holds none and reused while it is open. A file that cannot be read is reported with
// one warning and shows no viewer. |shown| is told the path and the text of a file read.
void openReport(QWidget* parent, CommonDialog& dialog, QPointer<Form4>& viewer,
                const std::function<void(const QString&, const std::string&)>& shown = {});

}  // namespace zentavo
