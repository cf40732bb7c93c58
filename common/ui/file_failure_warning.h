#pragma once

#include <QString>
#include <string>

#include "common/file_failure.h"
#include "common/skipped_file.h"

class QWidget;

namespace zentavo {

// Shows the warning of |failure| as one modal message box over |parent|, in the program's
// language; in English it reads as fileFailureWarning() gives it.
void showFileFailureWarning(QWidget* parent, const FileFailure& failure);

// A reason the program gives for a failed file (such as "The file is write-protected
// (read-only)."), in the program's language; a reason from the system stays as it is.
QString fileFailureReasonText(const std::string& reason);

// "path: reason" of a file passed over, its reason in the program's language as above.
QString skippedFileText(const SkippedFile& file);

}  // namespace zentavo
