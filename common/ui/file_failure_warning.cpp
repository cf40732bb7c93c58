#include "common/ui/file_failure_warning.h"

#include <QMessageBox>
#include <QString>

namespace zentavo {

void showFileFailureWarning(QWidget* parent, const FileFailure& failure) {
    const FileFailureWarning warning = fileFailureWarning(failure);
    QMessageBox::warning(parent, QString::fromStdString(warning.title),
                         QString::fromStdString(warning.text));
}

}  // namespace zentavo
