/*
 * Runs the save and open commands of the lap lists with modal dialogs. Saving goes from the
 * details dialog, which updates the settings, to the file dialog, the walk over both lists and the
 * report writer; opening goes from the file dialog through readFile to the viewer. Both share
 * ReportFileDialog::show, which remembers the last chosen file between calls. A cancelled file
 * dialog ends either command quietly, while a file failure ends it with a warning.
 */
#include "report/report_file_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMessageBox>
#include <filesystem>
#include <vector>

#include "report/report_details_dialog.h"
#include "report/report_viewer.h"
#include "report/report_writer.h"

namespace zentavo {
namespace {

const QString kAllFilesFilter = QStringLiteral("すべてのファイル (*.*)");
const QString kTextFilesFilter = QStringLiteral("テキスト ファイル (*.txt)");

// encodeName gives the byte form Qt itself uses for file names, so names with non-ASCII characters
// reach the same file through std::filesystem.
std::filesystem::path toPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString shownName(const QString& file) { return QDir::toNativeSeparators(file); }

// "*.*" means every file, as on the desktop it comes from; to the file system model it would
// leave out names without a dot.
void showEveryFileForAllFiles(QFileDialog& dialog) {
    // The lambda holds a reference to the dialog; with the dialog also as context, the connection
    // ends when it is destroyed.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         if (filter != kAllFilesFilter) {
                             return;
                         }
                         // The model is a child of Qt's own dialog, so this relies on show turning
                         // the native one off.
                         if (auto* model = dialog.findChild<QFileSystemModel*>()) {
                             model->setNameFilters({QStringLiteral("*")});
                         }
                     });
}

QString selectedText(const QListWidget& list) {
    const QListWidgetItem* item = list.currentItem();
    return item != nullptr ? item->text() : QString();
}

// Selects each row of both lists in turn and reads the selected texts, so that afterwards the
// last row of each is selected.
std::vector<LapRow> walkLapRows(QListWidget& List1, QListWidget& List2) {
    std::vector<LapRow> laps;
    laps.reserve(static_cast<std::size_t>(List1.count()));
    for (int row = 0; row < List1.count(); ++row) {
        List1.setCurrentRow(row);
        List2.setCurrentRow(row);
        // The List2 text comes first in a LapRow. List1's count drives the walk, so row n of both
        // lists must belong to the same lap.
        laps.push_back({selectedText(List2).toStdString(), selectedText(List1).toStdString()});
    }
    return laps;
}

// An empty failure means the read succeeded, even with no bytes: an empty file is a valid result.
struct FileContent {
    QByteArray bytes;
    QString failure;
};

FileContent readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {{}, file.errorString()};
    }
    QByteArray bytes = file.readAll();
    // readAll has no error result of its own, so the file's error state is what tells a broken
    // read from a short file. Bytes read before the error are dropped.
    if (file.error() != QFileDevice::NoError) {
        return {{}, file.errorString()};
    }
    return {std::move(bytes), {}};
}

}  // namespace

std::optional<QString> ReportFileDialog::showSave(QWidget* parent) { return show(parent, true); }

std::optional<QString> ReportFileDialog::showOpen(QWidget* parent) { return show(parent, false); }

std::optional<QString> ReportFileDialog::show(QWidget* parent, bool save) {
    QFileDialog dialog(parent);
    // Qt's own dialog, the same on every desktop and one that tests can answer.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening may not.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({kAllFilesFilter, kTextFilesFilter});
    dialog.selectNameFilter(kTextFilesFilter);
    showEveryFileForAllFiles(dialog);
    if (!fileName_.isEmpty()) {
        dialog.selectFile(fileName_);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Stored only after acceptance, so a cancelled dialog keeps the earlier choice for the next
    // showing.
    fileName_ = dialog.selectedFiles().constFirst();
    return fileName_;
}

void saveReport(QWidget* parent, ReportFileDialog& dialog, QListWidget& List1, QListWidget& List2,
                Settings& settings) {
    {
        // The inner block destroys the details dialog before the file dialog opens.
        ReportDetailsDialog details(settings, parent);
        details.exec();
    }
    if (List1.count() == 0) {
        return;
    }
    const std::optional<QString> file = dialog.showSave(parent);
    if (!file) {
        return;
    }
    // The walk moves the selection, so it waits until a file is chosen; cancelling leaves the
    // lists as they were.
    const std::vector<LapRow> laps = walkLapRows(List1, List2);
    if (const auto failure = writeReportFile(toPath(*file), reportDetailsOf(settings), laps)) {
        QMessageBox::warning(parent, QStringLiteral("Zentavo File Save"),
                             QStringLiteral("The report could not be saved to %1.\n\n%2")
                                 .arg(shownName(*file), QString::fromStdString(*failure)));
    }
}

void openReport(QWidget* parent, ReportFileDialog& dialog, QPointer<ReportViewer>& viewer) {
    const std::optional<QString> file = dialog.showOpen(parent);
    if (!file) {
        return;
    }
    const FileContent content = readFile(*file);
    // Checked before the viewer is touched, so a failed read leaves an open viewer with its old
    // text.
    if (!content.failure.isEmpty()) {
        QMessageBox::warning(parent, QStringLiteral("Zentavo Data Read"),
                             QStringLiteral("The file %1 could not be read.\n\n%2")
                                 .arg(shownName(*file), content.failure));
        return;
    }
    // A QPointer becomes null when its object is destroyed, so this covers both the first open and
    // a viewer deleted since.
    if (viewer.isNull()) {
        viewer = new ReportViewer(parent);
    }
    // The view carries an explicit size, so a zero byte in the file does not cut the text short,
    // and content keeps the bytes alive during the call.
    viewer->showText(QString::fromStdString(viewerText(std::string_view(
        content.bytes.constData(), static_cast<std::size_t>(content.bytes.size())))));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}

}  // namespace zentavo
