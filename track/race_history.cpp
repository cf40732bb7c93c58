/*
 * Works out the figures of kept races, sorts the races into history rows, and draws personal bests
 * and a CSV table from those rows. historyRows() calls raceFigures() once per race;
 * personalBests() and historyCsv() read the stored figures and do not compute them again. Single
 * laps and three-lap sums stay whole hundredths, so comparing them is exact, while average and
 * spread are doubles in seconds.
 */
#include "track/race_history.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "app/lap_figures.h"

namespace zentavo {

RaceFigures raceFigures(std::span<const std::int64_t> lapHundredths, float averageLimit) {
    RaceFigures figures;
    figures.laps = static_cast<int>(lapHundredths.size());
    std::vector<double> counted;
    for (std::size_t i = 0; i < lapHundredths.size(); ++i) {
        const std::int64_t lap = lapHundredths[i];
        // The best is taken over all laps, whether or not they count in the average.
        figures.best = figures.best ? std::min(*figures.best, lap) : lap;
        // The same single-precision comparison as the lap timer's.
        if (countsInAverage(static_cast<float>(lap) / 100.0F, averageLimit)) {
            counted.push_back(static_cast<double>(lap) / 100.0);
        }
        // From the third lap on, each lap closes a window of three: 1000, 1100, 900, 950 gives
        // 3000, then 2950, so bestThree ends at 2950. Laps the average leaves out belong to these
        // windows too.
        if (i >= 2) {
            const std::int64_t three = lap + lapHundredths[i - 1] + lapHundredths[i - 2];
            figures.bestThree = figures.bestThree ? std::min(*figures.bestThree, three) : three;
        }
    }
    if (!counted.empty()) {
        double sum = 0;
        for (const double lap : counted) {
            sum += lap;
        }
        const double mean = sum / static_cast<double>(counted.size());
        figures.average = mean;
        // Laps of 10.00 and 12.00 have mean 11 and squares adding up to 2, so the spread is sqrt(2
        // / 2) = 1.
        if (counted.size() >= 2) {
            double squares = 0;
            for (const double lap : counted) {
                squares += (lap - mean) * (lap - mean);
            }
            figures.spread = std::sqrt(squares / static_cast<double>(counted.size()));
        }
    }
    return figures;
}

std::vector<HistoryRow> historyRows(std::vector<KeptRace> races, float averageLimit) {
    std::vector<HistoryRow> rows;
    rows.reserve(races.size());
    for (KeptRace& race : races) {
        std::vector<std::int64_t> laps;
        laps.reserve(race.laps.size());
        for (const KeptLap& lap : race.laps) {
            laps.push_back(lap.hundredths);
        }
        // The figures must be ready before the next line moves the race, and its laps with it,
        // into the row.
        RaceFigures figures = raceFigures(laps, averageLimit);
        rows.push_back({std::move(race), figures});
    }
    // The > puts later dates first; races with equal dates are ordered by file name, also
    // descending, so the order does not depend on how the races came in.
    std::sort(rows.begin(), rows.end(), [](const HistoryRow& a, const HistoryRow& b) {
        return std::tie(a.race.details.reportDate, a.race.file) >
               std::tie(b.race.details.reportDate, b.race.file);
    });
    return rows;
}

std::vector<PersonalBest> personalBests(std::span<const HistoryRow> rows) {
    std::map<std::pair<std::string, std::string>, PersonalBest> bests;
    for (const HistoryRow& row : rows) {
        // A race without laps has no best and cannot hold one.
        if (!row.figures.best) {
            continue;
        }
        const auto key = std::make_pair(row.race.details.circuitName, row.race.details.driverName);
        const auto found = bests.find(key);
        // Of equal bests, the earlier race holds it.
        if (found == bests.end() || *row.figures.best < found->second.best ||
            (*row.figures.best == found->second.best &&
             row.race.details.reportDate < found->second.date)) {
            // The entry is replaced whole, so the date always belongs to the race that set the
            // time.
            bests[key] = {key.first, key.second, *row.figures.best, row.race.details.reportDate};
        }
    }
    std::vector<PersonalBest> list;
    list.reserve(bests.size());
    // The map is sorted by its key pair, which gives the list its order by circuit, then driver.
    for (auto& [key, best] : bests) {
        list.push_back(std::move(best));
    }
    return list;
}

// Expects zero or more. A remainder below ten needs the extra zero: 1205 splits into 12 and 5 and
// gives "12.05".
std::string hundredthsText(std::int64_t hundredths) {
    const std::int64_t whole = hundredths / 100;
    const std::int64_t part = hundredths % 100;
    return std::to_string(whole) + (part < 10 ? ".0" : ".") + std::to_string(part);
}

std::string secondsText(std::optional<double> seconds) {
    if (!seconds || !std::isfinite(*seconds)) {
        return {};
    }
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *seconds,
                                            std::chars_format::fixed, 2);
    // A number too long for the buffer makes to_chars report an error, and the text is then empty,
    // as for a missing value.
    return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

std::string historyCsv(std::span<const HistoryRow> rows, const CsvStyle& style) {
    std::string csv;
    appendCsvRow(csv, style,
                 {"Date", "Laps", "Best (s)", "Average (s)", "Spread (s)", "Best three laps (s)"},
                 {"Circuit", "Driver"});
    for (const HistoryRow& row : rows) {
        // A figure the race lacks becomes an empty text in its place, so the later columns do not
        // shift.
        const RaceFigures& f = row.figures;
        appendCsvRow(
            csv, style,
            {row.race.details.reportDate, std::to_string(f.laps),
             csvNumber(f.best ? hundredthsText(*f.best) : "", style),
             csvNumber(secondsText(f.average), style), csvNumber(secondsText(f.spread), style),
             csvNumber(f.bestThree ? hundredthsText(*f.bestThree) : "", style)},
            {row.race.details.circuitName, row.race.details.driverName});
    }
    return csv;
}

}  // namespace zentavo
