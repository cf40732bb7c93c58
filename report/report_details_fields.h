#pragma once

#include <ctime>
#include <string>

namespace zentavo {

struct Settings;

// What the report details dialog's boxes hold, as the texts the user edits.
struct ReportDetailsFields {
    std::string circuitName;
    std::string driverName;
    std::string date;

    bool operator==(const ReportDetailsFields&) const = default;
};

// What the dialog's load shows: the names of |settings| and the date of |now|, local time.
ReportDetailsFields reportDetailsFieldsFrom(const Settings& settings, const std::tm& now);

// OK: stores the three boxes in |settings|, each one line in the report whatever was pasted.
void storeReportDetailsFields(const ReportDetailsFields& fields, Settings& settings);

}  // namespace zentavo
