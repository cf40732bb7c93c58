#pragma once

#include "common/file_failure.h"

class QWidget;

namespace zentavo {

// Shows the warning of |failure| as one modal message box over |parent|.
void showFileFailureWarning(QWidget* parent, const FileFailure& failure);

}  // namespace zentavo
