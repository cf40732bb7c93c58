/*
 * Asks for the file a CSV is saved to and for the style it is written in, both from one save
 * dialog: the entry chosen in the type list decides the style.
 */
#include "track/ui/csv_file_dialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>

namespace zentavo {

std::optional<CsvTarget> chooseCsvFile(QWidget* parent) {
    QFileDialog dialog(parent);
    // Qt's own dialog, like the report's, the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString thisLanguage = QCoreApplication::translate("CsvFileDialog", kThisLanguageFilter);
    dialog.setNameFilters({QCoreApplication::translate("CsvFileDialog", kCommaAndPointFilter),
                           thisLanguage, QStringLiteral("すべてのファイル (*)")});
    // A name typed without a suffix gets .csv.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    // Compared as translated text, so both sides must come from the same translation; the
    // all-files entry also ends as comma and point.
    const CsvKind kind = dialog.selectedNameFilter() == thisLanguage ? CsvKind::ThisLanguage
                                                                     : CsvKind::CommaAndPoint;
    const QString file = dialog.selectedFiles().constFirst();
    return CsvTarget{std::filesystem::path(QFile::encodeName(file).toStdString()),
                     csvStyle(kind, languageDecimalMark())};
}

}  // namespace zentavo
