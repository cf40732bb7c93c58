#pragma once

#include <QString>
#include <optional>

#include "track/csv_export.h"

class QWidget;

namespace zentavo {

// The two kinds of CSV in the save dialog's type list (translated in the context
// "CsvFileDialog").
inline constexpr const char* kCommaAndPointFilter =
    QT_TRANSLATE_NOOP("CsvFileDialog", "CSV (comma, decimal point) (*.csv)");
inline constexpr const char* kThisLanguageFilter =
    QT_TRANSLATE_NOOP("CsvFileDialog", "CSV for this language's spreadsheets (*.csv)");

// The save dialog of a CSV (Qt's own, like the report's): the file and the kind chosen in its
// type list; nullopt when cancelled.
std::optional<CsvTarget> chooseCsvFile(QWidget* parent);

}  // namespace zentavo
