#include "track/race_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/comma_decimal_locale.h"
#include "support/temporary_folder.h"

namespace zentavo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::string optionalHundredths(const std::optional<std::int64_t>& value) {
    return value ? hundredthsText(*value) : "-";
}

std::string optionalSeconds(const std::optional<double>& value) {
    return value ? secondsText(value) : "-";
}

// Races worked out by hand: the average and spread of the laps under the limit (a lap at the
// limit stays out), the spread divided by their number, the best three laps in a row.
TEST(RaceHistoryTest, TheFiguresOfHandComputedRaces) {
    struct Case {
        std::vector<std::int64_t> laps;
        float limit;
        int count;
        const char* best;
        const char* average;
        const char* spread;
        const char* bestThree;
    };
    const Case cases[] = {
        // mean 13; deviations -1, 0, 1: sqrt(2/3) = 0.816…
        {{1200, 1300, 1400}, 30, 3, "12.00", "13.00", "0.82", "39.00"},
        // 50 s stays out: mean of 10, 13, 11 = 11.333…; squares 1.78, 2.78, 0.11 over 3:
        // sqrt(1.5556) = 1.247…; three in a row 10+50+13 = 73 against 50+13+11 = 74
        {{1000, 5000, 1300, 1100}, 20, 4, "10.00", "11.33", "1.25", "73.00"},
        // a lap at the limit does not count
        {{2000, 1999}, 20, 2, "19.99", "19.99", "-", "-"},
        {{987}, 30, 1, "9.87", "9.87", "-", "-"},
        // no limit set: no lap counts
        {{1234, 1111, 1500, 1010}, 0, 4, "10.10", "-", "-", "36.21"},
        {{}, 30, 0, "-", "-", "-", "-"},
    };
    for (const Case& c : cases) {
        const RaceFigures figures = raceFigures(c.laps, c.limit);
        EXPECT_EQ(figures.laps, c.count);
        EXPECT_EQ(optionalHundredths(figures.best), c.best);
        EXPECT_EQ(optionalSeconds(figures.average), c.average);
        EXPECT_EQ(optionalSeconds(figures.spread), c.spread);
        EXPECT_EQ(optionalHundredths(figures.bestThree), c.bestThree);
    }
}

KeptRace keptRace(const std::string& circuit, const std::string& driver, const std::string& date,
                  const std::vector<std::int64_t>& laps) {
    KeptRace race;
    race.details = {circuit, driver, date};
    race.file = date;
    int number = 0;
    for (const std::int64_t lap : laps) {
        race.laps.push_back({std::to_string(++number), hundredthsText(lap), lap});
    }
    return race;
}

TEST(RaceHistoryTest, NewestFirstAndThePersonalBestOfEachCircuitAndDriver) {
    const std::vector<HistoryRow> rows =
        historyRows({keptRace("Park", "Ann", "2026/12/20  10:00:00", {1200, 1150}),
                     keptRace("Park", "Ann", "2026/12/22  09:00:00", {1100, 1300}),
                     keptRace("Park", "Bo", "2026/12/21  10:00:00", {1100}),
                     keptRace("Park", "Bo", "2026/12/23  10:00:00", {1100}),
                     keptRace("Hill", "Ann", "2026/12/24  10:00:00", {})},
                    30);
    std::vector<std::string> dates;
    dates.reserve(rows.size());
    for (const HistoryRow& row : rows) {
        dates.push_back(row.race.details.reportDate);
    }
    EXPECT_THAT(dates,
                ElementsAre("2026/12/24  10:00:00", "2026/12/23  10:00:00", "2026/12/22  09:00:00",
                            "2026/12/21  10:00:00", "2026/12/20  10:00:00"));
    // A race without laps holds no best; of two equal bests the earlier race holds it.
    EXPECT_THAT(personalBests(rows),
                ElementsAre(PersonalBest{"Park", "Ann", 1100, "2026/12/22  09:00:00"},
                            PersonalBest{"Park", "Bo", 1100, "2026/12/21  10:00:00"}));
}

std::vector<HistoryRow> sampleRows() {
    return historyRows(
        {keptRace("Hill Track, East", "Marvask", "2026/12/22  14:05:09", {1230, 987, 1111})}, 30);
}

