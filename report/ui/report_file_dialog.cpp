#include "report/ui/report_file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <memory>

namespace zentavo {
namespace {

const QString kAllFilesFilter = QStringLiteral("すべてのファイル (*.*)");
const QString kTextFilesFilter = QStringLiteral("テキスト ファイル (*.txt)");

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

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

}  // namespace

std::optional<QString> ReportFileDialog::showSave(QWidget* parent) { return show(parent, true); }

std::optional<QString> ReportFileDialog::showOpen(QWidget* parent) { return show(parent, false); }

std::optional<QString> ReportFileDialog::show(QWidget* parent, bool save) {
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

}  // namespace zentavo
