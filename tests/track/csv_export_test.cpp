/*
 * Pins the exact bytes of the lap table as CSV, from the quoting of one field to the file an
 * export leaves on disk. The text tests feed hand-made laps or a race rig's log into the CSV
 * functions and compare whole strings, line ends included. The two locale tests build their
 * reference text before the comma locale object exists, so that order must stay. The file tests
 * end with the export command, run against a scripted view that answers the save dialog and
 * collects the warnings.
 */
#include "track/csv_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "support/comma_decimal_locale.h"
#include "support/race_rig.h"
#include "support/temporary_folder.h"

namespace zentavo {
namespace {

// The fourth lap has no best so far, which must come out as an empty field between two commas and
// not as 0.00.
std::vector<ListedLap> sampleLaps() {
    return {{"1", "12.3", 12.3F, true, 12.3F},
            {"2", "40", 40.0F, false, 12.3F},
            {"3", "9.87", 9.87F, true, 9.87F},
            {"4", "100.22", 100.22F, false, std::nullopt}};
}

TEST(CsvExportTest, WritesOneRowPerLapWithTwoDecimalsAndQuotesWhatNeedsIt) {
    // The circuit is quoted for its comma and the driver for the inner quotes, which are doubled.
    const std::string csv =
        lapsCsv(sampleLaps(), "Hill Track, East Loop", "Jo \"Flash\" \u5c71\u7530");
    EXPECT_EQ(csv,
              "Lap,Lap time (s),Best so far (s),Counts in average,Circuit,Driver\r\n"
              "1,12.30,12.30,yes,\"Hill Track, East Loop\",\"Jo \"\"Flash\"\" \u5c71\u7530\"\r\n"
              "2,40.00,12.30,no,\"Hill Track, East Loop\",\"Jo \"\"Flash\"\" \u5c71\u7530\"\r\n"
              "3,9.87,9.87,yes,\"Hill Track, East Loop\",\"Jo \"\"Flash\"\" \u5c71\u7530\"\r\n"
              "4,100.22,,no,\"Hill Track, East Loop\",\"Jo \"\"Flash\"\" \u5c71\u7530\"\r\n");
}

TEST(CsvExportTest, QuotesFieldsAsRfc4180Says) {
    // A comma, a quote or a line break brings the quotes on, a lone line feed as much as a full
    // CRLF. Outer spaces do not, and they are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"Ossanby", "Ossanby"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
        {" spaced ", " spaced "},
        {"12,5", "\"12,5\""},
    };
    for (const auto& [field, written] : cases) {
        EXPECT_EQ(csvField(field), written) << field;
    }
}

// A name a spreadsheet would run as a formula reaches it as text, and no NUL reaches the file.
TEST(CsvExportTest, WritesNamesThatLookLikeFormulasAsTextAndLeavesOutNulBytes) {
    using namespace std::string_literals;
    // Only the first character decides on the apostrophe, so "Hill=Top" and " =spaced" stay bare.
    // NULs go before that look: "\0=x" becomes "=x" and then "'=x". The s suffix keeps a NUL
    // inside the string, where a plain literal would end at it.
    const std::pair<std::string, std::string> cases[] = {
        {"=HYPERLINK(\"http://x\",\"a\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"a\"\")\""},
        {"+1", "\"'+1\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tTab", "\"'\tTab\""},
        {"=a,b", "\"'=a,b\""},
        {"Hill=Top", "Hill=Top"},
        {" =spaced", " =spaced"},
        {"Kes\0trow"s, "Kestrow"},
        {"\0=x"s, "\"'=x\""},
        {"a\0,b"s, "\"a,b\""},
    };
    for (const auto& [name, field] : cases) {
        const std::vector<ListedLap> laps = {{"1", "12.3", 12.3F, true, 12.3F}};
        // The name goes in as circuit and as driver, so one row checks both columns.
        const std::string csv = lapsCsv(laps, name, name);
        std::string row = "1,12.30,12.30,yes,";
        row += field;
        row += ',';
        row += field;
        row += "\r\n";
        // Skips the header by its CRLF and compares all the rest, so stray text after the row
        // fails too.
        EXPECT_EQ(csv.substr(csv.find("\r\n") + 2), row) << name;
        EXPECT_EQ(csv.find('\0'), std::string::npos) << name;
    }
}

TEST(CsvExportTest, WritesTwoDecimalsWithAPointForEveryListedTime) {
    // A single holds 0.29 as about 0.28999999, so cutting the digits off would give 0.28 where
    // rounding gives 0.29.
    const std::pair<float, const char*> cases[] = {
        {0.0F, "0.00"},      {0.29F, "0.29"},       {12.3F, "12.30"},        {16.05F, "16.05"},
        {100.22F, "100.22"}, {3599.99F, "3599.99"}, {99999.99F, "99999.99"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(twoDecimalsText(seconds), text) << seconds;
    }
}

TEST(CsvExportTest, TheBytesDoNotChangeUnderACommaDecimalLocale) {
    const std::string inC = lapsCsv(sampleLaps(), "Kestrow Park", "Marvask");
    const testing::CommaDecimalLocale german;
    // Without the locale both texts would be made under the same rules, and their equality would
    // prove nothing.
    if (!german.failure().empty()) {
        GTEST_SKIP() << german.failure();
    }
    EXPECT_EQ(lapsCsv(sampleLaps(), "Kestrow Park", "Marvask"), inC);
}

// The whole way from the presses to the bytes: the listed texts read back, the limit and the
// two decimals, all under the comma locale of a German desktop.
TEST(CsvExportTest, ARaceUnderACommaDecimalLocaleExportsAsInC) {
    // Each call races on a new rig, so the second run starts with no laps or figures of the first.
    const auto raceCsv = [] {
        testing::RaceRig rig;
        // A reader that followed the comma locale would stop at the point and take 12, and the
        // first lap of 12.34 would then turn from yes to no.
        rig.settings.averageLimit = "12.5";
        rig.race({12 * testing::RaceRig::kSecond + 34 * testing::RaceRig::kHundredth,
                  12 * testing::RaceRig::kSecond + 60 * testing::RaceRig::kHundredth,
                  9 * testing::RaceRig::kSecond + 87 * testing::RaceRig::kHundredth});
        return lapsCsv(rig.log.laps(), "Kestrow Park", "Marvask");
    };
    const std::string inC = raceCsv();
    EXPECT_EQ(inC,
              "Lap,Lap time (s),Best so far (s),Counts in average,Circuit,Driver\r\n"
              "1,12.34,12.34,yes,Kestrow Park,Marvask\r\n"
              "2,12.60,12.34,no,Kestrow Park,Marvask\r\n"
              "3,9.87,9.87,yes,Kestrow Park,Marvask\r\n");
    const testing::CommaDecimalLocale german;
    // The plain text has been checked by now, so a machine without the locale still tests that
    // half.
    if (!german.failure().empty()) {
        GTEST_SKIP() << german.failure();
    }
    EXPECT_EQ(raceCsv(), inC);
}

TEST(CsvExportTest, WritesTheFileWholeAndReportsAFailedWrite) {
    const testing::TemporaryFolder folder;
    const auto file = folder.path() / "laps.csv";
    const std::string csv = lapsCsv(sampleLaps(), "Kestrow Park", "Marvask");
    ASSERT_EQ(writeLapsCsvFile(file, csv), std::nullopt);
    EXPECT_EQ(readWholeFile(file), csv);

    // A folder in the way of the temporary file's rename makes the write fail.
    const auto blocked = folder.path() / "blocked.csv";
    std::filesystem::create_directory(blocked);
    // Makes the blocking folder non-empty; that it is still there afterwards shows that the failed
    // write cleared nothing away.
    std::filesystem::create_directory(blocked / "inside");
    EXPECT_NE(writeLapsCsvFile(blocked, csv), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
}

// The main window as Export CSV sees it: a scripted answer to the save dialog.
class ScriptedCsvView final : public CsvExportView {
  public:
    // Counts the question before answering it, so a cancelled dialog is counted as well.
    std::optional<CsvTarget> askCsvFile() override {
        ++dialogs;
        return chosenFile ? std::optional(CsvTarget{*chosenFile, {}}) : std::nullopt;
    }
    void warnFileFailure(const FileFailure& failure) override { failures.push_back(failure); }

    // Left empty, it plays the user who cancels the dialog.
    std::optional<std::filesystem::path> chosenFile;
    int dialogs = 0;
    std::vector<FileFailure> failures;
};

TEST(ExportCsvCommand, WritesTheLoggedLapsToTheChosenFileOrWarnsOnce) {
    const testing::TemporaryFolder folder;
    testing::RaceRig rig;
    rig.settings.circuitName = "Kestrow Park";
    rig.settings.driverName = "Marvask";
    rig.race({12 * testing::RaceRig::kSecond});

    ScriptedCsvView cancelled;
    exportLapsCsv(cancelled, rig.log, rig.settings);
    EXPECT_EQ(cancelled.dialogs, 1);
    EXPECT_TRUE(cancelled.failures.empty());

    ScriptedCsvView chosen;
    chosen.chosenFile = folder.path() / "race.csv";
    exportLapsCsv(chosen, rig.log, rig.settings);
    EXPECT_EQ(readWholeFile(*chosen.chosenFile),
              "Lap,Lap time (s),Best so far (s),Counts in average,Circuit,Driver\r\n"
              "1,12.00,12.00,yes,Kestrow Park,Marvask\r\n");
    EXPECT_TRUE(chosen.failures.empty());

    ScriptedCsvView blocked;
    blocked.chosenFile = folder.path() / "blocked.csv";
    // Creates the chosen path itself as a folder, along with the one inside it, so the write has
    // to fail.
    std::filesystem::create_directories(*blocked.chosenFile / "inside");
    exportLapsCsv(blocked, rig.log, rig.settings);
    // Stops the test here on a wrong count, since the lines below index the first failure.
    ASSERT_EQ(blocked.failures.size(), 1U);
    EXPECT_EQ(blocked.failures[0].action, FileAction::ExportCsv);
    EXPECT_EQ(blocked.failures[0].file, *blocked.chosenFile);
    EXPECT_FALSE(blocked.failures[0].reason.empty());
    EXPECT_TRUE(std::filesystem::is_directory(*blocked.chosenFile / "inside"));
}

}  // namespace
}  // namespace zentavo
