#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "report/kept_races.h"
#include "track/csv_export.h"

namespace zentavo {

// The figures of a kept race. Laps are in hundredths; the laps that count are those under the
// average limit, as in the lap timer.
struct RaceFigures {
    int laps = 0;
    std::optional<std::int64_t> best;  // the shortest lap
    // The mean of the laps that count; none when no lap counts.
    std::optional<double> average;
    // Their standard deviation (the population's: divided by their number); none below two.
    std::optional<double> spread;
    // The shortest sum of three laps in a row; none below three laps.
    std::optional<std::int64_t> bestThree;

    bool operator==(const RaceFigures&) const = default;
};

RaceFigures raceFigures(std::span<const std::int64_t> lapHundredths, float averageLimit);

// One row of the history: a kept race and its figures.
struct HistoryRow {
    KeptRace race;
    RaceFigures figures;
};

// The rows of the kept races, newest first (by the date they started, then by file name).
std::vector<HistoryRow> historyRows(std::vector<KeptRace> races, float averageLimit);

// The best lap of each circuit and driver, and the date of the race it was driven in; ordered by
// circuit, then driver.
struct PersonalBest {
    std::string circuitName;
    std::string driverName;
    std::int64_t best = 0;
    std::string date;

    bool operator==(const PersonalBest&) const = default;
};
std::vector<PersonalBest> personalBests(std::span<const HistoryRow> rows);

// Hundredths as seconds with two decimals: 1234 gives "12.34".
std::string hundredthsText(std::int64_t hundredths);
// Seconds with two decimals, "." in every locale; empty for none.
std::string secondsText(std::optional<double> seconds);

// The history table as CSV, in the order of |rows|: date, laps, best, average, spread, best
// three laps, then circuit and driver as text (as the laps' CSV puts the names last).
std::string historyCsv(std::span<const HistoryRow> rows, const CsvStyle& style);

}  // namespace zentavo
