/*
 * Converts between the settings and the texts of the details form, without any widgets.
 */
#include "report/report_details_fields.h"

#include "common/single_line_text.h"
#include "report/report_writer.h"
#include "settings/settings.h"

namespace zentavo {

ReportDetailsFields reportDetailsFieldsFrom(const Settings& settings, const std::tm& now) {
    return {settings.circuitName, settings.driverName, reportDateText(now)};
}

// The texts pass through singleLineText here, on storing, so the form may hold raw pasted text.
void storeReportDetailsFields(const ReportDetailsFields& fields, Settings& settings) {
    settings.circuitName = singleLineText(fields.circuitName);
    settings.driverName = singleLineText(fields.driverName);
    settings.reportDate = singleLineText(fields.date);
}

}  // namespace zentavo