TEST(RaceHistoryTest, TheTableAsCsvOfEitherKind) {
    // 12.30, 9.87, 11.11: mean 11.093; squares 1.456, 1.497, 0.0003 over 3: sqrt(0.9843) = 0.992
    EXPECT_EQ(historyCsv(sampleRows(), csvStyle(CsvKind::CommaAndPoint, ',')),
              "Date,Laps,Best (s),Average (s),Spread (s),Best three laps (s),Circuit,Driver\r\n"
              "2026/12/22  14:05:09,3,9.87,11.09,0.99,33.28,\"Hill Track, East\",Marvask\r\n");
    EXPECT_EQ(historyCsv(sampleRows(), csvStyle(CsvKind::ThisLanguage, ',')),
              "Date;Laps;Best (s);Average (s);Spread (s);Best three laps (s);Circuit;Driver\r\n"
              "2026/12/22  14:05:09;3;9,87;11,09;0,99;33,28;Hill Track, East;Marvask\r\n");
    // Where the language writes a decimal point, both kinds are the same.
    EXPECT_EQ(historyCsv(sampleRows(), csvStyle(CsvKind::ThisLanguage, '.')),
              historyCsv(sampleRows(), csvStyle(CsvKind::CommaAndPoint, '.')));
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Under a German locale, the kind of this language is what LibreOffice reads as numbers with its
// German CSV settings (";" between fields), where it reads today's kind as text; Gnumeric reads
// today's kind as numbers.
TEST(RaceHistoryTest, SpreadsheetsOfACommaLanguageReadTheLapTimesAsNumbers) {
    const testing::CommaDecimalLocale comma;
    ASSERT_TRUE(comma.failure().empty()) << comma.failure();
    ASSERT_EQ(languageDecimalMark(), ',');
    const testing::TemporaryFolder folder;
    const std::vector<ListedLap> laps = {{"1", "12.3", 12.3F, true, 12.3F},
                                         {"2", "9.87", 9.87F, true, 9.87F}};
    const auto write = [&folder, &laps](const char* name, CsvKind kind) {
        std::ofstream(folder.path() / name, std::ios::binary)
            << lapsCsv(laps, "Hill Track, East", "Marvask", csvStyle(kind, languageDecimalMark()));
    };
    write("language.csv", CsvKind::ThisLanguage);
    write("point.csv", CsvKind::CommaAndPoint);
    const std::string dir = folder.path().string();
    const std::string german = "cd '" + dir + "' && LC_ALL=de_DE.UTF-8 HOME='" + dir + "' ";

    const std::string libreOffice =
        german +
        "soffice --headless --infilter='CSV:59,34,76,1,,1031' --convert-to fods --outdir out "
        "language.csv >/dev/null 2>&1 && "
        "soffice --headless --infilter='CSV:59,34,76,1,,1031' --convert-to fods --outdir text "
        "point.csv >/dev/null 2>&1";
    ASSERT_EQ(std::system(libreOffice.c_str()), 0) << "soffice (scripts/setup test) failed";
    const std::string read = fileText(folder.path() / "out" / "language.fods");
    EXPECT_THAT(read, HasSubstr("office:value-type=\"float\" office:value=\"12.3\""));
    EXPECT_THAT(read, HasSubstr("office:value-type=\"float\" office:value=\"9.87\""));
    EXPECT_THAT(fileText(folder.path() / "text" / "point.fods"),
                Not(HasSubstr("office:value=\"12.3\"")));

    const std::string gnumeric = german + "ssconvert point.csv point.gnumeric >/dev/null 2>&1";
    ASSERT_EQ(std::system(gnumeric.c_str()), 0) << "ssconvert (scripts/setup test) failed";
    ASSERT_EQ(std::system(("cd '" + dir + "' && gzip -dc point.gnumeric > point.xml").c_str()), 0);
    const std::string sheet = fileText(folder.path() / "point.xml");
    EXPECT_THAT(sheet, HasSubstr("ValueType=\"40\">12.3"));
    EXPECT_THAT(sheet, HasSubstr("ValueType=\"40\">9.8"));
}

}  // namespace
}  // namespace zentavo
