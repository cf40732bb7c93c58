#include "common/ui/file_failure_warning.h"

#include <QMessageBox>
#include <QString>

#include "common/ui/translations.h"

namespace zentavo {

void showFileFailureWarning(QWidget* parent, const FileFailure& failure) {
    const FileFailureWarning warning = fileFailureWarning(failure);
    const QString pattern = QString::fromStdString(warning.pattern);
    const QString translatedPattern = translated(pattern);
    // The text as the core gives it, unless a translation renders it in another language.
    const QString text =
        translatedPattern == pattern
            ? QString::fromStdString(warning.text)
            : translatedPattern.arg(QString::fromStdString(failure.file.string()),
                                    translated(QString::fromStdString(failure.reason)));
    QMessageBox::warning(parent, translated(QString::fromStdString(warning.title)), text);
}

}  // namespace zentavo
