#include "report/report_commands_qt.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/lap_list_box.h"
#include "report/form3.h"
#include "report/form4.h"
#include "report/report_writer.h"
#include "report/viewer_loading.h"

namespace zentavo {
namespace {

const QString kAllFilesFilter = QStringLiteral("すべてのファイル (*.*)");
const QString kTextFilesFilter = QStringLiteral("テキスト ファイル (*.txt)");

std::filesystem::path toPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString shownName(const QString& file) { return QDir::toNativeSeparators(file); }

// "*.*" means every file, as on the desktop it comes from; to the file system model it would
// leave out names without a dot.
void showEveryFileForAllFiles(QFileDialog& dialog) {
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         if (filter != kAllFilesFilter) {
                             return;
                         }
                         if (auto* model = dialog.findChild<QFileSystemModel*>()) {
                             model->setNameFilters({QStringLiteral("*")});
                         }
                     });
}

// A name typed without a suffix while the text-file filter is chosen gets ".txt", as desktop
// save dialogs do; the question before replacing a file then asks about the name written.
void addTextSuffixUnderTheTextFilter(QFileDialog& dialog) {
    const auto follow = [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == kTextFilesFilter ? QStringLiteral("txt") : QString());
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    follow(dialog.selectedNameFilter());
}

// The rows side by side, read from the lists' texts without selecting any of them.
std::vector<LapRow> lapRows(const LapListBox& List1, const LapListBox& List2) {
    std::vector<LapRow> laps;
    laps.reserve(static_cast<std::size_t>(List1.count()));
    for (int row = 0; row < List1.count(); ++row) {
        laps.push_back({List2.utf8Text(row), List1.utf8Text(row)});
    }
    return laps;
}

// Where the row-by-row walk of a written report leaves the lists: the last row of each
// selected.
void selectLastRows(LapListBox& List1, LapListBox& List2) {
    List1.setCurrentRow(List1.count() - 1);
    List2.setCurrentRow(List2.count() - 1);
}

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

std::optional<QString> CommonDialog::showSave(QWidget* parent) { return show(parent, true); }

std::optional<QString> CommonDialog::showOpen(QWidget* parent) { return show(parent, false); }

std::optional<QString> CommonDialog::show(QWidget* parent, bool save) {
    // Going, the dialog writes Qt's own file-dialog settings to disk, tens of milliseconds;
    // that waits until the command has written its file.
    const std::unique_ptr<QFileDialog, DeleteLater> dialog(new QFileDialog(parent));
    // Qt's own dialog, the same on every desktop and one that tests can answer.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setNameFilters({kAllFilesFilter, kTextFilesFilter});
    dialog->selectNameFilter(kTextFilesFilter);
    showEveryFileForAllFiles(*dialog);
    if (save) {
        addTextSuffixUnderTheTextFilter(*dialog);
    }
    if (!fileName_.isEmpty()) {
        dialog->selectFile(fileName_);
    }
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    fileName_ = dialog->selectedFiles().constFirst();
    return fileName_;
}

void saveReport(QWidget* parent, CommonDialog& dialog, LapListBox& List1, LapListBox& List2,
                Settings& settings) {
    {
        Form3 details(settings, parent);
        details.exec();
    }
    if (List1.count() == 0) {
        return;
    }
    const std::optional<QString> file = dialog.showSave(parent);
    if (!file) {
        return;
    }
    const std::vector<LapRow> laps = lapRows(List1, List2);
    // A report that was not written leaves the selection where it was, so that the next Del
    // removes the lap the user chose and not the last one.
    if (const auto failure = writeReportFile(toPath(*file), reportDetailsOf(settings), laps)) {
        QMessageBox::warning(parent, QStringLiteral("Zentavo File Save"),
                             QStringLiteral("The report could not be saved to %1.\n\n%2")
                                 .arg(shownName(*file), QString::fromStdString(*failure)));
        return;
    }
    selectLastRows(List1, List2);
}

void openReport(QWidget* parent, CommonDialog& dialog, QPointer<Form4>& viewer,
                const std::function<void(const QString&, const std::string&)>& shown) {
    const std::optional<QString> file = dialog.showOpen(parent);
    if (!file) {
        return;
    }
    const int load = beginViewerLoad();
    const ViewerFile content = readViewerFileWhileResponsive(toPath(*file));
    if (!isLatestViewerLoad(load)) {
        return;
    }
    if (!content.failure.empty()) {
        QMessageBox::warning(parent, QStringLiteral("Zentavo Data Read"),
                             QStringLiteral("The file %1 could not be read.\n\n%2")
                                 .arg(shownName(*file), QString::fromStdString(content.failure)));
        return;
    }
    if (viewer.isNull()) {
        viewer = new Form4(parent);
    }
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    if (shown) {
        shown(*file, content.text);
    }
    showViewerTextInPieces(viewer, content.text, load);
}

}  // namespace zentavo
