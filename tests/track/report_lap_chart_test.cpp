/*
 * Checks that a chart read back from a report's text equals the chart of the race itself, and what
 * becomes of texts that are no report or only partly laps. The rig's lists are turned into report
 * text, which is parsed again and compared field by field with the data made from the rig's log.
 */
#include "track/report_lap_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/report_writer.h"
#include "support/race_rig.h"

namespace zentavo {
namespace {

using testing::RaceRig;
constexpr Micros kSecond = RaceRig::kSecond;
constexpr Micros kHundredth = RaceRig::kHundredth;

// The report that File > Save writes of the rig's lists.
std::string savedReport(const RaceRig& rig) {
    // Pairs the lists by index, the number from list2 and the time from list1, so list2 must be at
    // least as long as list1.
    std::vector<LapRow> rows;
    for (std::size_t i = 0; i < rig.view.list1.size(); ++i) {
        rows.push_back({rig.view.list2[i], rig.view.list1[i]});
    }
    return reportText({"Kestrow Park", "Marvask", "2026/12/22  14:05:09"}, rows);
}

// A saved race read back charts as the race itself did, deleted laps and races after Stop too.
TEST(ReportLapChartTest, ChartsASavedRaceAsTheRaceWasCharted) {
    RaceRig rig;
    rig.race({12 * kSecond + 34 * kHundredth, 40 * kSecond, 11 * kSecond, 13 * kSecond});
    // Rows count from 0, so this removes the lap of 11 s. Three laps remain, and the two of the
    // second race make the five expected below.
    rig.deleteRow(2);
    rig.timer.stop();
    rig.race({14 * kSecond, 12 * kSecond + 50 * kHundredth});
    // A report holds the lists whole, every race of them.
    const LapChartData raced =
        lapChartData(rig.log.laps(), rig.log.best(), rig.log.average(), rig.settings.targetLapTime);

    for (const std::string& text : {savedReport(rig), viewerText(savedReport(rig))}) {
        const std::optional<LapChartData> read = reportLapChart(text, rig.settings);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->counted, raced.counted);
        EXPECT_EQ(read->excluded, raced.excluded);
        EXPECT_EQ(read->best, raced.best);
        EXPECT_EQ(read->average, raced.average);
        EXPECT_EQ(read->target, raced.target);
        EXPECT_EQ(read->lapCount, 5);
    }
}

TEST(ReportLapChartTest, ChartsNothingOfATextThatIsNoReport) {
    Settings settings;
    // The second text is a proper lap line, yet without the report's header it charts nothing.
    for (const char* text : {"", "1             12.34\r\n", "just a note\nof two lines\n"}) {
        EXPECT_FALSE(reportLapChart(text, settings)) << text;
    }
}

TEST(ReportLapChartTest, SkipsLinesThatAreNoLapsAndChartsAnEmptyReport) {
    Settings settings;
    settings.averageLimit = "30";
    // A report without rows leaves just the header, to which the lines below are appended by hand.
    const std::string header = reportText({"C", "D", "E"}, {});
    const auto empty = reportLapChart(header, settings);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->lapCount, 0);
    EXPECT_FALSE(empty->best);
    EXPECT_FALSE(empty->average);

    // Of the five lines after the header two are laps, 12.5 and 11. The best keeps the number
    // written in the text, "3", although it is the second lap charted.
    const auto edited = reportLapChart(
        header + "1             12.5\r\nnotes\r\n2             x\r\n\r\n3             11\r\n",
        settings);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->lapCount, 2);
    ASSERT_TRUE(edited->best);
    EXPECT_EQ(edited->best->number, "3");
}

}  // namespace
}  // namespace zentavo
