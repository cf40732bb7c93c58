/*
 * Checks both directions of the report details dialog: filling its boxes from the settings and the
 * clock, and storing them back as single lines.
 */
#include "report/report_details_fields.h"

#include <gtest/gtest.h>

#include "settings/settings.h"

namespace zentavo {
namespace {

TEST(ReportDetailsFields, TheLoadShowsTheStoredNamesAndTodaysDate) {
    Settings settings;
    settings.circuitName = "Kestrow Park";
    settings.driverName = "Marvask";
    // Must not appear: the date box is filled from the clock.
    settings.reportDate = "an older date";
    std::tm now{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026.
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 2;
    now.tm_hour = 14;
    now.tm_min = 5;
    now.tm_sec = 9;
    EXPECT_EQ(reportDetailsFieldsFrom(settings, now),
              (ReportDetailsFields{"Kestrow Park", "Marvask", "2026/12/02  14:05:09"}));
}

TEST(ReportDetailsFields, OkStoresEachBoxAsOneLine) {
    Settings settings;
    // CR LF turns into one space, not two, and a lone CR or LF into one as well.
    storeReportDetailsFields({"Hill\r\nTrack", "Jo\nDriver", "today\r"}, settings);
    EXPECT_EQ(settings.circuitName, "Hill Track");
    EXPECT_EQ(settings.driverName, "Jo Driver");
    EXPECT_EQ(settings.reportDate, "today ");
}

}  // namespace
}  // namespace zentavo
