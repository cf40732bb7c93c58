/*
 * Checks the lap report byte by byte, from single lines up to the file on disk. The expected
 * header is spelled out here and not taken from the writer, so a change in its fixed text shows
 * up. reportText is compared with that header plus the lap lines, viewerText turns a report's
 * bytes into what the viewer shows, and writeReportFile has to put exactly those bytes on disk or
 * leave the old file as it was.
 */
#include "report/report_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "support/temporary_folder.h"

namespace zentavo {
namespace {

const std::string kBanner =
    "------------------------------------------------\r\n"
    "--Zentavo Ver.2.2 Lap Time Measurement SYSTEM---\r\n"
    "------------------------------Zentavo Project---\r\n";
const std::string kRule = "------------------------------------------------\r\n";

// The labels are padded to eight characters, so the three values start in the same column. Lines
// end in CR LF on every platform.
std::string header(const std::string& circuit, const std::string& driver, const std::string& date) {
    return kBanner + "Circuit:" + circuit + "\r\n" + "Driver :" + driver + "\r\n" +
           "Date   :" + date + "\r\n" + kRule;
}

const ReportDetails kDetails{"Kestrow", "Aoi", "2026/12/22  14:05:09"};

struct ReportCase {
    const char* name;
    std::vector<LapRow> laps;
    std::string lapLines;
};

// A lap number is padded to 14 columns, so 1 is followed by 13 spaces. Times are copied as text:
// 13 stays 13 and does not become 13.00.
TEST(ReportText, HoldsTheHeaderThenOneLineByRowInListOrder) {
    const ReportCase cases[] = {
        {"no laps", {}, ""},
        {"one lap", {{"1", "12.34"}}, "1             12.34\r\n"},
        {"three laps",
         {{"1", "12.34"}, {"2", "9.87"}, {"3", "10.5"}},
         "1             12.34\r\n2             9.87\r\n3             10.5\r\n"},
        // Laps 2 and 4 were deleted in the main window: the numbers stay as the list holds them.
        {"deleted laps",
         {{"1", "12.34"}, {"3", "13"}, {"5", "11.01"}},
         "1             12.34\r\n3             13\r\n5             11.01\r\n"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reportText(kDetails, c.laps),
                  header("Kestrow", "Aoi", "2026/12/22  14:05:09") + c.lapLines);
    }
}

// Empty details still get their three lines, with nothing after the colon.
TEST(ReportText, EmptyDetailsLeaveTheLabelsAlone) {
    EXPECT_EQ(reportText({}, {}), header("", "", ""));
}

TEST(ReportText, WritesNamesUnchangedAfterTheirLabels) {
    // The comma, the kanji and the half-width kana have to come through without quoting or
    // conversion.
    const ReportDetails details{"Brellin, East", "山田 太郎, ｶﾀｶﾅ", "2026/01/02  03:04:05"};
    const std::string text = reportText(details, {});
    EXPECT_EQ(text, header("Brellin, East", "山田 太郎, ｶﾀｶﾅ", "2026/01/02  03:04:05"));
    // UTF-8 bytes of 山, not a code page.
    EXPECT_NE(text.find("Driver :\xE5\xB1\xB1"), std::string::npos);
}

// Zones are 14 columns wide and start at 1, 15, 29 and 43. The time goes to the first zone start
// that leaves at least one space: 13 characters leave one before column 15, while 14 leave none
// and move the time to 29.
TEST(ReportLapLine, StartsTheLapTimeAtTheNextPrintZone) {
    struct LineCase {
        const char* lapNumber;
        std::size_t timeColumn;  // counted from 1
    };
    const LineCase cases[] = {
        {"", 15},
        {"1", 15},
        {"999", 15},
        {"1234567890123", 15},
        // A lap number that fills its zone pushes the time on to the zone after.
        {"12345678901234", 29},
        {"123456789012345", 29},
        {"123456789012345678901234567", 29},
        {"1234567890123456789012345678", 43},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.lapNumber);
        const std::string line = reportLapLine(c.lapNumber, "12.34");
        // find counts from 0 and timeColumn from 1.
        EXPECT_EQ(line.find("12.34"), c.timeColumn - 1);
        EXPECT_EQ(line.substr(0, std::string(c.lapNumber).size()), c.lapNumber);
        // Looks for the first character after the lap number that is no space, so nothing but
        // spaces, no tab for instance, may fill the gap.
        EXPECT_EQ(line.find_first_not_of(' ', std::string(c.lapNumber).size()), c.timeColumn - 1);
    }
}

// Eleven spaces follow the three characters; counting the nine bytes would leave only five.
TEST(ReportLapLine, CountsCharactersNotBytes) {
    // Three characters, nine bytes: the time still starts in column 15.
    EXPECT_EQ(reportLapLine("一二三", "9.5"), "一二三           9.5");
}

TEST(ReportDateText, IsYearMonthDayTwoSpacesAndTwentyFourHourTime) {
    // Month 11 is December, as tm_mon counts from 0. Day, minute and second have one digit here,
    // to show that they are filled up with a zero.
    std::tm time{};
    time.tm_year = 2026 - 1900;
    time.tm_mon = 11;
    time.tm_mday = 2;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    EXPECT_EQ(reportDateText(time), "2026/12/02  14:05:09");
    // Midnight is written as 00, not as 12 or 24.
    time.tm_hour = 0;
    EXPECT_EQ(reportDateText(time), "2026/12/02  00:05:09");
}

// CR LF, LF and a lone CR each end one line, so CR LF must not produce an empty one, and a last
// line without an end gets none. In the Shift-JIS case the byte 8E cannot begin a character in
// UTF-8, which is what tells the two encodings apart.
TEST(ViewerText, ShowsEveryLineOfTheFileAsOneLine) {
    struct ViewCase {
        const char* name;
        std::string bytes;
        std::string shown;
    };
    const ViewCase cases[] = {
        {"CR LF", "a\r\nb\r\n", "a\nb\n"},
        {"LF", "a\nb", "a\nb"},
        {"lone CR", "a\rb\r", "a\nb\n"},
        {"empty line", "a\r\n\r\nb", "a\n\nb"},
        {"UTF-8", "Driver :山田\r\n", "Driver :山田\n"},
        // 山田 in Shift-JIS, as an older installation wrote it.
        {"Shift-JIS", "Driver :\x8E\x52\x93\x63\r\n", "Driver :山田\n"},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(viewerText(c.bytes), c.shown);
    }
}

TEST(ReportFile, WritesTheExactBytesAndReplacesAnEarlierFile) {
    const testing::TemporaryFolder folder;
    const auto file = folder.path() / "race.txt";
    // The result is an optional failure text, so false means that the write succeeded.
    ASSERT_FALSE(writeFileAtomically(file, "an older, longer report that must go away\r\n"));
    const std::vector<LapRow> laps{{"1", "12.34"}, {"2", "9.87"}};

    EXPECT_EQ(writeReportFile(file, kDetails, laps), std::nullopt);

    EXPECT_EQ(readWholeFile(file), header("Kestrow", "Aoi", "2026/12/22  14:05:09") +
                                       "1             12.34\r\n2             9.87\r\n");
    // The report is the only entry in the folder, so no temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(ReportFile, FailingInAnUnwritableFolderKeepsTheOldFileAndSaysWhy) {
    testing::TemporaryFolder folder;
    const auto file = folder.path() / "race.txt";
    ASSERT_FALSE(writeFileAtomically(file, "old report\r\n"));
    ASSERT_TRUE(folder.makeUnwritable());

    const auto failure = writeReportFile(file, kDetails, std::vector<LapRow>{{"1", "12.34"}});
    // Read while the folder is still locked, and access is restored before the checks, because a
    // failing ASSERT would leave the test at once and skip makeWritable.
    const auto afterwards = readWholeFile(file);
    folder.makeWritable();

    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->empty());
    EXPECT_EQ(afterwards, "old report\r\n");
}

}  // namespace
}  // namespace zentavo
